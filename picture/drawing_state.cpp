/*
 * Bounded writes to the per-line position arrays, and the usable system width derived from the
 * picture.
 */
#include "picture/drawing_state.h"

namespace nuvelo {

namespace {
// Valid indices are 0..LinePositionCount − 1; any other index is ignored silently.
bool HasLinePosition(int line) { return line >= 0 && line < DrawingState::LinePositionCount; }
}  // namespace

void RecordLinePosition(DrawingState& s, int line, double x, double y) {
    if (HasLinePosition(line)) {
        s.LineX[line] = x;
        // y is stored in single precision.
        s.LineY[line] = static_cast<float>(y);
    }
}

void SetLineX(DrawingState& s, int line, double x) {
    if (HasLinePosition(line)) {
        s.LineX[line] = x;
    }
}

void SetLineWidth(DrawingState& s, double picWidth) {
    // The guard keeps a zero or negative scale from dividing.
    if (s.ViewScale * s.ScreenZoom > 0) {
        s.LineWidth = picWidth / s.ViewScale / s.ScreenZoom - s.RightMargin;
    }
}

}  // namespace nuvelo
