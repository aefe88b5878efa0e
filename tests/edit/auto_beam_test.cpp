// The beaming pass: which notes share beams, from the meter and the durations.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QPushButton>
#include <QList>
#include <string>
#include <vector>

#include "edit/auto_beam.h"
#include "playback/playback_state.h"
#include "score/score_document.h"
#include "score/score_file.h"
#include "forms/form1.h"
#include "startup/startup_fixture.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

// A score from its rhythm line and element lines written in a short hand,
// tokens separated by blanks:
//   "2"      a note of that many 32nds ("14  2    ")
//   "r4"     a rest ("04  4    ")
//   "2/L3"   a note carrying the code L3 in columns 8-9
//   "2:C"    a note whose column 7 already holds "C"
//   "8*2"    eight notes of 2 (any token may be repeated so)
//   "'L_hi'" a raw line, "_" standing for a blank
QByteArray Element(const std::string& token) {
    std::string body = token;
    char marker = ' ';
    if (body.size() > 2 && body[body.size() - 2] == ':') {
        marker = body.back();
        body.resize(body.size() - 2);
    }
    if (body.front() == '\'') {
        QByteArray raw = QByteArray::fromStdString(body.substr(1, body.size() - 2));
        raw.replace('_', ' ');
        return raw;
    }
    QByteArray step = "1";
    if (body.front() == 'r') {
        step = "0";
        body.erase(0, 1);
    }
    QByteArray code;
    if (const auto slash = body.find('/'); slash != std::string::npos) {
        code = QByteArray::fromStdString(body.substr(slash + 1));
        body.resize(slash);
    }
    return step + "4" + QByteArray::fromStdString(body).rightJustified(3, ' ') + " " + marker + code.leftJustified(2);
}

ScoreDocument Score(const QByteArray& rhythmLine, const std::string& elements) {
    ScoreDocument doc;
    doc.ScoreLines[1] = "       G";
    doc.ScoreLines[2] = "TEMPO90";
    doc.ScoreLines[3] = rhythmLine;
    int i = RhythmLineIndex;
    for (const QByteArray& token : QByteArray::fromStdString(elements).split(' ')) {
        if (token.isEmpty()) {
            continue;
        }
        int repeat = 1;
        std::string one = token.toStdString();
        if (const auto star = one.find('*'); star != std::string::npos && one.front() != '\'') {
            repeat = std::stoi(one.substr(0, star));
            one.erase(0, star + 1);
        }
        for (int k = 0; k < repeat; ++k) {
            doc.ScoreLines[++i] = Element(one);
        }
    }
    doc.ScoreLineCount = i;
    return doc;
}

// Column 7 of the element lines after the pass: "-" for a blank, "*" for a
// line that is exactly its input padded to 9 bytes and is not a note or rest
// line (text, rhythm, keyword lines).
std::string Markers(const ScoreDocument& before, const ScoreDocument& after) {
    std::string out;
    for (int i = FirstElementIndex; i <= after.ScoreLineCount; ++i) {
        if (!out.empty()) {
            out += ' ';
        }
        const QByteArray& line = after.ScoreLines[i];
        const char first = Column(line, 1);
        if (!(first >= '0' && first <= '9') && line == PadLine(before.ScoreLines[i], 9)) {
            out += '*';
        } else {
            const char marker = Column(line, 7);
            out += marker == ' ' ? '-' : marker;
        }
    }
    return out;
}

struct BeamCase {
    const char* rhythm;
    const char* elements;
    const char* expected;
};

const BeamCase kCases[] = {
    {"RHYTM2/4", "8*2", "C e e e e c C c"},
    {"RHYTM2/4", "8 2 2 2 2", "- C e e c"},
    {"RHYTM6/8", "2 2 2 2 r4", "C e e c -"},
    {"RHYTM2/4", "2 2 3 1 8", "C e e 2 -"},
    {"RHYTM6/8", "2 2 3 1 8", "C e c - -"},
    {"RHYTM2/4", "2/L3 2 2 4 4 4", "C e c C e c"},
    {"RHYTM4/4", "1/L7 6*1", "C e e e e e c"},
    {"RHYTM2/4", "2 2 r4", "C c -"},
    {"RHYTM2/4", "2/L3 r2 'L-hello' 4", "C e * -"},
    {"RHYTM2/4", "4 4 'RHYTM6/8' 2 2 4 4", "C c * C 3 e c"},
    {"RHYTHM2/4", "8*2", "C e e e e c C c"},
    {"RHYTM2/4", "8 2 2", "- C c"},
    {"RHYTM2/4", "8 2", "- -"},
    {"RHYTM2/4", "4*4", "C e e c"},
    {"RHYTM3/4", "6*4", "C e e e e c"},
    {"RHYTM6/8", "6*4", "C e e e e c"},
    {"RHYTM4/4", "8*4", "C e e e e c C c"},
    {"RHYTM4/4", "4/L5 4 4 4 4 8", "C e e e c -"},
    {"RHYTM2/4", "4/L3 4 4 4 4", "C e e e c"},
    {"RHYTM6/8", "4 2 2 4", "C 1 3 c"},
    {"RHYTM2/4", "4 2 2 4", "C 1 c -"},
    {"RHYTM6/8", "4 4 2 2", "C e 1 c"},
    {"RHYTM2/4", "4 4 2 2", "C e 2 -"},
    {"RHYTM6/8", "4 2 2 2 2 4", "C 1 e e c -"},
    {"RHYTM2/4", "4 2 2 2 2", "C 1 e c -"},
    {"RHYTM2/4", "4 1 2 4", "C 6 4 -"},
    {"RHYTM2/4", "4 r4 4 4", "- - C c"},
    {"RHYTM2/4", "4 8 4", "- - -"},
    {"RHYTM2/4", "6 2 4 4", "C 2 e c"},
    {"RHYTM2/4", "6 2 6 2", "C 2 c -"},
    {"RHYTM3/8", "6 6", "C e"},
    {"RHYTM2/4", "6 1 1 4", "C 7 C 6"},
    {"RHYTM2/4", "3 1 4 4", "C 2 C c"},
    {"RHYTM2/4", "3 1 4 6", "C 2 c -"},
    {"RHYTM2/4", "3 2 8", "C e -"},
    {"RHYTM12/16", "8*3", "C e e e e c C e"},
    {"RHYTM9/16", "6*3", "C e e e c -"},
    // A 3/8 meter does not select the rows of the triplet eighths.
    {"RHYTM3/8", "4 4 2 2", "C e 2 -"},
    // A trill keeps a marker that no group reaches; other notes lose theirs.
    {"RHYTM2/4", "8 2/TR:C", "- C"},
    {"RHYTM2/4", "8 2:C", "- -"},
    // No rhythm line, or one not recognised: no meter.
    {"TEMPO90", "4*2", "C e e c"},
    {"", "8*2", "C e e e e c C c"},
    {"rhytm2/4", "8*2", "C e e e e c C c"},
    {"RHITHM2/4", "8*2", "C e e e e c C c"},
    {"RHYTM4", "8*2", "C e e e e c C c"},
    {"RHITM2/4", "8*2", "C e e e e c C c"},
    // A single element carrying a tuplet code still starts its group.
    {"RHYTM2/4", "2/L3", "C"},
    {"RHYTM2/4", "2 2 '14_-1' 2 2", "C c - C c"},
    {"RHYTM2/4", "1 4 1 8", "C 7 7 -"},
    {"RHYTM2/4", "1 2 1 1 1 8", "C 5 2 e c -"},
    {"RHYTM2/4", "2 1 4 8", "C 2 c -"},
    {"RHYTM2/4", "2 1 4 4", "C 4 C c"},
    {"RHYTM4/4", "8 8 4 'RHYTM2/4' 2 2", "- - - * C c"},
    {"RHYTM0/4", "2 2 2", "C e c"},
    {"RHYTM2/4", "8 4 2 4 4", "- C 2 c -"},
    {"RHYTM2/4", "r2/L3 2 2 2", "C e c -"},
    {"RHYTM2/4", "1/L7 6*1 6*2", "C e e e e e c C e e e e c"},
    {"TEMPO90", "6*4", "C e e e e c"},
    // Thirty-seconds, sixteenths and longer notes of the other rows.
    {"RHYTM2/4", "1 1 1 1 1 1", "C e e e e c"},
    {"RHYTM2/4", "1 1 2 2 3", "C 3 e e c"},
    {"RHYTM2/4", "1 1 4 4", "C 3 e c"},
    {"RHYTM2/4", "1 4 4", "C 7 c"},
    {"RHYTM2/4", "2 4 4 4", "C 5 e c"},
    {"RHYTM2/4", "1/L9 8*1", "C e e e e e e e c"},
    {"RHYTM2/4", "2/L5 4*2", "C e e e c"},
    // A tuplet at the end of the score marks only the lines that exist.
    {"RHYTM2/4", "8 2/L5 2", "- C e"},
    // A quarter or longer joins no group; a 12 or 16 as the first note neither.
    {"RHYTM4/4", "12 4 4 16 2 2", "- C c - C c"},
};

TEST(AutoBeamTest, ColumnSevenOfEachCase) {
    for (const BeamCase& c : kCases) {
        SCOPED_TRACE(std::string(c.rhythm) + " | " + c.elements);
        const ScoreDocument before = Score(c.rhythm, c.elements);
        ScoreDocument after = before;
        AutoBeam(after);
        EXPECT_EQ(Markers(before, after), c.expected);
    }
}

TEST(AutoBeamTest, ShortLinesArePaddedToNineBytesAndTheHeaderIsLeftAlone) {
    ScoreDocument doc;
    doc.ScoreLines[3] = "RHYTM3/4";
    doc.ScoreLines[4] = "13  2";
    doc.ScoreLines[5] = "RHYTM3/4";
    doc.ScoreLines[6] = "L  ";
    doc.ScoreLines[7] = "13  2     XYZ long line";
    doc.ScoreLineCount = 7;
    AutoBeam(doc);
    EXPECT_EQ(doc.ScoreLines[3], "RHYTM3/4");
    EXPECT_EQ(doc.ScoreLines[4], "13  2    ");
    EXPECT_EQ(doc.ScoreLines[5], "RHYTM3/4 ");
    EXPECT_EQ(doc.ScoreLines[6], "L        ");
    EXPECT_EQ(doc.ScoreLines[7], "13  2     XYZ long line");
}

// What the pass leaves for the player: the header's meter, else the last
// meter met, else none.
TEST(AutoBeamTest, MeasureLengthLeftBehind) {
    struct Case {
        const char* rhythm;
        const char* elements;
        int measureLength;
    };
    const Case cases[] = {
        {"RHYTM2/4", "4 'RHYTM6/8' 4", 16},
        {"RHYTHM2/4", "4 'RHYTM6/8' 4", UnmeteredMeasureLength},
        {"RHITM2/4", "4 'RHYTM6/8' 4", 24},
        {"RHITM2/4", "4 4", 16},
        {"TEMPO90", "4 4", UnmeteredMeasureLength},
        {"TEMPO90", "4 'RHITM3/32' 4", 3},
        {"RHYTM12/16", "4 4", 24},
        {"RHYTM0/4", "4 4", UnmeteredMeasureLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rhythm) + " | " + c.elements);
        ScoreDocument doc = Score(c.rhythm, c.elements);
        EXPECT_EQ(AutoBeam(doc).MeasureLength, c.measureLength);
    }
}

std::vector<ScoreDocument> AllCaseScores() {
    std::vector<ScoreDocument> out;
    for (const BeamCase& c : kCases) {
        out.push_back(Score(c.rhythm, c.elements));
    }
    QFile file(test::FixturePath("score_beams_in_several_meters.zel"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    ScoreLoad load = ParseScoreFile(file.readAll());
    EXPECT_TRUE(load.Ok());
    out.push_back(std::move(load.Document));
    return out;
}

TEST(AutoBeamTest, RunningItAgainChangesNothing) {
    for (ScoreDocument doc : AllCaseScores()) {
        const AutoBeamResult first = AutoBeam(doc);
        const ScoreDocument once = doc;
        const AutoBeamResult second = AutoBeam(doc);
        EXPECT_EQ(doc, once) << doc.ScoreLines[3].toStdString();
        EXPECT_EQ(second.MeasureLength, first.MeasureLength);
        EXPECT_EQ(second.MeasurePos, first.MeasurePos);
    }
}

TEST(AutoBeamTest, OnlyColumnSevenAndThePaddingChange) {
    for (const ScoreDocument& before : AllCaseScores()) {
        ScoreDocument after = before;
        AutoBeam(after);
        SCOPED_TRACE(before.ScoreLines[3].toStdString());
        EXPECT_EQ(after.ScoreLineCount, before.ScoreLineCount);
        EXPECT_EQ(after.ScoreModified, before.ScoreModified);
        for (int i = 0; i < ScoreLineArray::Size; ++i) {
            if (i < FirstElementIndex || i > before.ScoreLineCount) {
                EXPECT_EQ(after.ScoreLines[i], before.ScoreLines[i]) << i;
                continue;
            }
            QByteArray expected = PadLine(before.ScoreLines[i], 9);
            ASSERT_EQ(after.ScoreLines[i].size(), expected.size()) << i;
            expected[6] = after.ScoreLines[i][6];
            EXPECT_EQ(after.ScoreLines[i], expected) << i;
        }
    }
}

TEST(AutoBeamTest, OldMarkersOfTimedLinesDoNotMatter) {
    for (const ScoreDocument& clean : AllCaseScores()) {
        ScoreDocument scribbled = clean;
        for (int i = FirstElementIndex; i <= scribbled.ScoreLineCount; ++i) {
            QByteArray& line = scribbled.ScoreLines[i];
            if (ReadLenientNumber(Columns(line, 3, 5)) > 0 && Column(line, 1) != 'L' && Columns(line, 8, 9) != "TR") {
                line = PadLine(line, 9);
                line[6] = 'X';
            }
        }
        ScoreDocument expected = clean;
        AutoBeam(expected);
        AutoBeam(scribbled);
        EXPECT_EQ(scribbled, expected) << clean.ScoreLines[3].toStdString();
    }
}

TEST(AutoBeamTest, TheMeasureLengthAnotherLeftNeverChangesTheResult) {
    for (const char* rhythm : {"TEMPO90", "rhytm2/4", "RHITHM2/4", "RHYTM2/4"}) {
        for (const char* elements : {"6*4", "8*2", "4 4 2 2 1 1 1 1"}) {
            std::vector<ScoreDocument> results;
            std::vector<PlayerState> players;
            for (int prior : {0, 16, UnmeteredMeasureLength}) {
                ScoreDocument doc = Score(rhythm, elements);
                PlayerState player;
                player.MeasureLength = prior;
                player.MeasurePos = 7;
                AutoBeam(doc, player);
                results.push_back(doc);
                players.push_back(player);
            }
            SCOPED_TRACE(std::string(rhythm) + " | " + elements);
            for (std::size_t k = 1; k < results.size(); ++k) {
                EXPECT_EQ(results[k], results[0]);
                EXPECT_EQ(players[k].MeasureLength, players[0].MeasureLength);
                EXPECT_EQ(players[k].MeasurePos, players[0].MeasurePos);
            }
        }
    }
}

TEST(AutoBeamTest, AFullScoreOfWholeNotesWithoutMeterCountsPastSixteenBits) {
    ScoreDocument doc = Score("RHYTM0/4", "2045*32");
    ASSERT_EQ(doc.ScoreLineCount, ScoreLineCapacity);
    const AutoBeamResult result = AutoBeam(doc);
    EXPECT_EQ(result.MeasureLength, UnmeteredMeasureLength);
    // Every step but the last line's adds a whole note.
    EXPECT_EQ(result.MeasurePos, 2044 * 32);
    for (int i = FirstElementIndex; i <= doc.ScoreLineCount; ++i) {
        EXPECT_EQ(Column(doc.ScoreLines[i], 7), ' ') << i;
    }
}

TEST(AutoBeamTest, ATupletAtTheLastUsableLineWritesNothingBeyondIt) {
    ScoreDocument doc = Score("RHYTM2/4", "2040*32 1/L9 4*1");
    ASSERT_EQ(doc.ScoreLineCount, ScoreLineCapacity);
    AutoBeam(doc);
    std::string tail;
    for (int i = 2044; i <= ScoreLineCapacity; ++i) {
        tail += Column(doc.ScoreLines[i], 7);
    }
    // The nonuplet's last four markers would fall past the score.
    EXPECT_EQ(tail, "Ceeee");
}

TEST(AutoBeamTest, AScoreWithoutElementsIsLeftAsItIs) {
    for (int count : {0, 3}) {
        ScoreDocument doc = Score("RHYTM2/4", "");
        doc.ScoreLineCount = count;
        // Lines above the count are not the score's.
        doc.ScoreLines[4] = "14  2";
        doc.ScoreLines[5] = "14  2";
        const ScoreDocument before = doc;
        AutoBeam(doc);
        EXPECT_EQ(doc, before) << count;
    }
}

TEST(AutoBeamTest, StrangeLinesRaiseNothing) {
    // Meters that read negative or divide by nothing, durations that round to
    // 0 or are far too long, bytes above 127.
    for (const char* rhythm : {"RHYTM-2/4", "RHYTM2/0", "RHYTM2/.1", "RHYTM", "RHYTM/"}) {
        ScoreDocument doc = Score(rhythm, "2 2 '14_.4' '14999' 2 '\xe1\xe4\xea_2' 2/L3 2 2 2");
        doc.ScoreLines[doc.ScoreLineCount + 1] = "garbage beyond the score";
        const ScoreDocument before = doc;
        AutoBeam(doc);
        EXPECT_EQ(doc.ScoreLines[doc.ScoreLineCount + 1], before.ScoreLines[doc.ScoreLineCount + 1]);
    }
}

// ---- The running program ----

class AutoBeamWiredTest : public test::WiredAppTest {
protected:
    void OpenFixture(Application& a) {
        dialogs.QueueOpenFile(test::FixturePath("score_beams_in_several_meters.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        ASSERT_EQ(a.Document.Description, "Beams in several meters");
    }

    // Column 7 of lines first..last, "-" for a blank.
    static std::string Column7(const ScoreDocument& doc, int first, int last) {
        std::string out;
        for (int i = first; i <= last; ++i) {
            const char c = Column(doc.ScoreLines[i], 7);
            out += c == ' ' ? '-' : c;
        }
        return out;
    }

    static void ClearMarkers(ScoreDocument& doc) {
        for (int i = FirstElementIndex; i <= doc.ScoreLineCount; ++i) {
            doc.ScoreLines[i][6] = ' ';
        }
    }
};

// The fixture's first bars in 2/4: four eighths, eight sixteenths, then
// 16 16 dotted-16 32 and a quarter.
constexpr char kFirstBars[] = "CeecCeeeecCcCee2-";

TEST_F(AutoBeamWiredTest, OpeningAScoreBeamsItsNotes) {
    Application& a = Started();
    OpenFixture(a);
    EXPECT_EQ(Column7(a.Document, 4, 20), kFirstBars);
    EXPECT_FALSE(a.Document.ScoreModified);
}

TEST_F(AutoBeamWiredTest, ArrangeBeamsAgainAndNothingElse) {
    Application& a = Started();
    OpenFixture(a);
    ClearMarkers(a.Document);
    a.Document.ScoreModified = false;
    const qint64 undoPos = a.Undo.UndoPos();
    a.Playback.Player.MeasureLength = 0;

    ASSERT_EQ(a.Form().Command1->text(), "Arrannge");
    emit a.Form().Command1->clicked();

    EXPECT_EQ(Column7(a.Document, 4, 20), kFirstBars);
    EXPECT_FALSE(a.Document.ScoreModified);
    EXPECT_EQ(a.Undo.UndoPos(), undoPos);
    // The header's 2/4, for the pen's sound until the next layout.
    EXPECT_EQ(a.Playback.Player.MeasureLength, 16);
}

TEST_F(AutoBeamWiredTest, ArrangeDuringPlaybackLeavesThePlayersMeasureAlone) {
    Application& a = Started();
    OpenFixture(a);
    ClearMarkers(a.Document);
    a.Playback.Transport.PlayerActive = true;
    a.Playback.Player.MeasureLength = 24;
    a.Playback.Player.MeasurePos = 12;

    emit a.Form().Command1->clicked();

    EXPECT_EQ(Column7(a.Document, 4, 20), kFirstBars);
    EXPECT_EQ(a.Playback.Player.MeasureLength, 24);
    EXPECT_EQ(a.Playback.Player.MeasurePos, 12);
    a.Playback.Transport.PlayerActive = false;
}

TEST_F(AutoBeamWiredTest, LeavingEditModeBeamsTheScore) {
    Application& a = Started();
    OpenFixture(a);
    a.Edit.EditorMode = 1;
    ClearMarkers(a.Document);

    // Save leaves edit mode before it asks where to write.
    dialogs.QueueSaveFile(std::nullopt);
    a.Commands.SaveScore();

    EXPECT_EQ(a.Edit.EditorMode, 0);
    EXPECT_EQ(Column7(a.Document, 4, 20), kFirstBars);
}

}  // namespace
}  // namespace nuvelo
