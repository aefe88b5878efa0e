#include "glyphs/glyph_output.h"

#include <array>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "score/line_kinds.h"
#include "platform/cp1256.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "score/line_text.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

// Example: octave 3, step 3 gives 21 + 3 − 24 = 0, the bottom line; octave 4, step 0 gives 28 − 24
// = 4, the middle line.
int StaffPosition(int step, int octave) { return 7 * octave + step - 24; }

const QByteArray& SingleGlyph(char code) {
    // Built once, on the first call; each entry lives to the program's end, so the returned
    // reference stays valid.
    static const std::array<QByteArray, 256> glyphs = [] {
        std::array<QByteArray, 256> all;
        for (int c = 0; c < 256; ++c) {
            all[static_cast<std::size_t>(c)] = QByteArray(1, static_cast<char>(c));
        }
        return all;
    }();
    // The cast to unsigned char sends negative chars to entries 128..255 rather than out of range.
    return glyphs[static_cast<unsigned char>(code)];
}

namespace {

// The measure texts and microphone marks of a score are for edit view only.
bool HiddenInPlainView(const QByteArray& line) {
    // Skips the two-character line prefix, so the match starts at column 3.
    const QByteArray text = line.mid(2);
    return text.startsWith("MicOff") || text.startsWith("MicOn") || text.startsWith("Ms=");
}

void PrintGlyphAt(GlyphTarget& rc, double x, double y, const QByteArray& glyph) {
    // The current point moves even for an empty glyph, so the next print starts there.
    rc.Pic.SetCurrentX(ToTwips(rc.State, x));
    rc.Pic.SetCurrentY(ToTwips(rc.State, y));
    if (!glyph.isEmpty()) {
        rc.Pic.Print(glyph);
    }
}

// Returns whether the glyph is to be emptied (a text or command line).
bool PutGlyph(GlyphTarget& rc, int line, double x, double y, const QByteArray& glyph) {
    // The bound is inclusive: ScoreLineCapacity itself is a usable line.
    if (line < 0 || line > ScoreLineCapacity) {
        return false;
    }
    if (line == 0) {
        PrintGlyphAt(rc, x, y, glyph);
        return false;
    }
    const QByteArray& text = rc.Doc.ScoreLines[line];
    // While only measuring, no label is touched and nothing printed; only the emptying verdict is
    // returned.
    if (rc.State.MeasuringOnly) {
        const GlyphLineKind kind = GlyphKindOf(text);
        return kind == GlyphLineKind::Text || kind == GlyphLineKind::Command;
    }
    ScoreLabel& label = rc.Labels.L(line);
    const bool editView = InEditView(rc);
    const double textSize = 0.5 * rc.State.TextSizeFactor * rc.Pic.FontSize();
    bool emptied = false;
    switch (GlyphKindOf(text)) {
    case GlyphLineKind::Text:
    case GlyphLineKind::Command: {
        const bool command = GlyphKindOf(text) == GlyphLineKind::Command;
        label.SetFontName(rc.Doc.TextFontName);
        label.SetFontSize(textSize);
        label.SetCaption(command ? QStringLiteral("C") : DecodeCp1256(text.mid(2)));
        emptied = true;
        break;
    }
    case GlyphLineKind::FinalCommand:
        label.SetFontName(rc.Doc.TextFontName);
        label.SetFontSize(textSize);
        label.SetCaption(editView ? QStringLiteral("C") : QString());
        break;
    case GlyphLineKind::Other:
        static const QString musicFont = QString::fromLatin1(MusicFontName);
        label.SetFontName(musicFont);
        label.SetCaptionCodes(glyph);
        label.SetFontSize(rc.Pic.FontSize());
        break;
    }
    const double left = ToTwips(rc.State, x);
    const double top = ToTwips(rc.State, y);
    label.Move(left, top);
    if (editView) {
        label.SetVisible(true);
        label.SetBorderStyle(0);
        // In edit view the label alone shows the glyph; nothing is printed on the picture.
        return emptied;
    }
    if (HiddenInPlainView(text)) {
        // A hidden line still leaves the picture's current point at the label's place.
        rc.Pic.SetCurrentX(left);
        rc.Pic.SetCurrentY(top);
        label.SetVisible(false);
        return emptied;
    }
    label.SetVisible(true);
    // An emptied text or command line prints nothing here but still moves the current point.
    PrintGlyphAt(rc, x, y, emptied ? QByteArray() : glyph);
    return emptied;
}

}  // namespace

void PutScoreGlyph(GlyphTarget& rc, int line, double x, double y, QByteArray& glyph) {
    // Only this overload clears the caller's glyph; the const overload drops the verdict.
    if (PutGlyph(rc, line, x, y, glyph)) {
        glyph.clear();
    }
}

void PutScoreGlyph(GlyphTarget& rc, int line, double x, double y, const QByteArray& glyph) {
    PutGlyph(rc, line, x, y, glyph);
}

}  // namespace nuvelo
