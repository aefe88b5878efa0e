#include "glyphs/chord_symbols.h"

#include <QByteArray>
#include <QString>

#include "score/score_document.h"
#include "score/startup_tables.h"
#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {
// Chord codes are characters; the name tables start at the one before "A".
constexpr int FirstChordCode = 64;
constexpr int RootCodeA = 65;  // "A" and below: no chord
constexpr int RootCodeM = 77;  // "M": no chord
}  // namespace

void DrawChordSymbol(GlyphTarget& rc, double x, double y, int rootCode, int typeCode) {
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
