#include "render/segno_octave.h"

#include "score/score_document.h"
#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "render/measures.h"
#include "picture/render_context.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {

// The octave marks' "8" is printed at half the music font's size.
constexpr double OctaveDigitScale = 2.0;

// The line after the current one; past the table, a blank line.
QByteArray NextLine(const RenderContext& rc) {
    const int next = rc.State.ActiveLine + 1;
    return ScoreLineArray::IsValidIndex(next) ? rc.Doc.ScoreLines[next] : QByteArray();
}

void DottedLine(RenderContext& rc, double x1, double x2, double y) {
    const DrawingState& s = rc.State;
    rc.Pic.SetDrawStyle(DrawStyle::Dot);
    rc.Pic.Line(ToTwips(s, x1), ToTwips(s, y), ToTwips(s, x2), ToTwips(s, y));
    rc.Pic.SetDrawStyle(DrawStyle::Solid);
}

void PutOctaveDigit(RenderContext& rc, int line, double x, double y) {
    const DrawingState& s = rc.State;
    rc.Pic.SetFontSize(s.ScreenFontSize / OctaveDigitScale);
    PutScoreGlyph(rc, line, x, y, QByteArray("8"));
    rc.Pic.SetFontSize(s.ScreenFontSize);
}

}  // namespace

void DrawSegno(RenderContext& rc, bool repeatEnd) {
    DrawingState& s = rc.State;
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX - 0.6 * s.NoteSpacing - 2, s.StaffY - 13, QByteArray("@"));  // segno
    if (!repeatEnd || Columns(NextLine(rc), 1, 3) != "L  ") {
        return;
    }
    // The jump back is followed by a forced break: the next system starts at
    // once. It gets its own staff start, since no bar line will draw one
    // before its first notes.
    StartNewSystem(rc, true);
    s.DrawX = s.SystemStartX + 2 * s.NoteSpacing;
}

void DrawOctaveShiftStart(RenderContext& rc, bool up) {
    const DrawingState& s = rc.State;
    const double k = s.NoteSpacing;
    if (up) {
        PutOctaveDigit(rc, s.ActiveLine, s.DrawX + 0.7 * k - 2, s.StaffY - 9.5);
        DottedLine(rc, s.DrawX + 0.5, s.DrawX + 3.5, s.StaffY - 6.9);
    } else {
        PutOctaveDigit(rc, s.ActiveLine, s.DrawX + 1.2 * k - 2, s.StaffY - 0.5);
        DottedLine(rc, s.DrawX - 0.5, s.DrawX + 3.5, s.StaffY + 2.5);
    }
}

void DrawOctaveShiftEnd(RenderContext& rc) {
    const DrawingState& s = rc.State;
    const double x = s.DrawX + 1.3 * s.NoteSpacing - 2;
    // Both ends are marked, below and above, whichever shift is open. The
    // lower "8" is the end line's own label; the upper one is printed.
    PutOctaveDigit(rc, s.ActiveLine + 1, x, s.StaffY - 0.5);
    DottedLine(rc, s.DrawX - 1.5, s.DrawX - 5.5, s.StaffY + 2.5);
    PutOctaveDigit(rc, 0, x, s.StaffY - 9.5);
    DottedLine(rc, s.DrawX - 1.5, s.DrawX - 5.5, s.StaffY - 6.9);
}

}  // namespace nuvelo
