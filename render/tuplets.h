#pragma once

namespace nuvelo {

struct RenderContext;

// After an element line's element: its duration counted into MeasureFill
// (the first note of a tuplet left out), CursorMeasureFill at the cursor
// line, and the digit and bracket of a tuplet's first line ("L3", "L5", "L7",
// "L9" in columns 8-9).
void CountMeasureTimeAndTuplet(RenderContext& rc);

}  // namespace nuvelo
