/*
 * Converts between twips and pixels by logical DPI; a zero or negative DPI gives 0 twips rather
 * than dividing by it.
 */
#include "platform/twips.h"

namespace nuvelo {

double TwipsToPixels(double twips, double logicalDpi) { return twips * logicalDpi / kTwipsPerInch; }

double PixelsToTwips(double pixels, double logicalDpi) {
    if (logicalDpi <= 0.0) {
        return 0.0;
    }
    return pixels * kTwipsPerInch / logicalDpi;
}

}  // namespace nuvelo
