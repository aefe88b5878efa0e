#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "score/score_file.h"
#include "platform/cp1256.h"
#include "support/unusual_files.h"
#include "support/test_env.h"

using namespace nuvelo;
using nuvelo::test::ReadFileBytes;
using nuvelo::test::WriteFileBytes;

namespace {

// The fixtures folder as this test program was built with it.
QString FixturePath(const QString& name) { return QStringLiteral(NUVELO_TEST_FIXTURES "/") + name; }

// The exact 20-byte first record of a signed file; any other first item makes the parser treat the
// file as an older one.
const QByteArray kSignature = "\"Nuvelo4 ZEL File\"\r\n";

// Appending 32 blanks and then taking the left 32 both pads a short line and cuts a long one.
QByteArray Pad32(const QByteArray& line) { return (line + QByteArray(32, ' ')).left(32); }

// A file of the given items and records, each record ended by `eol`.
QByteArray FileOf(const QByteArray& head, const QList<QByteArray>& records, const QByteArray& eol = "\r\n",
                  bool finalEol = true) {
    QByteArray bytes = head;
    for (qsizetype i = 0; i < records.size(); ++i) {
        bytes += records[i];
        // The end-of-line goes after every record but the last, and after the last only when
        // finalEol is set, so files without a final break can be built.
        if (i + 1 < records.size() || finalEol) {
            bytes += eol;
        }
    }
    return bytes;
}

QByteArray Signed(const QByteArray& title, const QList<QByteArray>& records) {
    return FileOf(kSignature + "\"" + title + "\"\r\n", records);
}

QByteArray Padded(const char* text, int length) {
    QByteArray line(text);
    // Pads up to length but never cuts; the max keeps the blank count from going negative for
    // longer text.
    return line + QByteArray(std::max<qsizetype>(0, length - line.size()), ' ');
}

const QList<QByteArray> kHeader = {"       G  ", "TEMPO 60", "RHYTM4/4"};

QList<QByteArray> HeaderAnd(const QList<QByteArray>& elements) { return kHeader + elements; }

QList<QByteArray> Lines(const ScoreDocument& doc) {
    QList<QByteArray> lines;
    // Slot 0 is the pen line and is skipped; only slots 1 to the count form the score.
    for (int i = 1; i <= doc.ScoreLineCount; ++i) {
        lines.append(doc.ScoreLines[i]);
    }
    return lines;
}

// Root ignores directory permissions, so the read-only folder case could not fail for it.
bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace

TEST(ScoreFileTest, SignedFileLoadsTitleAndLines) {
    // The title spans two records joined by CR LF and keeps its inner and outer blanks; the break
    // comes back below as a single newline.
    const QByteArray title = "  \xDA\xE4\xE6\xC7\xE4  \r\n  Title  ";
    const ScoreLoad load = ParseScoreFile(Signed(title, HeaderAnd({"13  8 C", "LCTOP=10", "04  4"})));
    ASSERT_TRUE(load.Ok());
    EXPECT_FALSE(load.Legacy);
    const ScoreDocument& doc = load.Document;
    EXPECT_EQ(doc.Description, QString::fromUtf8("  عنوان  \n  Title  "));
    EXPECT_EQ(doc.ScoreLineCount, 6);
    EXPECT_EQ(Lines(doc), (QList<QByteArray>{Pad32("       G  "), "TEMPO 60", "RHYTM4/4",
                                              Padded("13  8", 22),      // beam marker cleared
                                              Padded("LCTOP=10", 22),   // column 7 kept
                                              Padded("04  4", 22)}));
    EXPECT_FALSE(doc.ScoreModified);
    // The pen line is the raw last record, not its padded copy.
    EXPECT_EQ(doc.PenLine(), "04  4");  // the last record read
}

TEST(ScoreFileTest, LegacyFileDecodesItsFirstItemAsTheTitle) {
    const ScoreLoad load = ParseScoreFile(ReadFileBytes(FixturePath("score_legacy_iran_system_title.zel")));
    ASSERT_TRUE(load.Ok());
    EXPECT_TRUE(load.Legacy);
    // Display order: the "<" before the Latin run ends up before it in reading order.
    EXPECT_EQ(load.Document.Description, DecodeCp1256("\nAb\xD3\xC8"));
    EXPECT_EQ(load.Document.ScoreLineCount, 6);
    EXPECT_EQ(load.Document.ScoreLines[1], Pad32("       G  "));
    EXPECT_EQ(load.Document.ScoreLines[2], "TEMPO 72");

    // An unquoted first item ends at a comma; the rest of its record is skipped.
    const ScoreLoad comma = ParseScoreFile(FileOf("ab,cd\r\n", kHeader));
    ASSERT_TRUE(comma.Ok());
    EXPECT_EQ(comma.Document.Description, "ab");
    EXPECT_EQ(comma.Document.ScoreLines[1], Pad32("       G  "));
}

TEST(ScoreFileTest, WrongSignatureIsReadAsAnOlderFile) {
    // Without the exact signature the first item is an older file's title and
    // the next record is line 1; here that record is the real title, so line 1
    // of the score is not taken as the key signature (line 2 is no tempo line).
    const QByteArray bytes = FileOf("\"Nuvelo4 zel file\"\r\n\"Title\"\r\n", HeaderAnd({"13  8"}));
    const ScoreLoad load = ParseScoreFile(bytes);
    ASSERT_TRUE(load.Ok());
    EXPECT_TRUE(load.Legacy);
    // The signature text with its wrong letter case becomes the title itself.
    EXPECT_EQ(load.Document.Description, "Nuvelo4 zel file");
    EXPECT_TRUE(load.Document.ScoreLines[1].isEmpty());
}

TEST(ScoreFileTest, AcceptanceAndIndexReuse) {
    const struct {
        const char* name;
        QList<QByteArray> records;
        QList<QByteArray> lines;  // 1..count as loaded
    } cases[] = {
        {"unlisted duration dropped, next record takes its index",
         HeaderAnd({"13  5", "13  8"}),
         {Pad32("       G  "), "TEMPO 60", "RHYTM4/4", Padded("13  8", 22)}},
        {"keywords no reader keeps, and lower case, are dropped",
         HeaderAnd({"FIN", "END", "FSIGN", "GSIGN", "rep{", "REP{", "ALL3K", "REPS}"}),
         {Pad32("       G  "), "TEMPO 60", "RHYTM4/4", Padded("REP{", 22), Padded("ALL3K", 22),
          Padded("REPS}", 22)}},
        {"blank record among the elements is a forced break",
         HeaderAnd({"13  8", "", "    ", "23  8"}),
         {Pad32("       G  "), "TEMPO 60", "RHYTM4/4", Padded("13  8", 22), Padded("L", 22),
          Padded("L", 22), Padded("23  8", 22)}},
        {"blank record at 3 after a tempo line stays blank",
         {"       G  ", "TEMPO 60", "", "13  8"},
         {Pad32("       G  "), "TEMPO 60", "", Padded("13  8", 22)}},
        {"line 2 no tempo line: line 1 is not the key signature",
         {"       G  ", "RHYTM4/4", "03  8", "13  8"},
         {"", "RHYTM4/4", "03  8", Padded("13  8", 22)}},
        {"rests are kept whatever their duration; rhythm spellings",
         HeaderAnd({"0x", "RHITM3/4", "RHYTHM3/4", "RHITHM3/4", "VOL{1", "tempo 90", "TEMPO90"}),
         {Pad32("       G  "), "TEMPO 60", "RHYTM4/4", Padded("0x", 22), Padded("RHITM3/4", 22),
          Padded("RHYTHM3/4", 22), Padded("RHITHM3/4", 22), Padded("VOL{1", 22), Padded("TEMPO90", 22)}},
        {"lower-case header tempo is taken for the key signature but dropped",
         {"       G  ", "tempo 60", "RHYTM4/4"},
         {Pad32("       G  "), "tempo 60", "RHYTM4/4"}},
        {"beam markers cleared, text and command lines keep column 7",
         HeaderAnd({"13  8 C", "23  8 c", "L^Ms=12", "LCTRP=-1"}),
         {Pad32("       G  "), "TEMPO 60", "RHYTM4/4", Padded("13  8", 22), Padded("23  8", 22),
          Padded("L^Ms=12", 22), Padded("LCTRP=-1", 22)}},
    };
    for (const auto& c : cases) {
        // Every case goes through a signed file titled "t", so only the record filtering differs
        // between them.
        const ScoreLoad load = ParseScoreFile(Signed("t", c.records));
        ASSERT_TRUE(load.Ok()) << c.name;
        EXPECT_EQ(Lines(load.Document), c.lines) << c.name;
    }
}

TEST(ScoreFileTest, LineEndsCrLfLfOrCr) {
    const QList<QByteArray> records = HeaderAnd({"13  8", "", "23  8"});
    // Reference parse with CR LF everywhere, including inside the title; every other line-end
    // style must give an identical document.
    const ScoreLoad reference = ParseScoreFile(FileOf(kSignature + "\"a\r\nb\"\r\n", records));
    ASSERT_TRUE(reference.Ok());
    ASSERT_EQ(reference.Document.ScoreLineCount, 6);
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        for (bool finalEol : {true, false}) {
            // The break inside the title uses the same style as the records, so a lone CR or LF
            // inside quotes must also read as one break.
            QByteArray head = "\"Nuvelo4 ZEL File\"" + eol + "\"a" + eol + "b\"" + eol;
            const ScoreLoad load = ParseScoreFile(FileOf(head, records, eol, finalEol));
            ASSERT_TRUE(load.Ok());
            EXPECT_EQ(load.Document, reference.Document)
                << "line end " << eol.toHex().constData() << (finalEol ? " with" : " without") << " final";
        }
    }
}

TEST(ScoreFileTest, MalformedFiles) {
    QList<QByteArray> tooMany = kHeader;
    // 3 header records plus 2046 elements make 2049 lines, one more than the document holds.
    for (int i = 0; i < 2046; ++i) {
        tooMany.append("13  8");
    }
    const struct {
        const char* name;
        QByteArray bytes;
        ScoreLoadStatus status;
    } cases[] = {
        {"empty", "", ScoreLoadStatus::CantOpen},
        {"only blanks", "     ", ScoreLoadStatus::CantOpen},
        {"signature only", kSignature, ScoreLoadStatus::CantOpen},
        {"title without its closing quote", ReadFileBytes(FixturePath("score_title_unclosed_quote.zel")),
         ScoreLoadStatus::CantOpen},
        {"first item without its closing quote", "\"Nuvelo4 ZEL File\r\n", ScoreLoadStatus::CantOpen},
        {"more than 2048 lines", Signed("t", tooMany), ScoreLoadStatus::MemoryFull},
        {"signature and title, no lines", kSignature + "\"t\"\r\n", ScoreLoadStatus::Ok},
        {"binary junk", QByteArray("\x00\xFF\"\x01\r\r\n\x80", 8), ScoreLoadStatus::Ok},
    };
    // An empty, blank-only or signature-only file, or one whose quote never closes, is CantOpen. A
    // title with no lines is Ok, and so are arbitrary binary bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseScoreFile(c.bytes).Status, c.status) << c.name;
    }
}

TEST(ScoreFileTest, Capacity) {
    QList<QByteArray> records = kHeader;
    // 3 + 2045 = 2048 lines, exactly filling the document.
    for (int i = 0; i < 2045; ++i) {
        records.append("13  8");
    }
    const ScoreLoad full = ParseScoreFile(Signed("t", records));
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ(full.Document.ScoreLineCount, 2048);

    // A dropped line past the end does not count.
    const ScoreLoad withFin = ParseScoreFile(Signed("t", records + QList<QByteArray>{"FIN", "END"}));
    // FIN and END are dropped before they need a slot, so the full document still loads.
    ASSERT_TRUE(withFin.Ok());
    EXPECT_EQ(withFin.Document.ScoreLineCount, 2048);

    // REP} is kept, so it would need slot 2049 and the load fails as MemoryFull.
    const ScoreLoad over = ParseScoreFile(Signed("t", records + QList<QByteArray>{"REP}"}));
    EXPECT_EQ(over.Status, ScoreLoadStatus::MemoryFull);
}

// A load parsed into again and again reads each time as a fresh parse of the
// same bytes: no line, title or flag of an earlier file is left behind.
TEST(ScoreFileTest, AReusedLoadReadsAsAFreshOne) {
    QList<QByteArray> full = kHeader;
    for (int i = 0; i < 2045; ++i) {
        full.append("13  8");
    }
    // The files mix a full score, an overflow, a record dropped after taking an index, a cleared
    // key signature and a short file, so state from one could leak into the next.
    const QList<QByteArray> files[] = {
        full,
        full + QList<QByteArray>{"REP}"},        // too many lines
        HeaderAnd({"13  8", "23  8", "13  5"}),  // the last record dropped, after borrowing an index
        {"       G  ", "RHYTM4/4", "03  8"},
        HeaderAnd({"13  8"}),
    };
    ScoreLoad reused;
    // A document copied out of the load, as the window takes it: the next
    // parse into the load must not write through to it.
    ScoreDocument taken;
    ScoreDocument takenAsParsed;
    for (const QList<QByteArray>& records : files) {
        // Each score is tried in four forms. It is read signed with a two-line title, and with the
        // 20-byte signature cut off so it reads as an older file with an empty title. The last two
        // forms are an unclosed quote and empty bytes.
        for (const QByteArray& bytes : {Signed("t\nu", records), Signed("", records).mid(20),
                                        QByteArray("\"no end"), QByteArray()}) {
            ParseScoreFile(bytes, reused);
            // The copy taken from an earlier load must still equal what a fresh parse gave then,
            // so parsing into the same load may not share storage with that copy.
            EXPECT_TRUE(taken == takenAsParsed) << records.size();
            const ScoreLoad fresh = ParseScoreFile(bytes);
            EXPECT_EQ(reused.Status, fresh.Status) << records.size();
            EXPECT_EQ(reused.Legacy, fresh.Legacy) << records.size();
            if (fresh.Ok()) {
                // Documents are compared only when the parse succeeded; on failure the statuses
                // and legacy flags must still match.
                EXPECT_TRUE(reused.Document == fresh.Document) << records.size();
                taken = reused.Document;
                takenAsParsed = fresh.Document;
            }
        }
    }
}

TEST(ScoreFileTest, HeaderTempos) {
    const struct {
        const char* line2;
        double play;  // PlayTempo and ShownTempo
        double file;
        int bar;  // 0: the speed bar is left alone
    } cases[] = {
        {"TEMPO-2", -2, -2, 0},      {"TEMPO 60", 60, 60, 60},   {"TEMPO 20", 20, 20, 0},
        {"TEMPO  120", 12, 12, 0},   {"TEMPO60.5", 60, 60.5, 60}, {"TEMPO 400", 320, 400, 320},
        {"TEMPO-500", 320, 500, 320}, {"tempo-60", 60, 60, 60},   {"TEMPO", 0, 0, 0},
        {"TEMPO-5", 5, 5, 0},        {"TEMPO 21", 21, 21, 21},    {"TEMPO20.6", 21, 20.6, 21},
    };
    // From the table: "TEMPO  120" reads as 12, and "TEMPO60.5" plays at 60 under half-to-even
    // while FileTempo keeps 60.5. 400 and -500 play at 320 and set the bar to 320. "TEMPO-5" and
    // "tempo-60" lose their sign while "TEMPO-2" keeps it. 20 leaves the bar alone while 21 sets
    // it.
    for (const auto& c : cases) {
        ScoreDocument doc;
        doc.ScoreLines[2] = c.line2;
        const std::optional<HeaderTempo> tempo = ReadHeaderTempo(doc);
        ASSERT_TRUE(tempo) << c.line2;
        EXPECT_EQ(tempo->PlayTempo, c.play) << c.line2;
        EXPECT_EQ(tempo->ShownTempo, c.play) << c.line2;
        EXPECT_EQ(tempo->FileTempo, c.file) << c.line2;
        EXPECT_EQ(tempo->SpeedBarValue.value_or(0), c.bar) << c.line2;
    }
    ScoreDocument noTempo;
    noTempo.ScoreLines[2] = "RHYTM4/4";
    EXPECT_FALSE(ReadHeaderTempo(noTempo));

    // A header tempo out of the bar's range does not fail the load.
    const ScoreLoad load = ParseScoreFile(Signed("t", {"       G  ", "TEMPO 400", "RHYTM4/4"}));
    ASSERT_TRUE(load.Ok());
    // The loaded line keeps the file's 400; only the speed bar value is clamped to 320.
    EXPECT_EQ(ReadHeaderTempo(load.Document)->SpeedBarValue, 320);
}

TEST(ScoreFileTest, RoundTripIsByteIdentical) {
    // 3 header lines and 2045 elements give a full 2048-line score, alternating two record kinds.
    QList<QByteArray> fullScore = {Pad32("       G  "), Pad32("TEMPO60"), Pad32("RHYTM4/4")};
    for (int i = 0; i < 2045; ++i) {
        fullScore.append(Pad32(i % 2 ? "13  8" : "L^Ms=1"));
    }
    const QByteArray persianTitle = "            \xDA\xE4\xE6\xC7\xE4               \r\n"
                                    "               Title                 \r\n";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"fixture with Persian title and mixed lines",
         ReadFileBytes(FixturePath("score_signed_persian_title.zel"))},
        {"no lines", kSignature + "\"\"\r\n"},
        {"header only", FileOf(kSignature + "\"x\"\r\n", {Pad32("       G  "), Pad32("TEMPO 60"), Pad32("RHYTM4/4")})},
        {"Persian title, every accidental and annotation",
         FileOf(kSignature + "\"" + persianTitle + "\"\r\n",
                {Pad32("BKSD N F"), Pad32("TEMPO-2"), Pad32("RHITM6/8"), Pad32("13  8D  1Z"),
                 Pad32("64 16K  TIAB"), Pad32("L>\xE3\xE6\xD3\xED\xDF\xED \xC7\xD3\xCA"), Pad32("LCFon=B Nazanin"),
                 Pad32("ALL8U"), Pad32("0 48"), Pad32("72 -1S  M ")})},
        {"full score", FileOf(kSignature + "\"full\"\r\n", fullScore)},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
        const ScoreLoad load = ParseScoreFile(c.bytes);
        ASSERT_TRUE(load.Ok()) << c.name;
        // Every record is already 32 bytes wide, so writing back must reproduce the input exactly,
        // title breaks included.
        EXPECT_EQ(SerializeScore(load.Document), c.bytes) << c.name;
    }
}

TEST(ScoreFileTest, WriterCutsPadsAndKeepsRecordsWhole) {
    ScoreDocument doc;
    doc.Description = QString::fromUtf8("عنوان\nTitle");
    doc.ScoreLines[0] = "pen line, never written";
    doc.ScoreLines[1] = "       G  ";
    doc.ScoreLines[2] = "TEMPO60";
    doc.ScoreLines[3] = "RHYTM4/4";
    // Forty bytes, so the writer has to cut at 32 while the document keeps all of them.
    doc.ScoreLines[4] = QByteArray("13  8  1Z") + QByteArray(31, 'x');
    doc.ScoreLines[5] = "04  4";
    // CR and LF inside a line would split its record; the writer turns each into a blank.
    doc.ScoreLines[6] = "Lv\rsplit\nme";
    // Slot 0 and slots above the count lie outside the score and must not be written.
    doc.ScoreLines[7] = "above the count, never written";
    doc.ScoreLineCount = 6;

    const QByteArray bytes = SerializeScore(doc);
    // Splitting on LF leaves the CR at the end of each record and an empty piece after the final
    // CR LF.
    const QList<QByteArray> records = bytes.split('\n');
    ASSERT_EQ(records.size(), 2 + 1 + 6 + 1);  // signature, two-line title, lines, after the last CR LF
    EXPECT_EQ(records[0], "\"Nuvelo4 ZEL File\"\r");
    EXPECT_EQ(records[1], "\"\xDA\xE4\xE6\xC7\xE4\r");
    EXPECT_EQ(records[2], "Title\"\r");
    // Each line record is 32 bytes plus its CR.
    for (int i = 3; i < 9; ++i) {
        EXPECT_EQ(records[i].size(), 33) << i;
    }
    EXPECT_EQ(records[6], "13  8  1Z" + QByteArray(23, 'x') + "\r");
    EXPECT_EQ(records[8], Pad32("Lv split me") + "\r");
    EXPECT_TRUE(records[9].isEmpty());
    EXPECT_FALSE(bytes.contains("never written"));

    const ScoreLoad back = ParseScoreFile(bytes);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Document.Description, doc.Description);
    EXPECT_EQ(back.Document.ScoreLineCount, 6);
    // Read back, the cut line keeps only its first 32 bytes, and "04  4" returns 32 wide because
    // it was written padded.
    EXPECT_EQ(back.Document.ScoreLines[4], "13  8  1Z" + QByteArray(23, 'x'));
    EXPECT_EQ(back.Document.ScoreLines[5], Pad32("04  4"));
    // The document in memory is not cut by saving.
    EXPECT_EQ(doc.ScoreLines[4].size(), 40);
}

TEST(ScoreFileTest, DoubleQuoteInTitleDoesNotCorruptTheFile) {
    ScoreDocument doc;
    doc.Description = "Say \"hi\"\nsecond line \"";
    doc.ScoreLines[1] = "       G  ";
    doc.ScoreLines[2] = "TEMPO 60";
    doc.ScoreLines[3] = "RHYTM4/4";
    doc.ScoreLines[4] = "13  8";
    doc.ScoreLineCount = 4;

    const QByteArray bytes = SerializeScore(doc);
    // Each quote in the title is written as a different single byte, so the only quotes left are
    // the two that enclose the title.
    EXPECT_TRUE(bytes.contains("\"Say \x94hi\x94\r\nsecond line \x94\"\r\n"));
    const ScoreLoad back = ParseScoreFile(bytes);
    ASSERT_TRUE(back.Ok());
    // On reading back, that byte becomes the character shown here, not a quote.
    EXPECT_EQ(back.Document.Description, QString::fromUtf8("Say ”hi”\nsecond line ”"));
    EXPECT_EQ(Lines(back.Document),
              (QList<QByteArray>{Pad32("       G  "), Pad32("TEMPO 60"), Pad32("RHYTM4/4"), Pad32("13  8")}));
    // The title in memory keeps its quotes.
    EXPECT_EQ(doc.Description, "Say \"hi\"\nsecond line \"");
}

TEST(ScoreFileTest, ImportedFileWithShortLines) {
    const ScoreLoad load = ParseScoreFile(ReadFileBytes(FixturePath("score_unpadded_import_lines.zel")));
    ASSERT_TRUE(load.Ok());
    EXPECT_EQ(load.Document.Description, "Imported track");
    EXPECT_EQ(load.Document.ScoreLineCount, 10);
    EXPECT_EQ(load.Document.ScoreLines[1], Pad32("       G   "));
    for (int i = 4; i <= 10; ++i) {
        EXPECT_EQ(load.Document.ScoreLines[i].size(), 22) << i;
    }
    EXPECT_EQ(load.Document.ScoreLines[10], Padded("44  2S", 22));
}

class ScoreFileIoTest : public nuvelo::test::PlatformTest {};

TEST_F(ScoreFileIoTest, LoadSetsTheFileNameAndTrimsTrailingBlanksToOpen) {
    const QString path = TempPath("song.zel");
    ASSERT_TRUE(WriteFileBytes(path, Signed("t", kHeader)));
    // Trailing blanks are trimmed only to open the file; the stored name keeps them.
    const ScoreLoad load = LoadScoreFile(path + "  ");
    ASSERT_TRUE(load.Ok());
    EXPECT_EQ(load.Document.ScoreFileName, path + "  ");
    EXPECT_FALSE(load.Document.ScoreModified);
    EXPECT_TRUE(load.Message.isEmpty());
}

TEST_F(ScoreFileIoTest, UnreadableFilesFailWithTheirMessage) {
    const QString missing = TempPath("missing.zel");
    const QString folder = TempPath("folder.zel");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString huge = TempPath("huge.zel");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write(kSignature));
        // Resizing past MaxScoreFileBytes makes the file too large to load without writing real
        // data.
        ASSERT_TRUE(f.resize(MaxScoreFileBytes + 1));  // sparse: nothing real is written
    }
    const QString truncated = TempPath("truncated.zel");
    ASSERT_TRUE(WriteFileBytes(truncated, kSignature));
    // A missing path, a folder, an oversized file and a signature-only file all fail the same way,
    // with the path in the message.
    for (const QString& path : {missing, folder, huge, truncated}) {
        const ScoreLoad load = LoadScoreFile(path);
        EXPECT_EQ(load.Status, ScoreLoadStatus::CantOpen) << path.toStdString();
        EXPECT_EQ(load.Message, "Can't open File\n" + path);
    }

    QList<QByteArray> tooMany = kHeader;
    for (int i = 0; i < 2046; ++i) {
        tooMany.append("13  8");
    }
    const QString big = TempPath("big.zel");
    ASSERT_TRUE(WriteFileBytes(big, Signed("t", tooMany)));
    // Too many lines gives its own message instead of the open failure.
    EXPECT_EQ(LoadScoreFile(big).Message, "Memory full!");

    // An empty path is NoPath and carries no message.
    const ScoreLoad none = LoadScoreFile("");
    EXPECT_EQ(none.Status, ScoreLoadStatus::NoPath);
    EXPECT_TRUE(none.Message.isEmpty());
}

TEST_F(ScoreFileIoTest, FailedLoadLeavesTheCurrentDocument) {
    ScoreDocument current;
    current.ScoreLines[1] = "       G  ";
    current.ScoreLines[4] = "13  8";
    current.ScoreLineCount = 4;
    current.ScoreFileName = "/old/song.zel";
    current.ScoreModified = true;
    current.Description = "old";
    const ScoreDocument before = current;

    const QString truncated = TempPath("truncated.zel");
    ASSERT_TRUE(WriteFileBytes(truncated, "\"Nuvelo4 ZEL File\"\r\n\"no end"));
    ScoreLoad load = LoadScoreFile(truncated);
    // The caller replaces its document only on success, so a failed load leaves every field of the
    // current one unchanged, name and modified flag included.
    if (load.Ok()) {
        current = std::move(load.Document);
    }
    EXPECT_FALSE(load.Ok());
    EXPECT_EQ(current, before);
}

TEST_F(ScoreFileIoTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    ScoreDocument current;
    current.ScoreLines[4] = "13  8";
    current.ScoreLineCount = 4;
    current.ScoreFileName = "/old/song.zel";
    current.Description = "old";
    const ScoreDocument before = current;

    for (const test::SpecialFile& special :
         test::MakeSpecialFiles(TempPath(""), kSignature + "\"t\"\r\n", MaxScoreFileBytes)) {
        SCOPED_TRACE(special.name);
        // Each special path must be refused with the same open message, and the current document
        // must stay as it was.
        ScoreLoad load = LoadScoreFile(special.path);
        EXPECT_EQ(load.Status, ScoreLoadStatus::CantOpen);
        EXPECT_EQ(load.Message, "Can't open File\n" + special.path);
        if (load.Ok()) {
            current = std::move(load.Document);
        }
        EXPECT_EQ(current, before);
    }
}

TEST_F(ScoreFileIoTest, SaveWritesAndMarksTheScoreSaved) {
    ScoreDocument doc;
    doc.Description = "t";
    doc.ScoreLines[1] = "       G  ";
    doc.ScoreLines[2] = "TEMPO 60";
    doc.ScoreLines[3] = "RHYTM4/4";
    doc.ScoreLineCount = 3;
    doc.ScoreModified = true;
    doc.ScoreFileName = "Untitled";

    const QString path = TempPath("saved.zel");
    const ScoreSave save = SaveScoreFile(doc, path);
    ASSERT_TRUE(save.Ok);
    // A successful save clears the modified flag and takes the target path as the file name.
    EXPECT_FALSE(doc.ScoreModified);
    EXPECT_EQ(doc.ScoreFileName, path);
    // The file holds exactly what SerializeScore gives for the document.
    EXPECT_EQ(ReadFileBytes(path), SerializeScore(doc));

    const ScoreLoad back = LoadScoreFile(path);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(SerializeScore(back.Document), ReadFileBytes(path));
}

TEST_F(ScoreFileIoTest, FailedSaveSaysSoAndKeepsTheScoreModified) {
    ScoreDocument doc;
    doc.ScoreLineCount = 0;
    doc.ScoreModified = true;
    doc.ScoreFileName = "Untitled";

    QStringList targets = {TempPath("no/such/folder/a.zel")};
    const QString folder = TempPath("is-a-folder.zel");
    ASSERT_TRUE(QDir().mkpath(folder));
    targets.append(folder);
    if (!RunningAsRoot()) {
        const QString locked = TempPath("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(WriteFileBytes(locked + "/old.zel", "old contents"));
        // With only read and search for the owner, the existing file in the folder cannot be
        // replaced and no new one can be created.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        targets.append(locked + "/old.zel");
    }
    for (const QString& path : targets) {
        const ScoreSave save = SaveScoreFile(doc, path);
        EXPECT_FALSE(save.Ok) << path.toStdString();
        EXPECT_EQ(save.Message, "Can't save File\n" + path);
        // A failed save leaves the modified flag and the old name untouched.
        EXPECT_TRUE(doc.ScoreModified);
        EXPECT_EQ(doc.ScoreFileName, "Untitled");
    }
    // Saving onto a folder must not remove or replace it.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    if (!RunningAsRoot()) {
        EXPECT_EQ(ReadFileBytes(TempPath("locked/old.zel")), "old contents");
        // Write access is given back so the folder can be cleaned up after the test.
        QFile::setPermissions(TempPath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
    }
}

TEST_F(ScoreFileIoTest, SaveReplacesAnExistingFileWhole) {
    const QString path = TempPath("existing.zel");
    ASSERT_TRUE(WriteFileBytes(path, QByteArray(5000, 'x')));
    ScoreDocument doc;
    doc.Description = "new";
    ASSERT_TRUE(SaveScoreFile(doc, path).Ok);
    // No trailing x bytes remain: the 5000-byte old content is replaced entirely by the signature
    // and title of the empty score.
    EXPECT_EQ(ReadFileBytes(path), "\"Nuvelo4 ZEL File\"\r\n\"new\"\r\n");
}
