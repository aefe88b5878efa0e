/*
 * Converts between 0x00BBGGRR colour numbers and QColor with byte shifts; for example, 0x0000FF
 * gives QColor(255, 0, 0).
 */
#include "platform/legacy_color.h"

namespace nuvelo {

QColor LegacyColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t LegacyColorNumber(const QColor& color) { return LegacyRgb(color.red(), color.green(), color.blue()); }

}  // namespace nuvelo
