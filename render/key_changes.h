#pragma once

namespace nuvelo {

struct RenderContext;

// A key-signature change "ALL" + step digit + letter: the accidental in the
// staff and KeySig of that step changed for the rest of the pass.
void DrawKeyChange(RenderContext& rc);

// A measure-repeat sign, "REPB1" (measures 1) or "REPB2" (measures 2), with
// the bar line that closes its own measure.
void DrawMeasureRepeat(RenderContext& rc, int measures);

}  // namespace nuvelo
