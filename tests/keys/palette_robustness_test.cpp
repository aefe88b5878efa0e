// Random keys and palette clicks over small scores on the running window. The
// run is bounded in steps and the same seed replays the same steps. Whatever
// the keys do, the document stays whole, and undoing every step gives back the
// score that was opened.
#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "app/key_wiring.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "score/score_document.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

constexpr int StepsPerRun = 400;

// The keys of edit mode, without those that leave it, open, exit or play
// (they would end the run rather than edit the score).
const std::vector<int> KeyCodes = {
    8,   13,  27,  33,  34,  35,  36,  37,  38,  39,  40,  45,  46,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  57,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,
    82,  83,  84,  85,  86,  87,  88,  89,  90,  107, 109, 112, 113, 114, 115, 116, 117, 118, 119, 120,
    121, 122, 123, 187, 188, 189, 190, 192};
const std::array<int, 7> ShiftStates = {0, 0, 1, 1, 2, 2, 4};

bool EndsTheRun(int code, int shift) {
    return (code == 115 && shift == 4) || (shift == 2 && (code == 'E' || code == 'O' || code == 'Q'));
}

// Answers for the tempo and rhythm prompts: good ones, bad ones, empty, cancel.
const std::array<const char*, 7> PromptAnswers = {"90", "3/4", "6/8", "120", "", "x", nullptr};

QByteArray WithoutTrailingBlanks(QByteArray line) {
    while (line.endsWith(' ')) {
        line.chop(1);
    }
    return line;
}

std::vector<QByteArray> Lines(const ScoreDocument& doc) {
    std::vector<QByteArray> lines;
    for (int i = 1; i <= doc.ScoreLineCount; ++i) {
        lines.push_back(WithoutTrailingBlanks(doc.ScoreLines[i]));
    }
    return lines;
}

class PaletteRobustnessTest : public test::WiredAppTest,
                              public ::testing::WithParamInterface<std::tuple<const char*, unsigned>> {
protected:
    // The document is whole: the count in range, the clef on line 1, the
    // tempo and rhythm lines in the header, the cursor on a line.
    static void ExpectWhole(const Application& a, char clef, const std::string& step) {
        const ScoreDocument& doc = a.Document;
        ASSERT_GE(doc.ScoreLineCount, 4) << step;
        ASSERT_LE(doc.ScoreLineCount, 2048) << step;
        EXPECT_EQ(doc.ScoreLines[1].mid(7, 1), QByteArray(1, clef)) << step;
        EXPECT_TRUE(doc.ScoreLines[2].startsWith("TEMPO")) << step << ": " << doc.ScoreLines[2].toStdString();
        EXPECT_TRUE(doc.ScoreLines[3].startsWith("RHYTM")) << step << ": " << doc.ScoreLines[3].toStdString();
        EXPECT_GE(a.Edit.CursorIndex, 2) << step;
        EXPECT_LE(a.Edit.CursorIndex, doc.ScoreLineCount) << step;
    }
};

TEST_P(PaletteRobustnessTest, KeysAndClicksKeepTheScoreWholeAndUndoable) {
    const auto [fixture, seed] = GetParam();
    Application& a = OpenedInEditMode(fixture);
    Form1& f = a.Form();
    KeyWiring& keys = wiring->Keys();
    const std::vector<QByteArray> first = Lines(a.Document);
    const char clef = a.Document.ScoreLines[1].at(7);
    dialogs.AutoAnswerMessages(MsgResult::Ok);

    int changingSteps = 0;
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t n) { return static_cast<int>(random() % n); };
    for (int step = 0; step < StepsPerRun; ++step) {
        if (dialogs.PendingAnswers() == 0) {
            const char* answer = PromptAnswers[static_cast<std::size_t>(pick(PromptAnswers.size()))];
            dialogs.QueueInput(answer ? std::optional<QString>(QString::fromLatin1(answer)) : std::nullopt);
        }
        // Keys on a header line mostly meet the guard; most runs go back to the elements.
        if (a.Edit.CursorIndex < 4 && pick(4) != 0) {
            keys.KeyDown(pick(2) == 0 ? 39 : 35, 0);
        }
        std::string what;
        const std::vector<QByteArray> before = Lines(a.Document);
        if (pick(3) == 0) {
            const int index = pick(73);
            const bool overlay = pick(2) == 0;
            const int shift = ShiftStates[static_cast<std::size_t>(pick(ShiftStates.size()))];
            ToggleImage* image = (overlay ? f.MIR : f.MarkImage)[static_cast<std::size_t>(index)];
            what = (overlay ? "overlay " : "button ") + std::to_string(index) + " shift " + std::to_string(shift);
            emit image->mouseDown(1 + pick(2), shift, 0, 0);
        } else {
            const int code = KeyCodes[static_cast<std::size_t>(pick(KeyCodes.size()))];
            const int shift = ShiftStates[static_cast<std::size_t>(pick(ShiftStates.size()))];
            if (EndsTheRun(code, shift)) {
                continue;
            }
            what = "key " + std::to_string(code) + " shift " + std::to_string(shift);
            keys.KeyDown(code, shift);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectWhole(a, clef, "step " + std::to_string(step) + ", " + what));
        ASSERT_FALSE(HasFailure()) << "step " << step << ", " << what;
        changingSteps += Lines(a.Document) != before;
    }
    // The run edited the score, or it proves nothing.
    EXPECT_GT(changingSteps, 10);

    // One more commit on an element takes the last changes into the history
    // (some keys change lines without a snapshot); then undo all of it.
    keys.KeyDown(36, 0);
    keys.KeyDown(39, 0);
    keys.KeyDown(39, 0);
    keys.KeyDown(13, 0);
    ASSERT_GT(a.Undo.UndoPos(), 0);
    for (int guard = 0; a.Undo.UndoPos() > 0 && guard < 4 * StepsPerRun; ++guard) {
        keys.KeyDown('Z', 2);
    }
    EXPECT_EQ(a.Undo.UndoPos(), 0);
    EXPECT_EQ(Lines(a.Document), first);
}

INSTANTIATE_TEST_SUITE_P(SmallScores, PaletteRobustnessTest,
                         ::testing::Combine(::testing::Values("score_two_notes.zel", "score_notes_and_rests.zel",
                                                              "score_text_segno_volta.zel"),
                                            ::testing::Values(1u, 7u)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, unsigned>>& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(0, name.find('.'));
                             return name + "_seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace nuvelo
