#include "glyphs/chord_symbols.h"

namespace nuvelo {

// Filled in with the chord-name tables; until then nothing is printed.
void DrawChordSymbol(RenderContext&, double, double, int, int) {}

}  // namespace nuvelo
