#pragma once

namespace nuvelo {

// Window and picture coordinates are twips: 1440 to the inch, 20 to the point.
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerPoint = 20.0;

// The one conversion between twips and pixels, by the logical DPI of the
// device painted on: 15 twips a pixel at 96 DPI, 12 at 120 DPI. Everything
// that turns a twips place or size into pixels goes through these two.
double TwipsToPixels(double twips, double logicalDpi);
double PixelsToTwips(double pixels, double logicalDpi);

}  // namespace nuvelo
