/*
 * Tests the recent-files list. UpdateRecentList puts the opened path first and ends the list with
 * a single "--Back--" entry. DecodeRecentList splits stored bytes into lines under a line limit.
 * RecordRecentFile reads the list file, updates it and writes it back as CRLF lines. Reading takes
 * only 26 lines, so a written list of 27 paths loses its oldest one on the next open.
 */
#include <gtest/gtest.h>

#include "app/recent_files.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

// Builds count paths named "/scores/sN.zel", numbered from first; Paths(1, 2) gives s1 and s2.
QStringList Paths(int first, int count) {
    QStringList out;
    for (int i = first; i < first + count; ++i) {
        out << QStringLiteral("/scores/s%1.zel").arg(i);
    }
    return out;
}

TEST(RecentFilesTest, UpdateMovesTheOpenedPathFirstAndKeepsTheOthersInOrder) {
    struct Case {
        const char* name;
        QStringList entries;
        QString opened;
        QStringList expected;
    };
    // A path already in the list is moved, not repeated, and matching is exact, so "/A.zel" stays
    // beside "/a.zel". Blank entries are dropped, and "--Back--", trimmed or added, ends the list.
    const Case cases[] = {
        {"new path", {"/a.zel", "/b.zel", "--Back--"}, "/c.zel", {"/c.zel", "/a.zel", "/b.zel", "--Back--"}},
        {"third moves up", {"/a.zel", "/b.zel", "/c.zel", "--Back--"}, "/c.zel",
         {"/c.zel", "/a.zel", "/b.zel", "--Back--"}},
        {"blank entries and a padded back entry dropped", {"", "   ", "/a.zel", "  --Back--  "}, "/b.zel",
         {"/b.zel", "/a.zel", "--Back--"}},
        {"a duplicate differing in case kept", {"/A.zel", "--Back--"}, "/a.zel", {"/a.zel", "/A.zel", "--Back--"}},
        {"a list without its back entry gets one", {"/a.zel"}, "/b.zel", {"/b.zel", "/a.zel", "--Back--"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateRecentList(c.entries, c.opened), c.expected) << c.name;
    }
}

TEST(RecentFilesTest, DecodeReadsEveryLineEndAndStopsAfterTheLimit) {
    const QStringList abc{"a", "b", "c"};
    // CRLF, LF and a lone CR all end a line. A final line end adds no empty entry, but an empty
    // line in between is kept.
    EXPECT_EQ(DecodeRecentList("a\r\nb\r\nc\r\n"), abc);
    EXPECT_EQ(DecodeRecentList("a\nb\nc"), abc);
    EXPECT_EQ(DecodeRecentList("a\rb\rc\r"), abc);
    EXPECT_EQ(DecodeRecentList("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(DecodeRecentList(""), QStringList());
    // The second argument caps how many lines are returned.
    EXPECT_EQ(DecodeRecentList("a\r\nb\r\nc\r\n", 2), (QStringList{"a", "b"}));
}

TEST(RecentFilesTest, DecodeTakesUtf8WhenValidElseWindows1256) {
    // "/موسیقی/a.zel" with the Farsi yeh, which only UTF-8 carries as such.
    const QString persian = QString::fromUtf8("/\u0645\u0648\u0633\u06CC\u0642\u06CC/a.zel");
    // Bytes that are valid UTF-8 are read as UTF-8; other bytes are read as Windows-1256.
    EXPECT_EQ(DecodeRecentList(persian.toUtf8() + "\r\n"), QStringList{persian});
    // An older list in Windows-1256: "/سلام.zel".
    EXPECT_EQ(DecodeRecentList("/\xD3\xE1\xC7\xE3.zel\r\n"), QStringList{QString::fromUtf8("/سلام.zel")});
}

class RecentFilesFileTest : public test::PlatformTest {};

TEST_F(RecentFilesFileTest, FirstOpenCreatesTheListWithOnePathAndNoBackEntry) {
    const QString list = WorkPath("RecentList.TXT");
    EXPECT_EQ(RecentFilesPath(), list);
    // A missing list file reads as no value, not as an empty list.
    EXPECT_FALSE(ReadRecentFiles(list).has_value());
    ASSERT_TRUE(RecordRecentFile(list, "/scores/a.zel"));
    EXPECT_EQ(test::ReadFileBytes(list), "/scores/a.zel\r\n");
    ASSERT_TRUE(RecordRecentFile(list, "/scores/b.zel"));
    // The first record writes the path alone; the back entry appears once the list holds two
    // paths.
    EXPECT_EQ(test::ReadFileBytes(list), "/scores/b.zel\r\n/scores/a.zel\r\n--Back--\r\n");
}

TEST_F(RecentFilesFileTest, ListIsCutBackToTwentySevenPaths) {
    const QString list = WorkPath("RecentList.TXT");
    ASSERT_TRUE(WriteRecentFiles(list, Paths(1, 26) << "--Back--"));
    // 26 paths and the new one.
    ASSERT_TRUE(RecordRecentFile(list, "/scores/new.zel"));
    // With a limit of 100 every written line shows: the new path, the 26 older ones and the back
    // entry, 28 lines.
    QStringList written = DecodeRecentList(test::ReadFileBytes(list), 100);
    EXPECT_EQ(written, QStringList{"/scores/new.zel"} + Paths(1, 26) << "--Back--");
    // Only 26 lines are read back, so the next open drops the oldest path.
    EXPECT_EQ(*ReadRecentFiles(list), QStringList{"/scores/new.zel"} + Paths(1, 25));
    // Updating the 26 lines read back drops s26, so the file again holds 27 paths and the back
    // entry.
    ASSERT_TRUE(RecordRecentFile(list, "/scores/newer.zel"));
    written = DecodeRecentList(test::ReadFileBytes(list), 100);
    EXPECT_EQ(written, (QStringList{"/scores/newer.zel", "/scores/new.zel"} + Paths(1, 25)) << "--Back--");
}

TEST_F(RecentFilesFileTest, NameWindows1256CannotHoldSurvivesTheList) {
    const QString list = WorkPath("RecentList.TXT");
    const QString name = QString::fromUtf8("/home/u/Tëmple 曲 \u0645\u0648\u0633\u06CC\u0642\u06CC.zel");
    // The name holds letters Windows-1256 cannot, such as 曲, so it comes back whole only because
    // it is written and read as UTF-8.
    ASSERT_TRUE(RecordRecentFile(list, name));
    ASSERT_TRUE(RecordRecentFile(list, "/scores/b.zel"));
    EXPECT_EQ(*ReadRecentFiles(list), (QStringList{"/scores/b.zel", name, "--Back--"}));
}

}  // namespace
}  // namespace nuvelo
