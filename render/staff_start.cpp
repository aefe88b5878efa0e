#include "render/staff_start.h"

#include "score/score_document.h"
#include "glyphs/accidentals.h"
#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "picture/render_context.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {
// Column of the key-signature line that names the clef.
constexpr int ClefColumn = 8;
}  // namespace

void DrawStaffStart(RenderContext& rc, double width) {
    DrawingState& s = rc.State;
    for (int i = 0; i <= 4; ++i) {
        const double y = ToTwips(s, s.StaffY - i);
        rc.Pic.Line(ToTwips(s, s.LeftMargin), y, ToTwips(s, width), y);
    }
    s.DrawX = s.LeftMargin;
    const int activeLine = s.ActiveLine;
    s.ActiveLine = 0;
    const char clef = Column(rc.Doc.ScoreLines[KeySignatureLineIndex], ClefColumn);
    if (clef == 'G') {
        DrawGClef(rc);
    } else if (clef == 'F') {
        DrawFClef(rc);
    }
    // Step order, not the order of sharps or flats; the places are those of a
    // treble staff under either clef.
    for (int step = 1; step <= 7; ++step) {
        const char letter = s.KeySig[step];
        if (letter != ' ' && letter != '\0' && letter != 'N') {
            DrawAccidental(rc, step, step <= 5 ? 4 : 3, QByteArray(1, letter));
        }
    }
    s.ActiveLine = activeLine;
    s.SystemStartX = s.DrawX - 2;
    s.DrawX += 3 * s.NoteSpacing;
}

void DrawGClef(RenderContext& rc) {
    DrawingState& s = rc.State;
    s.DrawX += 1 * s.NoteSpacing;
    s.GlyphY = s.StaffY - 5.6;
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, QByteArray("&"));  // G clef
    s.DrawX += 3 * s.NoteSpacing;
}

void DrawFClef(RenderContext& rc) {
    DrawingState& s = rc.State;
    // The font's F clef hangs from this cell: its F line lies 5.13 above the cell top.
    s.GlyphY = s.StaffY + 2.13;
    s.DrawX += 0.7 * s.NoteSpacing;
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, QByteArray("?"));  // F clef
    s.DrawX += 4 * s.NoteSpacing;
}

void DrawStaffStartAtUnitSpacing(RenderContext& rc) {
    DrawingState& s = rc.State;
    s.SavedSpacing = s.NoteSpacing;
    s.NoteSpacing = 1;
    DrawStaffStart(rc, s.LineWidth);
    s.NoteSpacing = s.SavedSpacing;
    s.SavedSpacing = 0;
}

}  // namespace nuvelo
