// The exit command asks one question at a time: a close of the window
// manager that arrives while its question is up asks nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/exit_command.h"
#include "app/file_commands.h"
#include "app/form1_file_window.h"
#include "forms/form1.h"
#include "platform/midi_out_recording.h"
#include "playback/midi_output.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "picture/picture_text.h"
#include "score/edit_state.h"
#include "score/score_document.h"
#include "score/undo_file.h"
#include "support/qt_app.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

// Answers every message box with `answer`; the first one first runs `during`,
// as an event that arrives while the box is up.
class ReenteringDialogs final : public DialogService {
public:
    // Records every text, runs `during` at most once, then gives the fixed answer; a nested call
    // sees `during` already empty, so it only records and answers.
    MsgResult Message(const QString& text, const QString&, MsgButtons, MsgIcon) override {
        texts.push_back(text);
        // std::exchange clears `during` before it runs, so a Message reached from inside `during`
        // cannot start it again and recurse.
        if (auto run = std::exchange(during, nullptr)) {
            run();
        }
        return answer;
    }
    std::optional<QString> Input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> SaveFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return {}; }
    void Beep() override {}

    std::vector<QString> texts;
    std::function<void()> during;
    MsgResult answer = MsgResult::Cancel;
};

class ExitQuestionTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        test::EnsureQtApplication();
        // The window and both contexts are built per test from the fixture's members, which must
        // outlive them; FileCommandContext holds references to them.
        form = std::make_unique<Form1>(Edition{"B Nazanin"}, metrics);
        window = std::make_unique<Form1FileWindow>(*form);
        files = std::make_unique<FileCommandContext>(
            FileCommandContext{doc, undo, ask, edit, playback, host, *window, fileState, {}});
        // The last argument is the end hook: each call counts as one ending of the program, so
        // `ends` tells whether the exit went through.
        exit = std::make_unique<ExitContext>(ExitContext{*files, midi, QStringLiteral("Nuvelo6"), [this] { ++ends; }});
    }

    FixedTextMetrics metrics;
    ReenteringDialogs ask;
    ScoreDocument doc;
    UndoFile undo{ask};
    EditState edit;
    PlaybackState playback;
    PlaybackHost host;
    ScoreFileState fileState;
    RecordingMidiOut port{clock};
    MidiOutput midi{port, ask};
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1FileWindow> window;
    std::unique_ptr<FileCommandContext> files;
    std::unique_ptr<ExitContext> exit;
    int ends = 0;
};

TEST_F(ExitQuestionTest, ACloseDuringTheQuestionAsksNothingMore) {
    struct Case {
        bool modified;
        MsgResult answer;
        const char* question;
        int ends;
    };
    // Three paths: a modified score whose save question is cancelled, an unmodified one answered
    // No, and an unmodified one answered Yes, the only case expected to end once.
    for (const Case c : {Case{true, MsgResult::Cancel, "Do you want to save ?", 0},
                         Case{false, MsgResult::No, "Do you want to Exit ?", 0},
                         Case{false, MsgResult::Yes, "Do you want to Exit ?", 1}}) {
        ask.texts.clear();
        ends = 0;
        doc.ScoreModified = c.modified;
        ask.answer = c.answer;
        // Starts as Ended so that a nested click that never ran, or ran and ended, fails the
        // Stayed check.
        ExitOutcome nested = ExitOutcome::Ended;
        // The nested click is the window manager's close arriving while the first question is
        // shown.
        ask.during = [this, &nested] { nested = ExitImageClick(*exit); };
        ExitImageClick(*exit);
        EXPECT_EQ(nested, ExitOutcome::Stayed) << c.question;
        // Once, whatever the closing of the output reports afterwards.
        EXPECT_EQ(std::count(ask.texts.begin(), ask.texts.end(), QString::fromLatin1(c.question)), 1)
            << c.question;
        EXPECT_EQ(ends, c.ends) << c.question;
        // The questions are over: the next exit asks again.
        ask.texts.clear();
        // With Cancel and a modified score the exit stays after asking, so exactly one text shows
        // that the first round released its wait.
        ask.answer = MsgResult::Cancel;
        doc.ScoreModified = true;
        ExitImageClick(*exit);
        EXPECT_EQ(ask.texts.size(), 1u);
    }
}

}  // namespace
}  // namespace nuvelo
