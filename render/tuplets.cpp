#include "render/tuplets.h"

#include <QByteArray>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "score/line_text.h"
#include "picture/render_context.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {

// The marks of the four tuplet kinds. The digit's offset scales with the
// system; the bracket's ends are fixed, whatever the group's real width.
struct TupletKind {
    const char* code;
    const char* digit;
    double digitOffset;  // × k
    double bracketEnd;   // units right of DrawX
};

constexpr TupletKind TupletKinds[] = {
    {"L3", "3", 2.2, 4.3},
    {"L5", "5", 5.1, 9.9},
    {"L7", "7", 8.2, 15.3},
    {"L9", "9", 10.2, 19.3},
};

// The bracket lies 4 units below the bottom staff line; its ends turn up 1.
constexpr double BracketDrop = 4.0;
constexpr double BracketStart = 2.8;
constexpr double DigitSizeDivisor = 2.2;
// The digit's cell top, above the bracket: just below the bottom staff line.
constexpr double DigitRise = 3.5;

// By the annotation code of columns 8 and 9, in exact case.
const TupletKind* FindTupletKind(QByteArrayView line) {
    for (const TupletKind& kind : TupletKinds) {
        if (ColumnsAre(line, 8, kind.code)) {
            return &kind;
        }
    }
    return nullptr;
}

void DrawTupletMark(RenderContext& rc, const TupletKind& kind) {
    DrawingState& s = rc.State;
    rc.Pic.SetFontSize(s.ScreenFontSize / DigitSizeDivisor);
    PutScoreGlyph(rc, 0, s.DrawX + kind.digitOffset * s.NoteSpacing - 2, s.GlyphY - DigitRise,
                  QByteArray(kind.digit));
    rc.Pic.SetFontSize(s.ScreenFontSize);

    const double left = ToTwips(s, s.DrawX - BracketStart);
    const double right = ToTwips(s, s.DrawX + kind.bracketEnd);
    const double y = ToTwips(s, s.GlyphY);
    const double hookTop = ToTwips(s, s.GlyphY - 1);
    rc.Pic.Line(left, hookTop, left, y);
    rc.Pic.Line(left, y, right, y);
    rc.Pic.Line(right, hookTop, right, y);
}

}  // namespace

void CountMeasureTimeAndTuplet(RenderContext& rc) {
    DrawingState& s = rc.State;
    const TupletKind* tuplet = FindTupletKind(rc.Doc.ScoreLines[s.ActiveLine]);
    if (tuplet == nullptr) {
        if (s.NoteDur > 0) {
            s.MeasureFill += s.NoteDur;
        }
    } else {
        // A group of n equal notes counts n − 1 of them: its first is left out.
        s.GlyphY = s.StaffY + BracketDrop;
    }
    if (s.ActiveLine == rc.Edit.CursorIndex) {
        s.CursorMeasureFill = s.MeasureFill;
    }
    if (tuplet != nullptr) {
        DrawTupletMark(rc, *tuplet);
    }
}

}  // namespace nuvelo
