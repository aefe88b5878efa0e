#include <QByteArray>

#include "score/annotation_codes.h"
#include "score/score_document.h"
#include "glyphs/annotations_internal.h"
#include "glyphs/dots_ledgers.h"
#include "glyphs/glyph_output.h"
#include "glyphs/zelf31_codes.h"
#include "picture/drawing_state.h"
#include "score/line_text.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {

// Top of the glyph cell of a head at staff position q.
double HeadCellY(const DrawingState& s, int position) {
    return s.StaffY - StaffHeight(position) - NoteCellOffset;
}

void DrawSecondNoteLedgerLines(GlyphTarget& rc, int position) {
    const double h = StaffHeight(position);
    if (NeedsLedgerLines(h)) {
        DrawLedgerLines(rc, h);
    }
}

// The vertical line that joins the two heads, from just above the written
// head's centre to just above the second one's.
void DrawConnectingLine(GlyphTarget& rc, double x, int position, int secondPosition) {
    const DrawingState& s = rc.State;
    const double top = HeadCellY(s, position) + 5.5;
    const double bottom = HeadCellY(s, secondPosition) + 5.5;
    rc.Pic.Line(ToTwips(s, x), ToTwips(s, top), ToTwips(s, x), ToTwips(s, bottom));
}

// The second head, n steps below the written one, drawn with the written
// note's own glyph and moving the line's label. Heads at most a step apart,
// and every pair in edit view, stand side by side; further apart they share
// one stem position and a line joins them. No accidental and no dot: the
// second note has none of its own.
void DrawSecondNote(GlyphTarget& rc, const AnnotatedNote& note, int n, bool withMordent, QByteArray& glyph) {
    DrawingState& s = rc.State;
    const bool editView = InEditView(rc);
    const double x = s.DrawX;
    const int second = note.position - n;
    const double secondY = HeadCellY(s, second);

    if (editView || n <= 1) {
        // In edit view the label keeps showing the written note at its height.
        PutScoreGlyph(rc, s.ActiveLine, x + 0.2, editView ? HeadCellY(s, note.position) : secondY, glyph);
        if (editView) {
            PutScoreGlyph(rc, 0, x + 0.2, secondY, glyph);
        }
        s.GlyphY = secondY;
        DrawSecondNoteLedgerLines(rc, second);
        return;
    }

    s.GlyphY = secondY;
    // A whole note has no stem for the line to stand in for; the mordent's
    // line is drawn all the same.
    const bool joined = withMordent || glyph != "w";
    if (s.StemDir != "DOWN") {
        s.DrawX = x - 0.8;
        DrawSecondNoteLedgerLines(rc, second);
        PutScoreGlyph(rc, s.ActiveLine, x - 0.8, secondY, glyph);
        s.DrawX = x;
        if (joined) {
            DrawConnectingLine(rc, x + 0.3, note.position, second);
        }
    } else {
        DrawSecondNoteLedgerLines(rc, second);
        PutScoreGlyph(rc, s.ActiveLine, x, secondY, glyph);
        if (joined) {
            DrawConnectingLine(rc, x + (withMordent ? 0.1 : 0.0), note.position, second);
        }
    }
}

// The mordent of "nM", on the mark line above the note; unlike "M " it does
// not come down to a high stem-down head.
void DrawMordentAbove(GlyphTarget& rc, const AnnotatedNote& note, QByteArray& glyph) {
    DrawingState& s = rc.State;
    s.GlyphY = s.StaffY - 10.55;
    if (s.StemDir != "DOWN" && note.height >= 0.5) {
        s.GlyphY -= note.height;
    }
    if (note.upStemmed) {
        s.DrawX += 0.8;
    }
    s.DrawX -= 1.2;
    s.GlyphY += 0.2;
    glyph = QByteArray(1, static_cast<char>(ZelF31_109_ornamentShortTrill));
    PutScoreGlyph(rc, 0, s.DrawX, s.GlyphY, glyph);
}

}  // namespace

void DrawSecondNoteOrNothing(GlyphTarget& rc, const AnnotatedNote& note, QByteArray& glyph) {
    DrawingState& s = rc.State;
    const QByteArray code = s.AnnotationCode;
    const char first = code.size() > 0 ? code[0] : '\0';
    const char second = code.size() > 1 ? code[1] : '\0';

    // The edit-view placeholder of an empty rest line (step −6) has no pitch
    // to put a second note under.
    if (note.step > 0 && (second == 'T' || second == 'M')) {
        const bool withMordent = second == 'M';
        DrawSecondNote(rc, note, SecondNoteDistance(first), withMordent, glyph);
        if (withMordent) {
            DrawMordentAbove(rc, note, glyph);
        }
        return;
    }

    // Nothing to draw: the note's next element starts where the note did.
    if (note.upStemmed) {
        s.DrawX -= 0.8;
    }
    // A slur start, and "LN", leave the chord symbol's height a little lower.
    if (UpperAscii(second) == 'B' || code == "LN") {
        s.GlyphY += 2.1;
    }
}

}  // namespace nuvelo
