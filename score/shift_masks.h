#pragma once
// The shift state of a key or mouse event as the handlers read it:
// Shift 1 + Ctrl 2 + Alt 4.

namespace nuvelo {

inline constexpr int KeyShiftMask = 1;
inline constexpr int KeyCtrlMask = 2;
inline constexpr int KeyAltMask = 4;

}  // namespace nuvelo
