#pragma once
#include <QByteArray>

namespace nuvelo {

// Converts a title of an older score file, stored in the Iran System DOS code
// page in display order (Persian letters right to left, each left-to-right run
// in its own order), into Windows-1256 bytes in reading order. Every shape of a
// letter becomes its one Windows-1256 letter, Persian digits become ASCII
// digits, parentheses are re-paired in reading order and "<" becomes CR LF.
// Plain ASCII without "(", ")" and "<" comes out unchanged. Works on the raw
// bytes, before any conversion to Unicode.
QByteArray DecodeLegacyPersianText(const QByteArray& text);

}  // namespace nuvelo
