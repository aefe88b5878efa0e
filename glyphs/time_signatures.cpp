/*
 * Draws a time signature as two stacked texts through PutScoreGlyph on the active line, the
 * numerator's cell two units above the denominator's, and advances DrawX by 5 k only when both
 * were put.
 */
#include "glyphs/time_signatures.h"

#include "score/score_document.h"
#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

void DrawTimeSignature(GlyphTarget& rc, const QByteArray& numerator, const QByteArray& denominator) {
    DrawingState& s = rc.State;
    const bool editView = InEditView(rc);
    // In plain view a denominator above 16, as ReadLenientNumber reads it, draws nothing and
    // leaves DrawX where it was.
    if (!editView && ReadLenientNumber(denominator) > 16) {
        return;
    }
    if ((!editView && numerator == "0") || IsBlankLine(numerator) || IsBlankLine(denominator)) {
        return;
    }
    s.GlyphY = s.StaffY - 8.5;
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, numerator);
    if (editView && s.ActiveLine > RhythmLineIndex) {
        // The label moves on to the denominator; this copy keeps the numerator shown.
        rc.Pic.SetCurrentX(ToTwips(s, s.DrawX - 0.5));
        rc.Pic.SetCurrentY(ToTwips(s, s.GlyphY));
        rc.Pic.Print(numerator);
    }
    s.GlyphY = s.StaffY - 6.5;
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, denominator);
    // Reached only after both texts were put; every early return leaves DrawX unchanged.
    s.DrawX += 5 * s.NoteSpacing;
}

}  // namespace nuvelo
