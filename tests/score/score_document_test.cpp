/*
 * Pins down the in-memory score model and the byte helpers that the reader and writer lean on. A
 * fresh ScoreDocument holds no lines, name or modified flag. Its line array keeps slots 0 to 2048
 * and reads as blank outside them, and slot 0 is the pen line. The helper tests fix 1-based column
 * reading with blanks past the end, 32-column cutting and padding, keyword normalising, a lenient
 * number reader and half-to-even rounding with clamping.
 */
#include <gtest/gtest.h>

#include "score/score_document.h"

using namespace nuvelo;

TEST(ScoreDocumentTest, StartsEmpty) {
    ScoreDocument doc;
    EXPECT_EQ(doc.ScoreLineCount, 0);
    EXPECT_TRUE(doc.ScoreFileName.isEmpty());
    EXPECT_FALSE(doc.ScoreModified);
    for (const QByteArray& line : doc.ScoreLines) {
        EXPECT_TRUE(line.isEmpty());
    }
    EXPECT_EQ(ScoreLineCapacity, 2048);
}

TEST(ScoreDocumentTest, IndexOutsideTheArrayNeverCrashes) {
    ScoreDocument doc;
    // Slot 2048 is the last one kept; the writes at 2049 and -1 must neither crash nor land in a
    // real slot.
    doc.ScoreLines[2048] = "last";
    doc.ScoreLines[2049] = "beyond";
    doc.ScoreLines[-1] = "before";
    EXPECT_EQ(doc.ScoreLines[2048], "last");
    const ScoreDocument& view = doc;
    EXPECT_TRUE(view.ScoreLines[2049].isEmpty());
    EXPECT_TRUE(view.ScoreLines[-1].isEmpty());
    // Whole-document equality against one that only set slot 2048 proves the stray writes changed
    // nothing else.
    EXPECT_EQ(doc, [] {
        ScoreDocument expected;
        expected.ScoreLines[2048] = "last";
        return expected;
    }());
}

TEST(ScoreDocumentTest, RoomForLineUpToCapacity) {
    ScoreDocument doc;
    doc.ScoreLineCount = 2047;
    // Room exists only while the count is below 2048, so at 2047 one more line still fits.
    EXPECT_TRUE(doc.HasRoomForLine());
    doc.ScoreLineCount = 2048;
    EXPECT_FALSE(doc.HasRoomForLine());
}

TEST(ScoreDocumentTest, PenLineIsIndexZero) {
    ScoreDocument doc;
    doc.PenLine() = "13  8";
    EXPECT_EQ(doc.ScoreLines[0], "13  8");
}

TEST(LineHelpersTest, LineBufCutsAndPadsTo32) {
    const QByteArray forty = "0123456789012345678901234567890123456789";
    // The 40-byte input is cut to its first 32, the empty one becomes 32 blanks, and "13  8" gets
    // 27 blanks.
    EXPECT_EQ(LineBuf(forty), forty.left(32));
    EXPECT_EQ(LineBuf(""), QByteArray(32, ' '));
    EXPECT_EQ(LineBuf("13  8"), QByteArray("13  8") + QByteArray(27, ' '));
    EXPECT_EQ(LineBuf(forty.left(32)), forty.left(32));
    // Bytes above 0x7F are columns like any other.
    EXPECT_EQ(LineBuf(QByteArray(33, '\xED')), QByteArray(32, '\xED'));
}

TEST(LineHelpersTest, PadLineNeverCuts) {
    // PadLine only widens: 5 bytes plus 17 blanks make 22, while 40 bytes stay 40.
    EXPECT_EQ(PadLine("04  4", 22), QByteArray("04  4") + QByteArray(17, ' '));
    EXPECT_EQ(PadLine(QByteArray(40, 'x'), 22), QByteArray(40, 'x'));
}

TEST(LineHelpersTest, ColumnsPastTheEndReadAsBlanks) {
    const QByteArray shortNote = "13  8";  // five characters: no accidental, marker or annotation
    // Column 0 and every column past the end read as a blank, so a short record can be read as if
    // padded.
    EXPECT_EQ(Column(shortNote, 1), '1');
    EXPECT_EQ(Column(shortNote, 5), '8');
    EXPECT_EQ(Column(shortNote, 6), ' ');
    EXPECT_EQ(Column(shortNote, 7), ' ');
    EXPECT_EQ(Columns(shortNote, 8, 9), "  ");
    EXPECT_EQ(Columns(shortNote, 3, 5), "  8");
    EXPECT_EQ(Column(shortNote, 0), ' ');
    EXPECT_EQ(Columns("", 1, 3), "   ");
    // LineStart gives at most the first n bytes and does not pad a shorter line.
    EXPECT_EQ(LineStart("TEMPO60", 5), "TEMPO");
    EXPECT_EQ(LineStart("FIN", 5), "FIN");
}

TEST(LineHelpersTest, KeywordFormIgnoresCaseAndTrailingBlanks) {
    EXPECT_EQ(UpperTrimmed("REP{"), "REP{");
    EXPECT_EQ(UpperTrimmed("REP{    "), "REP{");
    EXPECT_EQ(UpperTrimmed("rep{  "), "REP{");
    EXPECT_EQ(UpperTrimmed("  all8u"), "  ALL8U");
    // Bytes above 0x7F are not letters for the upper-casing.
    EXPECT_EQ(AsciiUpper("a\xE1z"), "A\xE1Z");
    EXPECT_TRUE(IsBlankLine(""));
    EXPECT_TRUE(IsBlankLine("     "));
    EXPECT_FALSE(IsBlankLine("  L "));
    // The count is left-aligned in a 32-byte field, for example "9" plus 31 blanks.
    EXPECT_EQ(LineCountText(9), QByteArray("9") + QByteArray(31, ' '));
    EXPECT_EQ(LineCountText(2048), QByteArray("2048") + QByteArray(28, ' '));
}

TEST(NumberReadingTest, LenientReading) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"  60", 60},   {"-2", -2},      {"+5", 5},    {"6.5x", 6.5}, {".5", 0.5},
        {"1.2.3", 1.2}, {"abc", 0},      {"", 0},      {"-", 0},      {"60.", 60},
        {"-.5", -0.5},  {"- 5", 0},      {"1 2", 1},   {" 12 ", 12},  {"0.3", 0.3},
        {"60abc", 60},  {"\t5", 0},      {"1e3", 1},   {"-0", 0},     {"  12", 12},
        {"007", 7},     {"+-1", 0},      {".", 0},     {"3/4", 3},    {"9999", 9999},
    };
    for (const auto& c : cases) {
        // Both overloads run on each case so the byte and text readers agree. The table shows
        // leading spaces skipped but not tabs, one optional sign, at most one point, no exponent,
        // a stop at the first other byte, and 0 when nothing is read.
        EXPECT_EQ(ReadLenientNumber(QByteArrayView(c.text)), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ReadLenientNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    }
    EXPECT_FALSE(std::signbit(ReadLenientNumber("-0")));
    // A huge run of digits does not fail.
    EXPECT_GT(ReadLenientNumber(QByteArray(400, '9')), 1e300);
    EXPECT_LT(ReadLenientNumber("-" + QByteArray(400, '9')), -1e300);
    EXPECT_EQ(ReadLenientNumber("0." + QByteArray(400, '0') + "1"), 0.0);
}

TEST(NumberReadingTest, RoundingHalvesToEven) {
    const struct {
        double value;
        int rounded;
    } cases[] = {
        {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},  {1.5, 2},
        {2.4, 2},   {2.6, 3},   {-2.6, -3}, {60.0, 60}, {0.49999999999999994, 0},
        {-0.5, 0},  {320.5, 320}, {1e300, 2147483647}, {-1e300, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; values beyond int clamp
        // to its largest and smallest.
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
    }
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    // ToInt16Field rounds the same way, then clamps to -32768..32767.
    EXPECT_EQ(ToInt16Field(2.5), 2);
    EXPECT_EQ(ToInt16Field(-2.5), -2);
    EXPECT_EQ(ToInt16Field(32767.4), 32767);
    EXPECT_EQ(ToInt16Field(1e9), 32767);
    EXPECT_EQ(ToInt16Field(-1e9), -32768);
}
