#include <gtest/gtest.h>

#include "platform/legacy_color.h"
#include "platform/twips.h"

namespace nuvelo {
namespace {

TEST(Twips, ConvertByLogicalDpi) {
    struct Case {
        double twips;
        double dpi;
        double pixels;
    };
    const Case cases[] = {
        {15.0, 96.0, 1.0},     {12.0, 120.0, 1.0},   {1440.0, 96.0, 96.0}, {0.0, 96.0, 0.0},
        {250.0, 96.0, 250.0 / 15.0},  // one staff space at view scale 1
        {-150.0, 96.0, -10.0},        // a picture scrolled up
        {20.0 * 30.0, 96.0, 40.0},    // a 30-point em
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
        EXPECT_DOUBLE_EQ(PixelsToTwips(c.pixels, c.dpi), c.twips) << c.pixels << " px at " << c.dpi;
    }
    EXPECT_EQ(PixelsToTwips(10.0, 0.0), 0.0);
}

TEST(LegacyColor, NumbersAreBlueGreenRed) {
    struct Case {
        std::uint32_t number;
        QColor color;
    };
    const Case cases[] = {
        {255u, QColor(255, 0, 0)},          // the bar colour 255 is red
        {0xFF0000u, QColor(0, 0, 255)},     // the measure numbers' 0xFF0000 is blue
        {0x00FF00u, QColor(0, 255, 0)},
        {0u, QColor(0, 0, 0)},
        {0xC0FFFFu, QColor(255, 255, 192)},  // the window colour
        {0x123456u, QColor(0x56, 0x34, 0x12)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LegacyColor(c.number), c.color) << std::hex << c.number;
        EXPECT_EQ(LegacyColorNumber(c.color), c.number) << std::hex << c.number;
    }
    EXPECT_EQ(LegacyRgb(255, 255, 192), 0xC0FFFFu);
    EXPECT_EQ(LegacyRgb(0, 0, 255), 0xFF0000u);
}

}  // namespace
}  // namespace nuvelo
