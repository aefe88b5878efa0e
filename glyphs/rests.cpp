#include "glyphs/rests.h"

#include <cstdint>

#include "glyphs/dots_ledgers.h"
#include "glyphs/glyph_output.h"
#include "glyphs/zelf31_codes.h"
#include "picture/drawing_state.h"
#include "picture/glyph_target.h"

namespace nuvelo {

namespace {

struct RestKind {
    std::uint8_t Glyph;
    // Top of the glyph's cell above the bottom line.
    double CellAbove;
    // Half and whole rests are three puts of a bar glyph, each 0.1 higher.
    bool ThickBar;
    // Unscaled moves of DrawX after the glyph, 0.16 each, not taken back.
    int Shifts;
    // The augmentation dot: offset from the rest, and the step (octave 3)
    // whose dot height it takes.
    double DotOffset;
    int DotStep;
    // In units of k.
    double Advance;
};

constexpr RestKind EighthRest{ZelF31_97_rest8th, 8, false, 0, 1.2, 6, 3};
constexpr RestKind SixteenthRest{ZelF31_100_rest16th, 7.5, false, 1, 1.2, 6, 3};
constexpr RestKind ThirtySecondRest{ZelF31_174_rest32nd, 7, false, 2, 1.2, 6, 3};
constexpr RestKind QuarterRest{ZelF31_68_restQuarter, 7.5, false, 0, 1.2, 5, 4};
constexpr RestKind HalfRest{ZelF31_45_restBar, 7.6, true, 0, 1.4, 7, 6};
constexpr RestKind WholeRest{ZelF31_45_restBar, 8.3, true, 0, 1.4, 8, 8};

constexpr int DottedKindOffset = 10;
constexpr double ShiftStep = 0.16;
constexpr double ThickBarStep = 0.1;
constexpr int DotOctave = 3;

// The dot flag at position 3 of NoteText makes the rest dotted whatever its
// accidental and beam columns hold: the rest lasts dotted and must read so.
bool IsDotted(const QByteArray& text) {
    return text.trimmed() == "P" || (text.size() > 2 && text[2] == 'P');
}

void DrawRest(GlyphTarget& rc, const RestKind& kind, bool dotted) {
    DrawingState& s = rc.State;
    const bool editView = InEditView(rc);
    s.GlyphY = s.StaffY - kind.CellAbove;
    QByteArray caption(1, static_cast<char>(kind.Glyph));
    if (editView && dotted) {
        caption += " .";
    }
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, caption);
    if (kind.ThickBar) {
        PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY - ThickBarStep, caption);
        PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY - 2 * ThickBarStep, caption);
    }
    RecordLinePosition(s, s.ActiveLine, s.DrawX, s.StaffY);
    // Stored layouts rely on these small unscaled moves.
    for (int i = 0; i < kind.Shifts; ++i) {
        s.DrawX += ShiftStep;
    }
    if (dotted && !editView) {
        s.DrawX += kind.DotOffset;
        DrawDot(rc, kind.DotStep, DotOctave, QByteArray("P"));
        s.DrawX -= kind.DotOffset;
    }
    s.DrawX += kind.Advance * s.NoteSpacing;
}

}  // namespace

void DrawShortRest(GlyphTarget& rc, int kind) {
    const bool dotted = kind > DottedKindOffset;
    switch (dotted ? kind - DottedKindOffset : kind) {
    case 1: DrawRest(rc, EighthRest, dotted); break;
    case 2: DrawRest(rc, SixteenthRest, dotted); break;
    case 3: DrawRest(rc, ThirtySecondRest, dotted); break;
    default: break;  // no such rest: nothing drawn, no room taken
    }
}

void DrawQuarterRest(GlyphTarget& rc, const QByteArray& text) { DrawRest(rc, QuarterRest, IsDotted(text)); }

void DrawHalfRest(GlyphTarget& rc, const QByteArray& text) { DrawRest(rc, HalfRest, IsDotted(text)); }

void DrawWholeRest(GlyphTarget& rc, const QByteArray& text) { DrawRest(rc, WholeRest, IsDotted(text)); }

}  // namespace nuvelo
