#pragma once
#include <QByteArrayView>

#include <array>
#include <string_view>

namespace nuvelo {

// What kind of line a score line is, read from its first bytes. Exact letter
// case unless a name says otherwise.

// The text-line prefixes in the order of the Text Tool's options OptF6(0..5).
inline constexpr std::array<const char*, 6> TextLinePrefixes = {"L-", "L^", "L_", "Lv", "L<", "L>"};

namespace detail {
// The option of each second byte after "L", −1 for the bytes no prefix has:
// every line of a redraw is asked, so the question is one look at two bytes.
inline constexpr std::array<signed char, 256> TextLineOptionBySecondByte = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (std::size_t k = 0; k < TextLinePrefixes.size(); ++k) {
        const std::string_view prefix = TextLinePrefixes[k];
        if (prefix.size() != 2 || prefix[0] != 'L') {
            throw "a text-line prefix is \"L\" and one byte";
        }
        table[static_cast<unsigned char>(prefix[1])] = static_cast<signed char>(k);
    }
    return table;
}();
}  // namespace detail

// The option OptF6(k) of a text line's prefix, or −1 when the line is no text line.
inline int TextLineOption(QByteArrayView line) {
    if (line.size() < 2 || line[0] != 'L') {
        return -1;
    }
    return detail::TextLineOptionBySecondByte[static_cast<unsigned char>(line[1])];
}

// A line whose first two bytes are "LC".
inline bool IsCommandLine(QByteArrayView line) { return line.size() >= 2 && line[0] == 'L' && line[1] == 'C'; }

// The rhythm keywords that start a rhythm line.
inline constexpr std::array<const char*, 4> RhythmKeywords = {"RHYTM", "RHITM", "RHYTHM", "RHITHM"};
bool StartsWithRhythmKeyword(QByteArrayView line);
// The same in any letter case, as the layout reads them.
bool StartsWithRhythmKeywordAnyCase(QByteArrayView line);

// How the layout's line-kind chain takes a line: a forced break ("L" and two
// blanks), a command line ("LC" in any case), a text line, or an element.
enum class LineKind { ForcedBreak, CommandLine, TextLine, Element };
LineKind ClassifyLine(QByteArrayView line);

// How a line's glyph shows it: a text line by its text, a command line (not
// "FIN", any case) by a "C", the final command line ("LCFIN" in any case) by a
// "C" in edit view only, any other line by its glyph.
enum class GlyphLineKind { Text, Command, FinalCommand, Other };
GlyphLineKind GlyphKindOf(QByteArrayView line);

}  // namespace nuvelo
