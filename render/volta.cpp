#include "render/volta.h"

#include <QColor>

#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "picture/render_context.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {
// The ending's digit is printed at 1/1.8 of the music font's size.
constexpr double VoltaDigitScale = 1.8;
}  // namespace

void DrawVolta(RenderContext& rc, int ending) {
    const DrawingState& s = rc.State;
    const bool second = ending == 2;
    // The two marks' offsets differ slightly; stored scores are laid out with them.
    const double digitX = s.DrawX + (second ? 4.9 : 5.2) * s.NoteSpacing - 2;
    const double hookX = s.DrawX - (second ? 2.3 : 2.2);
    const double bracketY = s.StaffY - 7;

    rc.Pic.SetFontSize(s.ScreenFontSize / VoltaDigitScale);
    PutScoreGlyph(rc, s.ActiveLine, digitX, s.StaffY - 9.8, second ? QByteArray("2") : QByteArray("1"));
    rc.Pic.SetFontSize(s.ScreenFontSize);

    const QColor black(Qt::black);
    rc.Pic.Line(ToTwips(s, hookX), ToTwips(s, s.StaffY - 6), ToTwips(s, hookX), ToTwips(s, bracketY), black);
    rc.Pic.Line(ToTwips(s, hookX), ToTwips(s, bracketY), ToTwips(s, s.DrawX + 3.3), ToTwips(s, bracketY), black);
}

}  // namespace nuvelo
