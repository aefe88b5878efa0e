#pragma once

namespace nuvelo {

struct RenderContext;

// Prints the chord name of a root code and a type code (the character codes of
// columns 10 and 11) at (x, y) in staff units; DrawX is not changed.
void DrawChordSymbol(RenderContext& rc, double x, double y, int rootCode, int typeCode);

}  // namespace nuvelo
