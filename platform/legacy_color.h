#pragma once
#include <QColor>
#include <cstdint>

namespace nuvelo {

// Colour numbers as stored and compared by the program are 0x00BBGGRR: red in
// the low byte. 255 is red and 0xFF0000 is blue, the opposite of QColor(0xRRGGBB).
QColor LegacyColor(std::uint32_t bgr);
std::uint32_t LegacyColorNumber(const QColor& color);

// The RGB(r, g, b) function of the old toolkit: the number 0x00BBGGRR.
constexpr std::uint32_t LegacyRgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r & 0xFF) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           (static_cast<std::uint32_t>(b & 0xFF) << 16);
}

}  // namespace nuvelo
