#include "platform/cp1256.h"

#include <QList>

#include <array>

namespace nuvelo {
namespace {

// Bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

constexpr char kUnmappable = '?';

// The byte of a code point, or -1 when the code page has none and no stand-in.
int ByteOf(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<int>(cp);
    }
    // Every character of the upper half lies below U+2200: one table look-up
    // instead of a search of the 128 entries for each character.
    static const std::array<unsigned char, 0x2200> upperHalf = [] {
        std::array<unsigned char, 0x2200> table{};
        for (int i = 0; i < 128; ++i) {
            table[kHighHalf[i]] = static_cast<unsigned char>(0x80 + i);
        }
        return table;
    }();
    if (cp < upperHalf.size() && upperHalf[cp] != 0) {
        return upperHalf[cp];
    }
    if (cp == 0x06CC) {  // Farsi yeh, typed by every Persian layout
        return 0xED;
    }
    if (cp >= 0x06F0 && cp <= 0x06F9) {  // Persian digits
        return '0' + static_cast<int>(cp - 0x06F0);
    }
    if (cp >= 0x0660 && cp <= 0x0669) {  // Arabic-Indic digits
        return '0' + static_cast<int>(cp - 0x0660);
    }
    return -1;
}

}  // namespace

char16_t Cp1256ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kHighHalf[byte - 0x80];
}

QString DecodeCp1256(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out[i] = QChar(Cp1256ToUnicode(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

QByteArray EncodeCp1256(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // By code point, so a character outside the BMP becomes one "?", not two.
    for (char32_t cp : text.toUcs4()) {
        const int b = ByteOf(cp);
        bytes.append(b < 0 ? kUnmappable : static_cast<char>(b));
    }
    return bytes;
}

}  // namespace nuvelo
