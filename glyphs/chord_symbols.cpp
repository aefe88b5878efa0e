#include "glyphs/chord_symbols.h"

#include <QByteArray>
#include <QString>

#include "app/score_document.h"
#include "glyphs/glyph_output.h"
#include "render/drawing_state.h"
#include "render/render_context.h"
#include "render/score_picture.h"

namespace nuvelo {

namespace {

// The chord-name tables, indexed by chord code character − 64; 0 is empty,
// 1 and 14 a blank, sharp spellings at 2..13, flat spellings at 15..26.
constexpr int ChordRootLast = 26;
constexpr int ChordTypeLast = 13;
constexpr const char* ChordRootNames[ChordRootLast + 1] = {
    "", " ", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
    " ", "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
constexpr const char* ChordTypeNames[ChordTypeLast + 1] = {
    "", "M", "m", "aug", "dim", "sus2", "sus4", "6", "m6", "7", "m7", "maj7", "m(maj7)", "dim7"};

QByteArray ChordRootName(int index) {
    return index >= 0 && index <= ChordRootLast ? QByteArray(ChordRootNames[index]) : QByteArray();
}
QByteArray ChordTypeName(int index) {
    return index >= 0 && index <= ChordTypeLast ? QByteArray(ChordTypeNames[index]) : QByteArray();
}

// Chord codes are characters; the name tables start at the one before "A".
constexpr int FirstChordCode = 64;
constexpr int RootCodeA = 65;  // "A" and below: no chord
constexpr int RootCodeM = 77;  // "M": no chord
}  // namespace

void DrawChordSymbol(RenderContext& rc, double x, double y, int rootCode, int typeCode) {
    QByteArray text(" ");
    if (typeCode >= FirstChordCode && rootCode > RootCodeA && rootCode != RootCodeM) {
        const int root = rootCode - FirstChordCode;
        const int type = typeCode - FirstChordCode;
        if (root > ChordRootLast || type > ChordTypeLast) {
            // Not a chord this program knows: nothing printed, the font as it was.
            return;
        }
        text = ChordRootName(root) + ' ' + ChordTypeName(type);
    }
    const DrawingState& s = rc.State;
    rc.Pic.SetFontName(rc.Doc.TextFontName);
    rc.Pic.SetFontSize(s.ScreenFontSize / 2);
    rc.Pic.SetCurrentX(ToTwips(s, x));
    rc.Pic.SetCurrentY(ToTwips(s, y));
    rc.Pic.Print(QString::fromLatin1(text));
    rc.Pic.SetFontName(QString::fromLatin1(MusicFontName));
    rc.Pic.SetFontSize(s.ScreenFontSize);
}

}  // namespace nuvelo
