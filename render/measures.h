#pragma once
#include <cstdint>

namespace nuvelo {

struct RenderContext;

// Bar-line colours, as 0x00BBGGRR numbers.
inline constexpr std::uint32_t BarLineBlack = 0;
inline constexpr std::uint32_t BarLineOverfull = 255;  // red

// The measure step of every line but END: the repeat lines "REP}" and "REP{",
// the bar line when the measure is full, the free-rhythm break, the fill
// record of the second-to-last line and the edit-mode break.
void MeasureStep(RenderContext& rc);

// One bar line at DrawX in `colour` with what hangs on it (final bar, repeat
// end, key-change mark, measure number) and the system-break decision. A
// numbered bar line advances `number`; a negative one draws neither number
// nor break.
void EndMeasure(RenderContext& rc, int& number, std::uint32_t colour);

}  // namespace nuvelo
