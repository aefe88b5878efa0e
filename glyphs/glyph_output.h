#pragma once
#include <QByteArray>
#include <QString>

#include <utility>

namespace nuvelo {

struct GlyphTarget;

// Face of the music font. Its glyphs are byte codes of its own encoding; at
// 50 × ViewScale points its em spans the four spaces of a staff.
inline constexpr char MusicFontName[] = "ZelF31";

// ---- Staff coordinates ----
// Staff position: half staff spaces above the bottom line. Position 0 is the
// bottom line (octave 3, step 3), 4 the middle line, 8 the top line; an even
// position lies on a line.
int StaffPosition(int step, int octave);
// The same height in staff units (a half for positions in a space).
inline double StaffHeight(int position) { return position / 2.0; }
// Stems point down above the middle line.
inline bool StemDown(int position) { return position > 4; }
// A head in the spaces just outside the staff (h −0.5 and 4.5) needs none.
inline bool NeedsLedgerLines(double height) { return height < -0.5 || height > 4.5; }
// Glyphs are placed by the top of their cell: a note head at height h is
// centred at StaffY − h, its cell starts 5.55 above that; an accidental's 5.5.
inline constexpr double NoteCellOffset = 5.55;
inline constexpr double AccidentalCellOffset = 5.5;

// ---- The one output point for music-font glyphs ----
// Puts a glyph belonging to score line i at (x, y) in staff units, y being the
// top of the glyph's cell.
// - i = 0: the glyph is printed on the picture at that point, in the
//   picture's current font, in both views; no label changes.
// - i > 0: label L(i) shows the line: a text line ("L-", "L_", "L<", "L>",
//   "L^", "Lv") its text from column 3, a command line ("LC", not "FIN") a "C",
//   both in the text font at half the picture's size × TextSizeFactor, and
//   such a glyph is emptied; a final command line ("LCFIN", any case) a "C" in
//   edit view and nothing in plain view; any other line the glyph, in the music
//   font at the picture's current size. In edit view the label is placed and
//   shown and nothing is printed. In plain view the label is placed and the
//   glyph printed under it, except for lines whose text from column 3 begins
//   "MicOff", "MicOn" or "Ms=": their label is hidden and nothing is printed.
// An index outside 0..2048 draws nothing.
void PutScoreGlyph(GlyphTarget& rc, int line, double x, double y, QByteArray& glyph);
void PutScoreGlyph(GlyphTarget& rc, int line, double x, double y, const QByteArray& glyph);

// One glyph code as a text, made once per code: the glyph procedures ask for
// one or more for every note of every render.
const QByteArray& SingleGlyph(char code);

// Exchanges two values, whatever they hold (with QVariant, a number and a text).
template <typename T>
void SwapVariants(T& a, T& b) {
    using std::swap;
    swap(a, b);
}

}  // namespace nuvelo
