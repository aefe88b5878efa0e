#pragma once
#include <cstdint>

namespace nuvelo {

struct RenderContext;

// Bar-line colours, as 0x00BBGGRR numbers.
inline constexpr std::uint32_t BarLineBlack = 0;
inline constexpr std::uint32_t BarLineOverfull = 255;  // red

// The measure step of every line but END: the repeat lines "REP}" and "REP{",
// the bar line when the measure is full, the free-rhythm break, the fill
// record of the second-to-last line and the edit-mode break. A cursor line
// that counted no time (forced break, text, command and repeat lines) records
// CursorMeasureFill here.
void MeasureStep(RenderContext& rc);

// One bar line at DrawX in `colour` with what hangs on it (final bar, repeat
// end, key-change mark, measure number) and the system-break decision. A
// numbered bar line advances `number`; a negative one draws neither number
// nor break. DrawX ends where the next element goes: just after the bar, or
// at the start of the new system when the measure ended one.
void EndMeasure(RenderContext& rc, int& number, std::uint32_t colour);

// Closes the measure's time: MeasureFill's 32nds at the shown tempo added to
// ElapsedSeconds (nothing without a tempo above 0), then MeasureFill = 0.
void AddMeasureTime(RenderContext& rc);

// Moves the layout down to a new staff system: StaffY one SystemSpacing
// lower, the system's staff start (staff lines, clef, key signature, drawn
// with k = 1; left out when `drawStaffStart` is false) and SystemNo + 1. k is
// left as it was. With the staff start, DrawX stands at SystemStartX + 5.
void StartNewSystem(RenderContext& rc, bool drawStaffStart = true);

// At the start of a pass: the measuring pass forgets what an earlier render
// measured; every pass starts with no system spaced yet.
void StartSystemMeasures(RenderContext& rc);

// The spacing step of every line (k of the current system). The measuring pass
// and edit view use k = 1, and the measuring pass notes where each system's
// lines begin. The justified pass fixes k once per system, at its first line:
// a system the measuring pass found filled to 60 % or more gets the k that
// puts its last bar on the staff end, the part before that line (staff start,
// and the room the previous break left) unscaled; others follow the spacing
// rule, so a short system stays short.
void TakeSystemSpacing(RenderContext& rc);

}  // namespace nuvelo
