// The layout's quick readings of a score line answer as the general line
// helpers do, on lines of every shape: short, padded, lower case, numbers
// with signs, points and many digits, bytes above 127.
#include <gtest/gtest.h>

#include "score/line_text.h"
#include "score/score_document.h"

namespace nuvelo {
namespace {

// Lines chosen to stress the quick readers: lines shorter than the column ranges read, trailing
// padding, lower-case keywords, signs, a lone point, "-0", sixteen digits, and bytes above 127.
const QByteArray kLines[] = {
    "",
    "L",
    "L  ",
    "l  x",
    "LCFIN",
    "lcfin   ",
    "LC  fin",
    "REP}",
    "rep{    ",
    " REP{",
    "reps}                            ",
    "ALL8N",
    "all8n  x",
    "TEMPO 80",
    "tempo-120",
    "RHYTHM3/4",
    "rhitm6/8",
    "14 32",
    "52 12DC1ZBA",
    "03 -1",
    "3 +8 ",
    "1  .5",
    "2 -0 ",
    "7 1234567890123456",
    "6 0000000000000007",
    "5 12.75",
    "4 -.5",
    "0 -  ",
    "\xC7\xE1\xE3 \xED",
    "L-\xC7\xE1\xE3",
    "Lv",
    "LV  x",
    "L>",
    "L^Ms=3",
    "VOL{1                                      ",
    "A VERY LONG KEYWORD-LIKE LINE OF TEXT",
};

// ColumnsNumber must give the same double as ReadLenientNumber applied to the column slice, for
// every 1-based range tried on every line.
TEST(LineText, NumbersReadAsTheLenientReadingReadsThem) {
    for (const QByteArray& line : kLines) {
        for (int first = 1; first <= 12; ++first) {
            // The range goes from empty (last = first - 1) to 20 columns past first, so it also
            // runs far beyond the end of most lines.
            for (int last = first - 1; last <= first + 20; ++last) {
                const double general = ReadLenientNumber(Columns(line, first, last));
                const double quick = ColumnsNumber(line, first, last);
                // Equal doubles are not enough here, because -0.0 == 0.0; the sign bit is compared
                // as well, so a line such as "2 -0 " must give the same zero from both readers.
                ASSERT_EQ(std::signbit(general), std::signbit(quick)) << line.constData() << " " << first << ".." << last;
                ASSERT_EQ(general, quick) << line.constData() << " " << first << ".." << last;
            }
        }
    }
}

// Each quick comparison must agree with the slower form built from Columns, LineStart,
// UpperTrimmed and AsciiUpper. That covers the empty word and words longer than the line.
TEST(LineText, KeywordsAndStartsCompareAsTheLineHelpersDo) {
    const QByteArray words[] = {"", "L", "END", "REP}", "REP{", "REPS}", "ALL8N", "LCFIN", "FIN", "TEMPO",
                                "RHYTHM", "LC", "L  ", "A VERY LONG KEYWORD-LIKE LINE OF TEXT"};
    for (const QByteArray& line : kLines) {
        const QByteArray two = LineStart(line, 2);
        EXPECT_EQ(IsTextLine(line),
                  two == "L-" || two == "L^" || two == "L_" || two == "Lv" || two == "L<" || two == "L>")
            << line.constData();
        const LineKeyword keyword(line);
        for (const QByteArray& word : words) {
            SCOPED_TRACE(testing::Message() << "'" << line.constData() << "' / '" << word.constData() << "'");
            // The LineKeyword comparison is checked only for words of at most 16 bytes, which
            // leaves out just the long sentence-like word.
            const bool longWord = word.size() > 16;
            if (!longWord) {
                EXPECT_EQ(keyword == word, UpperTrimmed(line) == word);
            }
            // StartsAnyCase must equal upper-casing the first word.size() bytes of the line and
            // comparing them with the word. A line shorter than the word therefore never matches
            // unless the two are equal.
            EXPECT_EQ(StartsAnyCase(line, word), AsciiUpper(LineStart(line, static_cast<int>(word.size()))) == word);
            for (int first = 1; first <= 4; ++first) {
                const int last = first + static_cast<int>(word.size()) - 1;
                EXPECT_EQ(ColumnsAre(line, first, word), Columns(line, first, last) == word);
                EXPECT_EQ(ColumnsAreAnyCase(line, first, word), AsciiUpper(Columns(line, first, last)) == word);
            }
        }
    }
}

// FillLineBuf reuses one buffer across lines and must end up with the same bytes that LineBuf
// gives for the line.
TEST(LineText, TheLineBufferIsTheLineCutOrPaddedTo32) {
    QByteArray buffer;
    QByteArray previous;
    for (const QByteArray& line : kLines) {
        // A copy taken before keeps the line it had.
        const QByteArray held = buffer;
        FillLineBuf(buffer, line);
        EXPECT_EQ(buffer, LineBuf(line));
        // When both are non-null, the copy must still hold the previous line's buffer, so
        // FillLineBuf must not write into storage the copy shares. A null on either side makes the
        // check trivially true.
        EXPECT_EQ(held, buffer.isNull() || held.isNull() ? held : LineBuf(previous));
        previous = line;
    }
}

}  // namespace
}  // namespace nuvelo
