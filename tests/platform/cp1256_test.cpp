/*
 * Checks the Windows-1256 conversions. Decoding all 256 bytes gives 256 distinct characters that
 * encode back to the same bytes, and single bytes decode to fixed code points. Encoding maps
 * characters the code page lacks by best fit: Persian and Arabic-Indic digits become ASCII digits,
 * and anything with no mapping becomes one "?" per character.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "platform/cp1256.h"

using namespace nuvelo;

TEST(Cp1256Test, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    const QString text = DecodeCp1256(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1256(text), all);
    // Each byte has its own character.
    EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256);
}

TEST(Cp1256Test, KnownCharacters) {
    const struct {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {0x41, u'A'},     {0x80, 0x20AC}, {0x81, 0x067E}, {0x8D, 0x0686}, {0x8E, 0x0698},
        {0x90, 0x06AF},   {0x94, 0x201D}, {0x98, 0x06A9}, {0x9D, 0x200C}, {0xA1, 0x060C},
        {0xC1, 0x0621},   {0xC7, 0x0627}, {0xDF, 0x0643}, {0xE1, 0x0644}, {0xED, 0x064A},
        {0xFF, 0x06D2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1256ToUnicode(c.byte), c.unicode) << int(c.byte);
    }
}

TEST(Cp1256Test, BestFitForWhatAPersianKeyboardTypes) {
    // Best fit is one-way: U+06CC encodes to 0xED, which decodes to U+064A per KnownCharacters.
    // The emoji is two UTF-16 units yet yields a single "?", so replacement counts characters, not
    // units.
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(QChar(0x06CC)), "\xED"},                       // Farsi yeh
        {QString(QChar(0x06A9)), "\x98"},                       // keheh
        {QString(QChar(0x200C)), "\x9D"},                       // zero-width non-joiner
        {QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹"), "0123456789"},        // Persian digits
        {QString::fromUtf8("٠١٢٣٤٥٦٧٨٩"), "0123456789"},        // Arabic-Indic digits
        {QString::fromUtf8("عنوان"), "\xDA\xE4\xE6\xC7\xE4"},
        {QString::fromUtf8("Title \"x\""), "Title \"x\""},
        {QString::fromUtf8("中"), "?"},                          // outside the table
        {QString::fromUtf8("a😀b"), "a?b"},                      // one "?" per character
        {QString::fromUtf8("é"), "\xE9"},
        {QString::fromUtf8("ñ"), "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeCp1256(c.text), c.bytes) << c.text.toStdString();
    }
}
