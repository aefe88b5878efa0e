#pragma once
#include "picture/drawing_state.h"

namespace nuvelo {

// LineX and LineY of line i, bounds-checked: an index outside 0..2048 reads 0
// and records nothing.
inline bool HasLinePosition(int i) { return i >= 0 && i < DrawingState::LinePositionCount; }
inline double LineXOf(const DrawingState& s, int i) {
    return HasLinePosition(i) ? s.LineX[static_cast<std::size_t>(i)] : 0.0;
}
inline float LineYOf(const DrawingState& s, int i) {
    return HasLinePosition(i) ? s.LineY[static_cast<std::size_t>(i)] : 0.0f;
}
inline void SetLineXOf(DrawingState& s, int i, double x) {
    if (HasLinePosition(i)) {
        s.LineX[static_cast<std::size_t>(i)] = x;
    }
}
inline void SetLineYOf(DrawingState& s, int i, float y) {
    if (HasLinePosition(i)) {
        s.LineY[static_cast<std::size_t>(i)] = y;
    }
}

// Twips per staff unit on the picture.
inline double TwipsPerUnit(const DrawingState& s) { return s.ScreenZoom * s.ViewScale; }

}  // namespace nuvelo
