// The fixed tables start-up fills: chord names, help sentences, tooltips and
// the key-grid numbers.
#include <QString>
#include <gtest/gtest.h>

#include "score/startup_tables.h"
#include "platform/cp1256.h"

namespace nuvelo {
namespace {

// Builds the array from the view's exact length, so a raw table entry is compared byte for byte
// rather than through a QString conversion.
QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

TEST(StartupTablesTest, ChordNamesHaveAnEmptyIndexZeroAndBlankFirstRoots) {
    // The root table holds two runs of twelve spellings, each led by one blank: index 1 is blank
    // and 2..13 use sharps (3 is C#), index 14 is blank and 15..26 use flats (16 is Db), which
    // with the empty index 0 makes 27.
    ASSERT_EQ(ChordRootNames.size(), 27u);
    ASSERT_EQ(ChordTypeNames.size(), 14u);
    EXPECT_EQ(ChordRootName(0), "");
    EXPECT_EQ(ChordTypeName(0), "");
    EXPECT_EQ(ChordRootName(1), " ");
    EXPECT_EQ(ChordRootName(14), " ");
    const std::pair<int, const char*> roots[] = {{2, "C"},  {3, "C#"},  {13, "B"}, {15, "C"},
                                                 {16, "Db"}, {21, "Gb"}, {25, "Bb"}, {26, "B"}};
    for (const auto& [index, name] : roots) {
        EXPECT_EQ(ChordRootName(index), name) << index;
    }
    // Type names start at index 1, and index 0 is the empty no-type entry, giving 14 in all.
    const std::pair<int, const char*> types[] = {{1, "M"}, {2, "m"}, {5, "sus2"}, {12, "m(maj7)"}, {13, "dim7"}};
    for (const auto& [index, name] : types) {
        EXPECT_EQ(ChordTypeName(index), name) << index;
    }
    // A chord code past the tables reads as no name.
    EXPECT_EQ(ChordRootName(27), "");
    EXPECT_EQ(ChordRootName(-1), "");
    EXPECT_EQ(ChordTypeName(14), "");
}

TEST(StartupTablesTest, KeyGridNumbersAreQuarterTonesAroundTheNaturals) {
    // Natural values sit four apart, except between the third and fourth steps, which are two
    // apart.
    const int naturals[] = {2, 6, 10, 12, 16, 20, 24};
    for (int step = 1; step <= 7; ++step) {
        // Each of the seven steps owns five consecutive boxes, flat through sharp, so box = 5 ×
        // (step − 1) + offset. For step 3, box 14 gives 10 + 2 = 12, the same value as step 4's
        // natural at box 17, so different boxes can share a number.
        const int box = 5 * (step - 1);
        const int natural = naturals[step - 1];
        EXPECT_EQ(DastgahQuarterTone(box + 0), natural - 2) << step;  // flat
        EXPECT_EQ(DastgahQuarterTone(box + 1), natural - 1) << step;  // koron
        EXPECT_EQ(DastgahQuarterTone(box + 2), natural) << step;
        EXPECT_EQ(DastgahQuarterTone(box + 3), natural + 1) << step;  // sori
        EXPECT_EQ(DastgahQuarterTone(box + 4), natural + 2) << step;  // sharp
    }
    // Box 35 is the first past the 7 × 5 grid, and out-of-range boxes give −1.
    EXPECT_EQ(DastgahQuarterTone(35), -1);
    EXPECT_EQ(DastgahQuarterTone(-1), -1);
}

TEST(StartupTablesTest, HelpSentencesAreEightyOneWithFiveEmpty) {
    ASSERT_EQ(PaletteHelpText.size(), 81u);
    for (int i = 0; i <= 80; ++i) {
        // Entries 73..77 must be empty, and every other entry must hold non-blank text after
        // trimming.
        if (i >= 73 && i <= 77) {
            EXPECT_TRUE(PaletteHelpEntry(i).isEmpty()) << i;
        } else {
            EXPECT_FALSE(PaletteHelpEntry(i).trimmed().isEmpty()) << i;
        }
    }
    // Index 81 is one past the 81-entry table and, like −1, reads as empty.
    EXPECT_TRUE(PaletteHelpEntry(81).isEmpty());
    EXPECT_TRUE(PaletteHelpEntry(-1).isEmpty());
}

TEST(StartupTablesTest, DurationSentencesStartWithTheirBlanks) {
    // Expected leading blanks for entries 0..11 in order. Entry 0 has 8 and entry 2 has 16, the
    // same blanks spelled out in the exact-text cases below.
    const int blanks[] = {8, 24, 16, 18, 9, 22, 12, 23, 13, 22, 12, 22};
    for (int i = 0; i < 12; ++i) {
        const QByteArray entry = PaletteHelpEntry(i);
        int leading = 0;
        while (leading < entry.size() && entry[leading] == ' ') {
            ++leading;
        }
        EXPECT_EQ(leading, blanks[i]) << i;
    }
}

// Spelled here in Unicode as a Persian reader types them; the table holds
// Windows-1256 bytes.
TEST(StartupTablesTest, HelpSentencesHoldTheirExactTexts) {
    const std::pair<int, const char*> cases[] = {
        {0, "        براي وارد کردن سکوت با هر مقدار کشش"},  // 8 blanks, then the rest
        {2, "                براي وارد کردن کشش  سه لاچنگ"},  // two blanks inside
        {21, "علامت ولتاي اول"},
        {32, "اجراي مردانت با نت بعدي "},  // a trailing blank
        {56, " ـ(مضراب چپ) مورد استفاده در مضراب گذاري "},  // blanks at both ends
        {61, "خواهد شد Do نت قرمز نت"},  // Latin inside
        {17, "معادلِ گرفتن کليد شيفت، و زدن علامت هاي عَرَضي بوده و علامت انتخاب شده را، از اين  ميزان به بعد گذاشته و يا آن را برمي دارد"},  // two blanks where its pieces meet
        {80, "اضافه نمودن نت هاي کپي شده به محل نت قرمز رنگ"},
    };
    // Each text is checked both ways: the stored bytes against its encoding, and the decoded
    // display text against the Unicode form.
    for (const auto& [index, text] : cases) {
        EXPECT_EQ(PaletteHelpEntry(index), EncodeCp1256(QString::fromUtf8(text))) << index;
        EXPECT_EQ(PaletteHelpDisplayText(index), QString::fromUtf8(text)) << index;
    }
}

TEST(StartupTablesTest, AccidentalSentencesBreakTheLineAfterTheirFirstSentence) {
    const QString sharp = QString::fromUtf8(
        "ابتدا يک نت انتخاب کنيد، سپس با زدن اين کليد "
        "نت انتخاب شده در اين ميزان ديِز مي شود"
        "\r\n"
        " با همراه گرفتن کليد شيفت نت انتخاب شده از اين ميزان به بعد ديِز مي شود"
        " و با همراه گرفتن کليد کنترل نت انتخاب شده در سر کليد ديِز مي گردد");
    // Entry 12 is checked in full. The loop then allows a line break only in entries 12..16,
    // exactly one each, and only as a CR LF pair with no lone CR or LF.
    EXPECT_EQ(PaletteHelpEntry(12), EncodeCp1256(sharp));
    for (int i = 0; i <= 80; ++i) {
        const QByteArray entry = PaletteHelpEntry(i);
        EXPECT_EQ(entry.count("\r\n"), i >= 12 && i <= 16 ? 1 : 0) << i;
        EXPECT_EQ(entry.count('\r'), entry.count("\r\n")) << i;
        EXPECT_EQ(entry.count('\n'), entry.count("\r\n")) << i;
    }
    // All five open alike, and break right after the first sentence.
    const QByteArray opening = EncodeCp1256(QString::fromUtf8("ابتدا يک نت انتخاب کنيد، سپس با زدن اين کليد "));
    const QByteArray firstEnd = EncodeCp1256(QString::fromUtf8(" مي شود"));
    for (int i = 12; i <= 16; ++i) {
        const QByteArray entry = PaletteHelpEntry(i);
        EXPECT_TRUE(entry.startsWith(opening)) << i;
        // The text before the break must end with the first sentence's closing words, so the break
        // sits right after that sentence.
        EXPECT_TRUE(entry.left(entry.indexOf("\r\n")).endsWith(firstEnd)) << i;
    }
}

TEST(StartupTablesTest, SentencesOfTwoPiecesHoldTwoBlanksWhereTheyMeet) {
    // Each of these entries holds exactly one double blank, at the join, and a second one anywhere
    // would fail the count.
    for (int i : {17, 30, 31}) {
        EXPECT_EQ(PaletteHelpEntry(i).count("  "), 1) << i;
    }
}

TEST(StartupTablesTest, EverySentenceSurvivesTheCodePageBothWays) {
    for (int i = 0; i <= 80; ++i) {
        const QByteArray entry = PaletteHelpEntry(i);
        const QString shown = DecodeCp1256(entry);
        // Decoding and then encoding must give back the stored bytes for all 81 entries, the empty
        // ones included.
        EXPECT_EQ(EncodeCp1256(shown), entry) << i;
        // Arabic yeh and keheh as stored; a Farsi yeh would not come back.
        EXPECT_FALSE(shown.contains(QChar(0x06CC))) << i;
        EXPECT_FALSE(shown.contains('?')) << i;
    }
}

TEST(StartupTablesTest, OverlaysTakeTheButtonsToolTipsExceptTheSteps) {
    ASSERT_EQ(MarkImageToolTips.size(), 73u);
    const std::pair<int, const char*> buttons[] = {
        {0, "`"},   {1, "~"},         {3, "@"},        {11, ")"},
        {12, "d , Shift + d , Ctrl + d"}, {16, "n , Shift + n , Ctrl + n"},
        {17, "a"},  {18, "F6"},       {23, "F1"},      {29, "F12"},
        {30, "Ctrl + F7"}, {36, "Ctrl + F6"}, {37, "Ctrl + F8"}, {46, "Ctrl + `"}, {47, "Ctrl + ="},
        {48, "Ctrl + 0"}, {54, "r"}, {57, "c"}, {58, "Enter"}, {59, "Ins"}, {60, "Del"},
        {61, "1"}, {67, "7"}, {68, "Ctrl + X"}, {72, "Ctrl + Y"},
    };
    for (const auto& [index, tip] : buttons) {
        EXPECT_EQ(Bytes(MarkImageToolTips[static_cast<std::size_t>(index)]), tip) << index;
    }
    for (int i = 0; i <= 72; ++i) {
        // The Mir tooltip equals the button's own tip for indexes 0..57 and 68..72. Indexes 58..67
        // are checked separately below.
        if (i <= 57 || i >= 68) {
            EXPECT_EQ(MirToolTip(i), MarkImageToolTips[static_cast<std::size_t>(i)]) << i;
        }
    }
    EXPECT_EQ(Bytes(MirToolTip(58)), "Down Key");
    EXPECT_EQ(Bytes(MirToolTip(59)), "Up Key");
    EXPECT_EQ(Bytes(MirToolTip(60)), "?");
    // Indexes 61..67 give the digits 1..7, for example 61 gives "1" and 67 gives "7".
    for (int i = 61; i <= 67; ++i) {
        EXPECT_EQ(Bytes(MirToolTip(i)), QByteArray::number(i - 60)) << i;
    }
}

}  // namespace
}  // namespace nuvelo
