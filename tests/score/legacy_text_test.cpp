/*
 * Runs DecodeLegacyPersianText over byte strings and checks its output byte for byte. Inputs and
 * expected outputs are written as spaced hex, and the result is compared in the same form. The
 * cases cover plain text passing through, multi-letter runs with the gaps between words, single
 * letters one at a time, and every byte value from 0 to 255.
 */
#include <gtest/gtest.h>

#include "score/legacy_text.h"

using namespace nuvelo;

namespace {

// Spaces are removed before QByteArray::fromHex, so "92 A8" and "92A8" give the same two bytes.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

}  // namespace

// Some outputs are longer than their inputs, because the decoder can add a blank or a line break,
// so every expected string is given in full.
TEST(LegacyTextTest, WorkedExamples) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"", ""},
        {"41 42 20 31 32", "41 42 20 31 32"},
        {"28 61 29 28 62 29", "28 61 29 28 62 29"},
        {"29 78 28", "28 78 29"},
        {"92 A8", "D3 C8"},
        {"92 A8 92 A8", "D3 C8 20 D3 C8"},
        {"81 82 20 90 A8", "D3 C7 31 32 20"},
        {"F2 92", "C8 20 E1 C7"},
        {"80 81 80", "30 31 20"},
        {"81 80", "20 31"},
        {"61 3C 62 3C", "61 0D 0A 62 0D 0A"},
        {"8B B0 FF", "FF B0 8B"},
        // A blank after a word-final letter keeps the gap pending: two blanks.
        {"90 A8 20 92 A8", "D3 C8 20 20 D3 C7"},
        // The gap goes before a left-to-right run.
        {"31 92", "C8 20 31"},
    };
    for (const auto& c : cases) {
        // The result is turned into upper-case hex with single spaces, so it can be compared
        // directly with the literal strings in the table.
        EXPECT_EQ(DecodeLegacyPersianText(Hex(c.input)).toHex(' ').toUpper(), QByteArray(c.output))
            << c.input;
    }
}

// A run made only of printable ASCII comes back unchanged.
TEST(LegacyTextTest, SignatureComesOutUnchanged) {
    EXPECT_EQ(DecodeLegacyPersianText("Nuvelo4 ZEL File"), "Nuvelo4 ZEL File");
}

// Each legacy byte is decoded alone, and the result must be exactly the single byte in the win1256
// column.
TEST(LegacyTextTest, LetterTable) {
    // One shape of each letter, alone (right to left, so a single code is itself).
    const struct {
        unsigned char legacy;
        unsigned char win1256;
    } cases[] = {
        {0x8D, 0xC2}, {0x90, 0xC7}, {0x91, 0xC7}, {0x93, 0xC8}, {0x94, 0x81}, {0x95, 0x81},
        {0x97, 0xCA}, {0x99, 0xCB}, {0x9B, 0xCC}, {0x9D, 0x8D}, {0x9F, 0xCD}, {0xA1, 0xCE},
        {0xA2, 0xCF}, {0xA3, 0xD0}, {0xA4, 0xD1}, {0xA5, 0xD2}, {0xA6, 0x8E}, {0xA8, 0xD3},
        {0xAA, 0xD4}, {0xAC, 0xD5}, {0xAE, 0xD6}, {0xAF, 0xD8}, {0xE0, 0xD9}, {0xE3, 0xDA},
        {0xE4, 0xDA}, {0xE7, 0xDB}, {0xE8, 0xDB}, {0xEA, 0xDD}, {0xEC, 0xDE}, {0xED, 0xDF},
        {0xEE, 0xDF}, {0xF0, 0x90}, {0xF1, 0xE1}, {0xF3, 0xE1}, {0xF5, 0xE3}, {0xF7, 0xE4},
        {0xF8, 0xE6}, {0xFA, 0xE5}, {0xFB, 0xE5}, {0xFC, 0xED}, {0xFE, 0xED}, {0x8F, 0xC1},
        {0x8E, 0xC6}, {0x8A, 0xA1}, {0xB0, 0xB0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeLegacyPersianText(QByteArray(1, char(c.legacy))), QByteArray(1, char(c.win1256)))
            << std::hex << int(c.legacy);
    }
}

// Every byte value from 0 to 255 goes through the decoder in one call, including control bytes and
// every byte above 127.
TEST(LegacyTextTest, EveryByteIsHandled) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    const QByteArray out = DecodeLegacyPersianText(all);
    // One input byte may decode to more than one output byte, so the test requires at least as
    // many bytes out as went in, not exactly as many.
    EXPECT_GE(out.size(), 256);
}
