#pragma once
// The key codes and shift masks the key handlers read: codes of the old
// virtual-key set (65 for A, 49 for 1, 187 for the "=" key, 107 for the
// keypad's "+") and the shift state Shift 1 + Ctrl 2 + Alt 4.

#include "score/shift_masks.h"

namespace nuvelo {

namespace keycode {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
inline constexpr int F12 = 123;
inline constexpr int KeypadPlus = 107;
inline constexpr int KeypadMinus = 109;
inline constexpr int Equals = 187;
inline constexpr int Comma = 188;
inline constexpr int Minus = 189;
inline constexpr int Period = 190;
inline constexpr int Grave = 192;
// Function key Fn.
constexpr int FKey(int n) { return F1 + n - 1; }
}  // namespace keycode

}  // namespace nuvelo
