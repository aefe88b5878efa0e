#include "glyphs/notes.h"

#include <cstdint>

#include "glyphs/accidentals.h"
#include "glyphs/annotations.h"
#include "glyphs/dots_ledgers.h"
#include "glyphs/glyph_output.h"
#include "glyphs/zelf31_codes.h"
#include "picture/drawing_state.h"
#include "picture/glyph_target.h"

namespace nuvelo {

namespace {

// How the four notes without flags differ; everything else they share.
struct NoteKind {
    std::uint8_t StemUpGlyph;
    std::uint8_t StemDownGlyph;
    bool SetsStemDir;
    bool HasDot;
    // From the head, in staff units (not scaled by k).
    double DotOffset;
    // A dotted whole note keeps the room of its dot after its advance.
    bool DotKeepsRoom;
    // In units of k.
    double Advance;
    // Edit view shows the accidental and the dot in the label; the untimed
    // note's label shows its head alone.
    bool DecoratedCaption;
    bool WidenedByAccidental;
};

constexpr NoteKind QuarterNote{ZelF31_113_noteQuarterUp, ZelF31_81_noteQuarterDown, true, true, 1.2, false, 4, true,
                               true};
constexpr NoteKind HalfNote{ZelF31_104_noteHalfUp, ZelF31_72_noteHalfDown, true, true, 2, false, 4, true, true};
constexpr NoteKind WholeNote{ZelF31_119_noteWhole, ZelF31_119_noteWhole, false, true, 2, true, 8, true, true};
constexpr NoteKind UntimedNote{ZelF31_59_graceNoteAcciaccaturaStemUp, ZelF31_58_graceNoteAcciaccaturaStemDown, false,
                               false, 0, false, 2, false, false};

// Extra room before the advance for a sign that stands in front of the head.
constexpr double AccidentalWidening = 2.5;

const QByteArray& Glyph(std::uint8_t code) { return SingleGlyph(static_cast<char>(code)); }

// The empty rest's placeholder ")(": an empty head between turned brackets.
QByteArray PlaceholderGlyph() {
    return Glyph(ZelF31_41_noteheadParenthesisRight) + Glyph(ZelF31_40_noteheadParenthesisLeft);
}

// The accidental glyph an edit-view label shows before the head; empty for
// any letter that is no accidental.

char AccidentalLetter(const QByteArray& text) { return text.isEmpty() ? ' ' : text[0]; }
bool IsDotted(const QByteArray& text) { return text.size() > 2 && text[2] == 'P'; }

void DrawNote(GlyphTarget& rc, int step, int octave, const QByteArray& text, const NoteKind& kind,
              bool placeholder = false) {
    DrawingState& s = rc.State;
    const bool editView = InEditView(rc);
    const char accidental = AccidentalLetter(text);
    const bool dotted = kind.HasDot && IsDotted(text);

    // Any non-blank letter takes the accidental's room, even one with no sign.
    if (accidental != ' ') {
        DrawAccidental(rc, step, octave, text);
    }
    const int position = StaffPosition(step, octave);
    const double h = StaffHeight(position);
    if (!placeholder && NeedsLedgerLines(h)) {
        DrawLedgerLines(rc, h);
    }
    const bool down = StemDown(position);
    if (kind.SetsStemDir) {
        static const QByteArray downText("DOWN");
        static const QByteArray upText("UP");
        s.StemDir = down ? downText : upText;
    }
    const QByteArray glyph = placeholder ? PlaceholderGlyph() : Glyph(down ? kind.StemDownGlyph : kind.StemUpGlyph);
    QByteArray caption = glyph;
    if (editView && kind.DecoratedCaption) {
        caption = AccidentalGlyph(accidental) + glyph + (dotted ? " ." : "");
    }
    // The placeholder stands where step 7 of its octave would.
    const double headHeight = placeholder ? StaffHeight(StaffPosition(7, octave)) : h;
    s.GlyphY = s.StaffY - headHeight - NoteCellOffset;
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, caption);
    RecordLinePosition(s, s.ActiveLine, s.DrawX, s.StaffY);

    // Edit view shows the dot in the label. The whole note's dot also moves
    // back, so that its annotation stands over the head, not over the dot.
    const bool drawsDot = dotted && !editView;
    if (drawsDot) {
        s.DrawX += kind.DotOffset;
        DrawDot(rc, step, octave, text);
        s.DrawX -= kind.DotOffset;
    }
    DrawNoteAnnotation(rc, step, octave, s.DxfY, caption);
    if (kind.WidenedByAccidental && !AccidentalGlyph(accidental).isEmpty()) {
        s.DrawX += AccidentalWidening * s.NoteSpacing;
    }
    s.DrawX += kind.Advance * s.NoteSpacing;
    if (drawsDot && kind.DotKeepsRoom) {
        s.DrawX += kind.DotOffset;
    }
}

}  // namespace

void DrawQuarterNote(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawNote(rc, step, octave, text, QuarterNote);
}

void DrawHalfNote(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawNote(rc, step, octave, text, HalfNote);
}

void DrawWholeNote(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawNote(rc, step, octave, text, WholeNote);
}

void DrawUntimedNote(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawNote(rc, step, octave, text, UntimedNote, step == PlaceholderStep);
}

}  // namespace nuvelo
