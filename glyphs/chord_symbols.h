#pragma once

namespace nuvelo {

struct GlyphTarget;

// Prints the chord name of a root code and a type code (the character codes of
// columns 10 and 11) at (x, y) in staff units, in the text font at half the
// music font's size, then gives the picture the music font at its full size
// again. Root codes up to "A" and "M", and type codes below 64, print a single
// blank; codes beyond the name tables print nothing and leave the font alone.
// DrawX and GlyphY are not changed.
void DrawChordSymbol(GlyphTarget& rc, double x, double y, int rootCode, int typeCode);

}  // namespace nuvelo
