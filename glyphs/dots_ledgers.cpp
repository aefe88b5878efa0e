#include "glyphs/dots_ledgers.h"

#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

void DrawDot(GlyphTarget& rc, int step, int octave, const QByteArray& /*text*/) {
    DrawingState& s = rc.State;
    const int a = 7 * octave + step;  // same parity as the staff position
    const double h = StaffHeight(StaffPosition(step, octave));
    if (s.DxfLayer != "finger") {
        // The augmentation dot sits in a space: higher for a head on a line.
        const bool onLine = a % 2 == 0;
        s.GlyphY = s.StaffY - h - (onLine ? 5.25 : 4.95);
        PutScoreGlyph(rc, 0, s.DrawX, s.GlyphY, SingleGlyph('\xD8'));  // augmentation dot
        return;
    }
    if (s.StemDir == "DOWN") {
        s.GlyphY = s.StaffY - h - 7.3;
        s.DrawX += 0.5;
    } else if (s.StemDir == "UP") {
        s.GlyphY = s.StaffY - h - 4.4;
        s.DrawX -= 0.45;
    }
    PutScoreGlyph(rc, 0, s.DrawX, s.GlyphY, SingleGlyph('.'));  // staccato dot
}

void DrawLedgerLines(GlyphTarget& rc, double h) {
    const DrawingState& s = rc.State;
    const double x1 = s.DrawX - 0.4;
    const double x2 = x1 + 2.4;
    const auto line = [&](int i) {
        const double y = ToTwips(s, s.StaffY - i);
        rc.Pic.Line(ToTwips(s, x1), y, ToTwips(s, x2), y);
    };
    for (int i = 5; i <= h; ++i) {
        line(i);
    }
    for (int i = -1; i >= h; --i) {
        line(i);
    }
}

}  // namespace nuvelo
