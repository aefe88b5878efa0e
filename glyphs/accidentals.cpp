#include "glyphs/accidentals.h"

#include "score/score_document.h"
#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

QByteArray AccidentalGlyph(char letter) {
    // Made once: notes ask for their sign several times each.
    static const std::array<QByteArray, AccidentalSigns.size()> glyphs = [] {
        std::array<QByteArray, AccidentalSigns.size()> all;
        for (std::size_t i = 0; i < AccidentalSigns.size(); ++i) {
            all[i] = QByteArray(1, AccidentalSigns[i].Glyph);
        }
        return all;
    }();
    for (std::size_t i = 0; i < AccidentalSigns.size(); ++i) {
        if (AccidentalSigns[i].Letter == letter) {
            return glyphs[i];
        }
    }
    return {};
}

namespace {

bool IsAccidentalLetter(char c) { return !AccidentalGlyph(c).isEmpty(); }

void DrawAccidentalGlyph(GlyphTarget& rc, int step, int octave, const QByteArray& glyph) {
    DrawingState& s = rc.State;
    const int line = s.ActiveLine;
    if (glyph.isEmpty()) {
        // An unknown letter still takes its room, and its cell height drifts.
        s.GlyphY -= AccidentalCellOffset;
    } else {
        s.GlyphY = s.StaffY - StaffHeight(StaffPosition(step, octave)) - AccidentalCellOffset;
    }
    if (!InEditView(rc)) {
        PutScoreGlyph(rc, 0, s.DrawX, s.GlyphY, glyph);
    } else if (line > RhythmLineIndex && rc.Doc.ScoreLines[line].startsWith("ALL")) {
        // A key change in edit view: its label is the hit target, its copy on
        // the picture what stays.
        PutScoreGlyph(rc, line, s.DrawX, s.GlyphY, glyph);
        PutScoreGlyph(rc, 0, s.DrawX, s.GlyphY, glyph);
    } else {
        PutScoreGlyph(rc, line, s.DrawX, s.GlyphY, glyph);
    }
}

// The sign is one glyph; the two-measure form adds a double stroke after it
// and leaves DxfX1 at the stroke, where the renderer goes on.
void DrawMeasureRepeatSign(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawingState& s = rc.State;
    const QByteArray glyph(1, '\x91');  // measure-repeat sign
    s.GlyphY = s.StaffY + StaffHeight(StaffPosition(step, octave)) - 0.95 - 2 - AccidentalCellOffset;
    if (text == "REPB2") {
        s.DxfX1 = s.DrawX + 1.2;
        s.DxfX2 = s.DrawX + 1.3;
        s.DxfY1 = s.StaffY - 9;
        s.DxfY2 = s.StaffY - 6;
        rc.Pic.Line(ToTwips(s, s.DxfX1), ToTwips(s, s.DxfY1 + 5.5), ToTwips(s, s.DxfX1), ToTwips(s, s.DxfY2 + 5.5));
        rc.Pic.Line(ToTwips(s, s.DxfX2), ToTwips(s, s.DxfY1 + 5.5), ToTwips(s, s.DxfX2), ToTwips(s, s.DxfY2 + 5.5));
    }
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, glyph);
}

void DrawTempoMark(GlyphTarget& rc, int line, const QByteArray& text) {
    DrawingState& s = rc.State;
    const QByteArray value = Columns(text, 6, 9);
    const double smallSize = s.ScreenFontSize / 2.2;
    s.GlyphY = s.StaffY - 10.5;
    RecordLinePosition(s, line, s.DrawX, s.GlyphY);
    ScoreLabel& label = rc.Labels.L(line);
    label.Move(ToTwips(s, s.DrawX - 1), ToTwips(s, s.GlyphY));
    label.SetCaptionCodes(value);
    label.SetFontSize(smallSize);
    rc.Pic.SetFontSize(smallSize);
    rc.Pic.SetCurrentX(ToTwips(s, s.DrawX - 2.7));
    rc.Pic.SetCurrentY(ToTwips(s, s.GlyphY));
    if (InEditView(rc)) {
        rc.Pic.Print(QByteArray("q"));  // quarter note; the value stands in the label
        label.SetVisible(true);
        label.SetBorderStyle(0);
    } else if (ReadLenientNumber(value) > 0) {
        rc.Pic.Print(QByteArray("q ") + value);
        label.SetVisible(false);
    }
    rc.Pic.SetFontSize(s.ScreenFontSize);
}

}  // namespace

void DrawAccidental(GlyphTarget& rc, int first, int octave, const QByteArray& text) {
    DrawingState& s = rc.State;
    const char letter = text.isEmpty() ? ' ' : text[0];
    if (IsAccidentalLetter(letter)) {
        DrawAccidentalGlyph(rc, first, octave, AccidentalGlyph(letter));
    } else if (text == "REPB1" || text == "REPB2") {
        DrawMeasureRepeatSign(rc, first, octave, text);
    } else if (text.startsWith("TEMPO")) {
        DrawTempoMark(rc, first, text);
    } else {
        DrawAccidentalGlyph(rc, first, octave, QByteArray());
    }
    s.DrawX += 1.5 * s.NoteSpacing;
}

}  // namespace nuvelo
