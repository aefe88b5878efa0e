// The line kinds that every redraw asks of every line: exact case where the
// kinds are, short lines, bytes above 127 in the second column.
#include <gtest/gtest.h>

#include "score/line_kinds.h"

namespace nuvelo {
namespace {

// One expected answer for a line: the text option index, where -1 means the line is not a text
// line, and the glyph kind.
struct KindCase {
    const char* line;
    int textOption;
    GlyphLineKind glyph;
};

// A text line is "L" followed by one of '-', '^', '_', 'v', '<' or '>', which give options 0 to 5
// in that order; anything after those two bytes is ignored. Lower-case "l", "LV", or a byte above
// 127 in the second column give -1. Case matters for "LC" as a Command, but "LCFIN" is a
// FinalCommand in any case.
TEST(LineKinds, TextOptionAndGlyphKindOfEveryShape) {
    const KindCase cases[] = {
        {"", -1, GlyphLineKind::Other},
        {"L", -1, GlyphLineKind::Other},
        {"L-", 0, GlyphLineKind::Text},
        {"L^ title", 1, GlyphLineKind::Text},
        {"L_x", 2, GlyphLineKind::Text},
        {"Lv", 3, GlyphLineKind::Text},
        {"L<", 4, GlyphLineKind::Text},
        {"L>", 5, GlyphLineKind::Text},
        {"LV", -1, GlyphLineKind::Other},
        {"l-", -1, GlyphLineKind::Other},
        {"L\xE1", -1, GlyphLineKind::Other},
        {"L  ", -1, GlyphLineKind::Other},
        {"LC", -1, GlyphLineKind::Command},
        {"LCINS=3", -1, GlyphLineKind::Command},
        {"LCFIN", -1, GlyphLineKind::FinalCommand},
        {"LCfin", -1, GlyphLineKind::FinalCommand},
        {"lcfin", -1, GlyphLineKind::FinalCommand},
        {"lcX", -1, GlyphLineKind::Other},
        {"35  8", -1, GlyphLineKind::Other},
        {"\xC7-", -1, GlyphLineKind::Other},
    };
    // Both functions are checked on every line, so a shape that one of them handles and the other
    // does not shows up here.
    for (const KindCase& c : cases) {
        EXPECT_EQ(TextLineOption(c.line), c.textOption) << c.line;
        EXPECT_EQ(GlyphKindOf(c.line), c.glyph) << c.line;
    }
}

// IsCommandLine needs the first two bytes to be exactly "L" and "C". "Lc" fails, and so do lines
// shorter than two bytes, including the empty line.
TEST(LineKinds, CommandLinesAreExactCaseAndTwoBytesLong) {
    EXPECT_TRUE(IsCommandLine("LC"));
    EXPECT_TRUE(IsCommandLine("LCBR"));
    EXPECT_FALSE(IsCommandLine("Lc"));
    EXPECT_FALSE(IsCommandLine("L"));
    EXPECT_FALSE(IsCommandLine(""));
}

}  // namespace
}  // namespace nuvelo
