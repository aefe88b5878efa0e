#include "score/legacy_text.h"

#include <algorithm>
#include <array>

namespace nuvelo {
namespace {

// Legacy code -> Windows-1256 code, 0 where a code keeps its value. Kaf maps to
// the Arabic kaf (DF) and yeh to the Arabic yeh (ED): stored titles were
// decoded that way, so the table must not be "corrected".
constexpr std::array<unsigned char, 256> MakeLegacyCharMap() {
    std::array<unsigned char, 256> map{};
    struct Letter {
        unsigned char target;
        std::array<unsigned char, 4> codes;  // 0 ends the list
    };
    constexpr Letter letters[] = {
        {0xC2, {0x8D}},                   // alef madda
        {0xC7, {0x90, 0x91}},             // alef
        {0xC8, {0x92, 0x93}},             // beh
        {0x81, {0x94, 0x95}},             // peh
        {0xCA, {0x96, 0x97}},             // teh
        {0xCB, {0x98, 0x99}},             // theh
        {0xCC, {0x9A, 0x9B}},             // jeem
        {0x8D, {0x9C, 0x9D}},             // tcheh
        {0xCD, {0x9E, 0x9F}},             // hah
        {0xCE, {0xA0, 0xA1}},             // khah
        {0xCF, {0xA2}},                   // dal
        {0xD0, {0xA3}},                   // thal
        {0xD1, {0xA4}},                   // reh
        {0xD2, {0xA5}},                   // zain
        {0x8E, {0xA6}},                   // jeh
        {0xD3, {0xA7, 0xA8}},             // seen
        {0xD4, {0xA9, 0xAA}},             // sheen
        {0xD5, {0xAB, 0xAC}},             // sad
        {0xD6, {0xAD, 0xAE}},             // dad
        {0xD8, {0xAF}},                   // tah
        {0xD9, {0xE0}},                   // zah
        {0xDA, {0xE1, 0xE2, 0xE3, 0xE4}}, // ain
        {0xDB, {0xE5, 0xE6, 0xE7, 0xE8}}, // ghain
        {0xDD, {0xE9, 0xEA}},             // feh
        {0xDE, {0xEB, 0xEC}},             // qaf
        {0xDF, {0xED, 0xEE}},             // kaf
        {0x90, {0xEF, 0xF0}},             // gaf
        {0xE1, {0xF1, 0xF3}},             // lam
        {0xE3, {0xF4, 0xF5}},             // meem
        {0xE4, {0xF6, 0xF7}},             // noon
        {0xE6, {0xF8}},                   // waw
        {0xE5, {0xF9, 0xFA, 0xFB}},       // heh
        {0xED, {0xFC, 0xFD, 0xFE}},       // yeh
        {0xC1, {0x8F}},                   // hamza
        {0xC6, {0x8E}},                   // yeh with hamza
        {0xA1, {0x8A}},                   // comma
    };
    for (const Letter& letter : letters) {
        for (unsigned char code : letter.codes) {
            if (code != 0) {
                map[code] = letter.target;
            }
        }
    }
    return map;
}

constexpr std::array<unsigned char, 256> LegacyCharMap = MakeLegacyCharMap();

// Isolated and final shapes of the letters that join on both sides: a letter
// after one of these (in reading order) starts a new word.
constexpr bool IsWordFinal(unsigned char c) {
    switch (c) {
    case 0x92: case 0x94: case 0x96: case 0x98: case 0x9A: case 0x9C: case 0x9E:
    case 0xA0: case 0xA7: case 0xA9: case 0xAB: case 0xAD: case 0xE1: case 0xE2:
    case 0xE5: case 0xE6: case 0xE9: case 0xEB: case 0xED: case 0xEF: case 0xF1:
    case 0xF4: case 0xF6: case 0xF9: case 0xFC: case 0xFD:
        return true;
    default:
        return false;
    }
}

// ASCII and the Persian digits one to nine run left to right; the Persian zero
// and everything from 0x8A up run right to left.
constexpr bool IsLeftToRight(unsigned char c) { return c <= 0x7F || (c >= 0x81 && c <= 0x89); }

constexpr unsigned char PersianZero = 0x80;
constexpr unsigned char LamAlef = 0xF2;

// What one code gives: one byte, or two for lam-alef. Held by value, as the
// decoder asks for it once a character.
struct Output {
    char bytes[2];
    int size;
    bool StartsWithBlank() const { return bytes[0] == ' '; }
};

Output OutputOf(unsigned char c, qsizetype position) {
    if (c == PersianZero) {
        // Near the left edge it stood for a blank.
        return {{position <= 2 ? ' ' : '0', 0}, 1};
    }
    if (c >= 0x81 && c <= 0x89) {
        return {{static_cast<char>(c - 0x50), 0}, 1};
    }
    if (c == LamAlef) {
        return {{'\xE1', '\xC7'}, 2};
    }
    const unsigned char mapped = LegacyCharMap[c];
    return {{static_cast<char>(mapped != 0 ? mapped : c), 0}, 1};
}

void FlushRun(QByteArray& output, QByteArray& runBackwards) {
    std::reverse(runBackwards.begin(), runBackwards.end());
    output += runBackwards;
    runBackwards.clear();
}

}  // namespace

QByteArray DecodeLegacyPersianText(const QByteArray& text) {
    QByteArray output;
    output.reserve(text.size() + text.size() / 4 + 4);
    // The pending left-to-right run, collected from its end; every
    // left-to-right code gives exactly one byte.
    QByteArray runBackwards;
    bool runPending = false;
    bool wordGap = false;

    for (qsizetype position = text.size(); position >= 1; --position) {
        const auto c = static_cast<unsigned char>(text[position - 1]);
        const bool ltr = IsLeftToRight(c);
        if (!ltr && runPending) {
            FlushRun(output, runBackwards);
            runPending = false;
        }
        if (ltr) {
            runPending = true;
        }
        const Output o = OutputOf(c, position);
        // The gap goes into the output itself, so it stands before a pending run.
        if (wordGap && !o.StartsWithBlank()) {
            output += ' ';
            wordGap = false;
        }
        if (IsWordFinal(c)) {
            wordGap = true;
        }
        if (ltr) {
            runBackwards.append(o.bytes, o.size);
        } else {
            output.append(o.bytes, o.size);
        }
    }
    FlushRun(output, runBackwards);

    bool open = true;
    for (char& ch : output) {
        if (ch == '(' || ch == ')') {
            ch = open ? '(' : ')';
            open = !open;
        }
    }
    output.replace('<', "\r\n");
    return output;
}

}  // namespace nuvelo
