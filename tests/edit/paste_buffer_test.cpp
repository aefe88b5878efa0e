/*
 * Tests the paste buffer. CopySelectionToPasteFile writes a selection of score lines to Paste.tmp
 * in the work folder and puts a marker text on the clipboard, and ParsePasteFile and ReadPasteFile
 * turn such a file back into lines. The file's first line holds the line count between blanks,
 * then each line follows in double quotes, and every line ends with CR LF. The tests check the
 * exact bytes, the round trip, and that a failed write leaves the clipboard untouched.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "edit/paste_buffer.h"
#include "platform/clipboard.h"
#include "score/score_document.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

class PasteBufferTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        for (int i = 4; i <= 20; ++i) {
            doc.ScoreLines[i] = "03  8    ";
        }
        doc.ScoreLineCount = 20;
    }

    QByteArray Buffer() const { return test::ReadFileBytes(WorkPath("Paste.tmp")); }

    ScoreDocument doc;
    MemoryClipboard clipboard;
};

TEST_F(PasteBufferTest, OneLineSelectionWritesTheCountAndOneQuotedLine) {
    doc.ScoreLines[7] = "13  4 ";
    ASSERT_TRUE(CopySelectionToPasteFile(doc, 7, 7, clipboard));
    EXPECT_EQ(Buffer(), QByteArray(" 1 \r\n\"13  4 \"\r\n"));
    EXPECT_EQ(clipboard.Text(), "Zel5 Paste Data");
}

TEST_F(PasteBufferTest, ASecondShorterCopyReplacesTheWholeBuffer) {
    doc.ScoreLines[5] = "L-a";
    doc.ScoreLines[6] = "L-b";
    doc.ScoreLines[7] = "L-c";
    ASSERT_TRUE(CopySelectionToPasteFile(doc, 5, 7, clipboard));
    // The second copy is shorter than the first, so any leftover bytes of the first would show in
    // the buffer.
    ASSERT_TRUE(CopySelectionToPasteFile(doc, 6, 6, clipboard));
    EXPECT_EQ(Buffer(), QByteArray(" 1 \r\n\"L-b\"\r\n"));
}

TEST_F(PasteBufferTest, AReversedSelectionIsWrittenInAscendingOrder) {
    doc.ScoreLines[5] = "L-a";
    doc.ScoreLines[6] = "L-b";
    ASSERT_TRUE(CopySelectionToPasteFile(doc, 6, 5, clipboard));
    EXPECT_EQ(Buffer(), QByteArray(" 2 \r\n\"L-a\"\r\n\"L-b\"\r\n"));
}

TEST_F(PasteBufferTest, LinesComeBackByteForByte) {
    const QList<QByteArray> lines = {
        "03  8    " + QByteArray(23, ' '),                    // trailing blanks to 32
        "L-one, two,, three",                                  // commas
        "L-\xc8\xd1\xc7\xed \xc7\xd3\xca\xc7\xcf",             // Persian in Windows-1256
        "L-\"x",                                               // a lone double quote
        "L-\"quoted\"",                                        // quotes at both ends of the text
        "",                                                    // an empty line
        "\"",                                                  // nothing but a quote
    };
    for (int i = 0; i < lines.size(); ++i) {
        doc.ScoreLines[5 + i] = lines[i];
    }
    ASSERT_TRUE(CopySelectionToPasteFile(doc, 5, 5 + int(lines.size()) - 1, clipboard));
    // The reader gives the lines back exactly, including the quotes inside them and bytes beyond
    // ASCII.
    const std::optional<QList<QByteArray>> back = ReadPasteFile(WorkPath("Paste.tmp"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, lines);
}

TEST_F(PasteBufferTest, ReaderTakesOtherLineEndsAndBlanksAroundTheCount) {
    EXPECT_EQ(ParsePasteFile("2\n\"a\"\n\"b\""), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(ParsePasteFile("  2   \r\"a\"\r\"b\"\r"), (QList<QByteArray>{"a", "b"}));
    // A count of 1 reads one line and ignores the rest; a count that is not an integer, fewer
    // lines than the count and a quote left open all give nullopt.
    EXPECT_EQ(ParsePasteFile(" 1 \r\n\"a\"\r\n\"ignored\"\r\n"), (QList<QByteArray>{"a"}));
    EXPECT_FALSE(ParsePasteFile(" 1.5 \r\n\"a\"\r\n\"b\"\r\n").has_value());
    EXPECT_FALSE(ParsePasteFile(" 2 \r\n\"a\"\r\n").has_value());
    EXPECT_FALSE(ParsePasteFile(" 1 \r\n\"a\r\n").has_value());
}

TEST_F(PasteBufferTest, AnUnwritableBufferIsNotAnnounced) {
    clipboard.SetText("what the user copied");
    const QString blocked = TempPath("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + "/Paste.tmp"));  // a folder where the file should go
    EXPECT_FALSE(CopySelectionToPasteFile(doc, 5, 6, clipboard, blocked + "/Paste.tmp"));
    EXPECT_EQ(clipboard.Text(), "what the user copied");

    // The write check runs only when the folder really refuses a new file, since a process may
    // hold rights that override the permissions; the permissions are restored afterwards.
    QFile::setPermissions(TempPath(""), QFile::ReadOwner | QFile::ExeOwner);
    const bool readOnly = !QFile(TempPath("probe")).open(QIODevice::WriteOnly);
    if (readOnly) {
        EXPECT_FALSE(CopySelectionToPasteFile(doc, 5, 6, clipboard, TempPath("Paste.tmp")));
        EXPECT_EQ(clipboard.Text(), "what the user copied");
    }
    QFile::setPermissions(TempPath(""), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(PasteBufferTest, AFailedWriteKeepsTheEarlierBufferWhole) {
    doc.ScoreLines[5] = "L-kept";
    ASSERT_TRUE(CopySelectionToPasteFile(doc, 5, 5, clipboard, WorkPath("Paste.tmp")));
    QFile::setPermissions(WorkPath(""), QFile::ReadOwner | QFile::ExeOwner);
    const bool readOnly = !QFile(WorkPath("probe")).open(QIODevice::WriteOnly);
    // Clearing first shows that the failed copy sets no clipboard text, and the buffer afterwards
    // still holds the earlier one-line copy.
    clipboard.Clear();
    if (readOnly) {
        EXPECT_FALSE(CopySelectionToPasteFile(doc, 6, 9, clipboard));
        EXPECT_TRUE(clipboard.Text().isEmpty());
    }
    QFile::setPermissions(WorkPath(""), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Buffer(), QByteArray(" 1 \r\n\"L-kept\"\r\n"));
}

}  // namespace
}  // namespace nuvelo
