/*
 * Drives the Open, New, Save and recent-list commands against a real Form1 whose dialogs come from
 * a script: each test queues the answers a command will ask for, in order, and the script records
 * every dialog it shows. The fixture wires the form, its file window, the playback host and its
 * view into one FileCommandContext whose hooks count or record their calls. After each command the
 * tests check the document, edit and playback state, the widgets and the files on disk, including
 * the recent list in the work folder. LoadFileMouseDown's last argument selects the variant: 0
 * opens through the dialog, 1 (Shift) shows the recent list, 2 (Ctrl) only asks the save question,
 * and 3 reopens the last score.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/file_commands.h"
#include "app/new_score.h"
#include "app/recent_files.h"
#include "score/score_document.h"
#include "score/score_file.h"
#include "score/undo_file.h"
#include "app/window_playback_view.h"
#include "score/edit_state.h"
#include "forms/form1.h"
#include "app/form1_file_window.h"
#include "forms/score_picture_widget.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "picture/picture_text.h"
#include "support/qt_app.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

using Kind = ScriptedDialogs::Kind;

// A small signed score: the header, a measure of two notes, a text line.
QByteArray SmallScoreBytes(const QByteArray& title, const QByteArray& tempo = "TEMPO 90") {
    // The lines are CRLF-ended: signature, quoted title, key line, tempo, rhythm, two note lines
    // and a text line. The title is not a score line, so a load gives six score lines, the key
    // line first and "13  8" fourth.
    return "\"Nuvelo4 ZEL File\"\r\n\"" + title + "\"\r\n       G  \r\n" + tempo +
           "\r\nRHYTM2/4\r\n13  8\r\n23  8\r\nLTwo notes\r\n";
}

class FileCommandsTest : public test::PlatformTest {
protected:
    // The order matters. The Qt application must exist before any widget, the view needs the form
    // and host, and the context is built last from references to all of them.
    void SetUp() override {
        PlatformTest::SetUp();
        test::EnsureQtApplication();
        form = std::make_unique<Form1>(Edition{"B Nazanin"}, metrics);
        window = std::make_unique<Form1FileWindow>(*form);
        form->SoundControls = &host;
        view = std::make_unique<WindowPlaybackView>(*form, host);
        host.View = view.get();
        files.DefaultTextFont = "B Nazanin";
        // The trailing {} leaves the hooks empty. Each is then set to a lambda that counts or
        // records its calls.
        ctx = std::make_unique<FileCommandContext>(
            FileCommandContext{doc, undo, dialogs, edit, playback, host, *window, files, {}});
        ctx->Hooks.PrepareScoreView = [this] { ++prepareCalls; };
        ctx->Hooks.PicKeyDown = [this](int key, int shift) { keys.push_back({key, shift}); };
        ctx->Hooks.ShowKeySignatureInScaleGrid = [this](int source) {
            // Records the cursor step as it is when the hook runs. After an open it is 2 here,
            // though the command later leaves it at 0.
            gridCursorStep = edit.CursorStep;
            gridSource = source;
        };
        ctx->Hooks.ClearCopyMarks = [this] { ++markClears; };
        ctx->Hooks.ClearMeasureRangeSet = [this] { ++rangeClears; };
    }

    QString WriteScore(const QString& name, const QByteArray& bytes) {
        const QString path = TempPath(name);
        // A failed write is reported without stopping the test, and the path is returned anyway.
        EXPECT_TRUE(test::WriteFileBytes(path, bytes));
        return path;
    }

    // Opens through the dialog, answering it with `path`.
    CommandResult OpenWithDialog(const QString& path) {
        dialogs.QueueOpenFile(path);
        // Button 1 with no modifier opens through the dialog.
        return LoadFileMouseDown(*ctx, 1, 0);
    }

    // New with the three answers.
    CommandResult NewScore(const QString& tempo, const QString& rhythm, const QString& measures) {
        // Answers are used in order: tempo, rhythm, then the number of measures.
        dialogs.QueueInput(tempo);
        dialogs.QueueInput(rhythm);
        dialogs.QueueInput(measures);
        return NewImageClick(*ctx);
    }

    // Dialogs of one kind, in the order they were shown.
    std::vector<ScriptedDialogs::Shown> Shown(Kind kind) const {
        std::vector<ScriptedDialogs::Shown> out;
        for (const auto& s : dialogs.History()) {
            if (s.kind == kind) {
                out.push_back(s);
            }
        }
        return out;
    }

    // Shown by its own flag (the window itself is never shown here).
    static bool Visible(const QWidget* w) { return !w->isHidden(); }

    FixedTextMetrics metrics;
    ScoreDocument doc;
    // `dialogs` comes from the base class, which is built before this member.
    UndoFile undo{dialogs};
    EditState edit;
    PlaybackState playback;
    PlaybackHost host;
    ScoreFileState files;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1FileWindow> window;
    std::unique_ptr<WindowPlaybackView> view;
    std::unique_ptr<FileCommandContext> ctx;

    int prepareCalls = 0;
    int markClears = 0;
    int rangeClears = 0;
    int gridCursorStep = -1;
    int gridSource = 0;
    // Each PicKeyDown call as a (key, shift) pair.
    std::vector<std::pair<int, int>> keys;
};

TEST_F(FileCommandsTest, OpenEditSaveReopen) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    // The earlier path becomes the open dialog's default text, as checked below.
    files.ScorePath = "/earlier/one.zel";
    edit.SelFirst = 5;
    edit.SelLast = 7;
    // Opening ends a pause, so IsPaused is expected false afterwards.
    playback.Transport.IsPaused = true;

    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);

    const auto opened = Shown(Kind::OpenFile);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, "           >>      YOU ARE OPENING A FILE     <<");
    EXPECT_EQ(opened[0].title, "zel Files |*.zel");  // the filter
    EXPECT_EQ(opened[0].defaultText, "/earlier/one.zel");

    // Six score lines, as traced in SmallScoreBytes.
    EXPECT_EQ(doc.ScoreLineCount, 6);
    EXPECT_EQ(doc.ScoreLines[1], LineBuf("       G  "));
    EXPECT_EQ(doc.ScoreLines[4], PadLine("13  8", 22));
    EXPECT_EQ(doc.ScoreFileName, path);
    EXPECT_FALSE(doc.ScoreModified);
    // The score has no font of its own here, so it takes the default set in SetUp.
    EXPECT_EQ(doc.TextFontName, "B Nazanin");
    EXPECT_EQ(files.ScorePath, path);
    EXPECT_EQ(files.ScoreTitle, path);
    EXPECT_EQ(files.OpenPath, path);
    EXPECT_EQ(edit.SelFirst, 0);
    EXPECT_EQ(edit.SelLast, 0);
    EXPECT_EQ(edit.CursorIndex, 4);
    EXPECT_EQ(edit.CursorStep, 0);
    EXPECT_EQ(gridCursorStep, 2);
    EXPECT_EQ(gridSource, 1);
    EXPECT_EQ(prepareCalls, 1);
    EXPECT_EQ(markClears, 1);
    EXPECT_EQ(rangeClears, 1);
    EXPECT_TRUE(playback.Transport.StopRequested);
    EXPECT_FALSE(playback.Transport.IsPaused);
    EXPECT_EQ(playback.Tempo.FileTempo, 90);
    EXPECT_EQ(playback.Tempo.ShownTempo, 90);
    EXPECT_EQ(host.SpeedBar, 90);
    EXPECT_EQ(host.SpeedCaption, "90");
    EXPECT_EQ(host.SpeedKnobTop, SpeedKnobTop(90));
    EXPECT_TRUE(undo.IsOpen());

    EXPECT_EQ(form->windowTitle(), "song.zel");
    EXPECT_EQ(form->DescriptLabel->text(), "Song");
    EXPECT_EQ(form->DescriptText->text(), "Song");
    EXPECT_TRUE(Visible(form->DescriptLabel));
    EXPECT_FALSE(Visible(form->LbLPause));
    EXPECT_EQ(form->LbLPause->text(), "Pause");
    EXPECT_TRUE(form->SaveImage->isEnabled());
    EXPECT_TRUE(Visible(form->EditorCh));
    EXPECT_TRUE(form->Label4->isEnabled());
    EXPECT_FALSE(host.LoadFlag);
    EXPECT_FALSE(form->PlayCmd->isEnabled());
    EXPECT_EQ(form->StopCmd->BorderStyle(), 1);
    EXPECT_FALSE(host.PlayWavEnabled);
    // The first record writes just this one path and its line break.
    EXPECT_EQ(test::ReadFileBytes(WorkPath("RecentList.TXT")), path.toUtf8() + "\r\n");

    // An edit marks the score changed; Save writes it under the chosen name.
    doc.ScoreLines[5] = "33  8";
    doc.ScoreModified = true;
    const QString copy = TempPath("copy.zel");
    dialogs.QueueSaveFile(copy);
    ASSERT_EQ(SaveImageClick(*ctx), CommandResult::Done);
    const auto saved = Shown(Kind::SaveFile);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].text, "            !!!!  YOU ARE SAVING A FILE   !!!!");
    EXPECT_EQ(saved[0].title, "zel Files |*.zel");
    // The save dialog offers the score's own folder and name.
    EXPECT_EQ(saved[0].defaultText, QFileInfo(path).absolutePath() + "/song.zel");
    EXPECT_EQ(dialogs.Beeps(), 1);
    EXPECT_FALSE(doc.ScoreModified);
    EXPECT_EQ(doc.ScoreFileName, copy);
    EXPECT_EQ(test::ReadFileBytes(copy), SerializeScore(doc));
    // Save leaves the open command's memory, the caption and the list alone.
    EXPECT_EQ(files.ScorePath, path);
    EXPECT_EQ(form->windowTitle(), "song.zel");
    EXPECT_EQ(test::ReadFileBytes(WorkPath("RecentList.TXT")), path.toUtf8() + "\r\n");

    // The saved copy opens with the edit.
    ASSERT_EQ(OpenWithDialog(copy), CommandResult::Done);
    EXPECT_EQ(doc.ScoreLines[5], LineBuf("33  8"));
    EXPECT_EQ(doc.ScoreFileName, copy);
    EXPECT_EQ(form->windowTitle(), "copy.zel");
    // Opening the copy puts it at the top of the list, ahead of the earlier score.
    EXPECT_EQ(DecodeRecentList(test::ReadFileBytes(WorkPath("RecentList.TXT"))),
              (QStringList{copy, path, "--Back--"}));
}

TEST_F(FileCommandsTest, TitleWithLineBreaksSavesBackByteForByte) {
    const QString fixture = test::FixturePath("score_signed_persian_title.zel");
    ASSERT_EQ(OpenWithDialog(fixture), CommandResult::Done);
    const QString copy = TempPath("copy.zel");
    dialogs.QueueSaveFile(copy);
    ASSERT_EQ(SaveImageClick(*ctx), CommandResult::Done);
    // The copy must match the fixture byte for byte, title line breaks included.
    EXPECT_EQ(test::ReadFileBytes(copy), test::ReadFileBytes(fixture));
}

TEST_F(FileCommandsTest, SaveQuestionAnswers) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    doc.ScoreLines[4] = "03  8";
    doc.ScoreModified = true;
    const ScoreDocument changed = doc;
    // The question's title wraps the file name in braces and adds three spaces.
    const QString title = "{" + path + "}   has been changed !";

    // Cancel: nothing else happens.
    dialogs.QueueMessage(MsgResult::Cancel);
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 0), CommandResult::Cancelled);
    EXPECT_EQ(doc, changed);
    ASSERT_EQ(dialogs.History().back().kind, Kind::Message);
    EXPECT_EQ(dialogs.History().back().text, "Do you want to save ?");
    EXPECT_EQ(dialogs.History().back().title, title);
    EXPECT_EQ(dialogs.History().back().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(dialogs.History().back().icon, MsgIcon::None);

    // Yes with the save dialog cancelled asks again; then Yes and a save.
    const QString saved = TempPath("saved.zel");
    // Yes, then a cancelled save dialog, brings the question back. The second Yes saves to
    // `saved`, after which the open dialog is cancelled, so the command as a whole reports
    // Cancelled.
    dialogs.QueueMessage(MsgResult::Yes);
    dialogs.QueueSaveFile(std::nullopt);
    dialogs.QueueMessage(MsgResult::Yes);
    dialogs.QueueSaveFile(saved);
    dialogs.QueueOpenFile(std::nullopt);
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 0), CommandResult::Cancelled);
    EXPECT_FALSE(doc.ScoreModified);
    EXPECT_EQ(test::ReadFileBytes(saved), SerializeScore(doc));
    // Every queued answer was used, so the question came back exactly once.
    EXPECT_EQ(dialogs.PendingAnswers(), 0u);

    // No: the score counts as unchanged and the command goes on.
    doc.ScoreModified = true;
    // After No the score counts as unchanged but keeps its edit, and the command goes on to its
    // open dialog.
    dialogs.QueueMessage(MsgResult::No);
    dialogs.QueueOpenFile(std::nullopt);
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 0), CommandResult::Cancelled);
    EXPECT_FALSE(doc.ScoreModified);
    EXPECT_EQ(doc.ScoreLines[4], "03  8");
}

TEST_F(FileCommandsTest, FailedSaveSaysSoAndTheQuestionComesBack) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    doc.ScoreModified = true;
    // A folder cannot be written as a file.
    const QString folder = TempPath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));

    dialogs.QueueMessage(MsgResult::Yes);
    dialogs.QueueSaveFile(folder);
    // Dismisses the failure message, after which the save question is asked again.
    dialogs.QueueMessage(MsgResult::Ok);  // "Can't save File"
    dialogs.QueueMessage(MsgResult::Cancel);
    EXPECT_EQ(NewImageClick(*ctx), CommandResult::Cancelled);
    const auto texts = dialogs.MessageTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Do you want to save ?");
    EXPECT_EQ(texts[1], "Can't save File\n" + folder);
    EXPECT_EQ(texts[2], "Do you want to save ?");
    // From New the title is the plain "File has been changed !", without the file name in braces
    // that Open shows.
    EXPECT_EQ(dialogs.History().back().title, "File has been changed !");
    EXPECT_TRUE(doc.ScoreModified);
    EXPECT_EQ(doc.ScoreFileName, path);
}

TEST_F(FileCommandsTest, NewWithTheDefaults) {
    edit.SelFirst = 4;
    edit.SelLast = 6;
    ASSERT_EQ(NewScore("60", "4/4", "1"), CommandResult::Done);

    const auto prompts = Shown(Kind::Input);
    ASSERT_EQ(prompts.size(), 3u);
    // Each prompt starts with the default value shown below, which the answers here repeat.
    const char* texts[] = {" Tempo = ", " Rhytm = ", " No of Meas = "};
    const char* defaults[] = {"60", "4/4", "1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prompts[i].text, texts[i]);
        EXPECT_EQ(prompts[i].title, "");
        EXPECT_EQ(prompts[i].defaultText, defaults[i]);
    }

    // Three header lines plus six lines for one 4/4 measure.
    EXPECT_EQ(doc.ScoreLineCount, 9);
    EXPECT_EQ(doc.ScoreLines[2], "TEMPO60");
    EXPECT_EQ(doc.ScoreLines[9], "03  8    ");
    EXPECT_EQ(doc.ScoreFileName, "Untitled");
    EXPECT_EQ(doc.TextFontName, "B Nazanin");
    // New ends in edit mode, which marks the score changed.
    EXPECT_EQ(edit.EditorMode, 1);
    EXPECT_TRUE(doc.ScoreModified);
    // The cursor and the active playback line both end on the last line, 9.
    EXPECT_EQ(edit.CursorIndex, 9);
    EXPECT_EQ(playback.Player.ActiveLine, 9);
    EXPECT_EQ(edit.SelFirst, 0);
    EXPECT_EQ(edit.SelLast, 0);
    EXPECT_EQ(markClears, 1);
    EXPECT_EQ(rangeClears, 1);
    EXPECT_EQ(prepareCalls, 1);
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{36, 0}}));
    EXPECT_EQ(playback.Tempo.FileTempo, 60);
    EXPECT_EQ(playback.Tempo.PlayTempo, 60);
    EXPECT_EQ(host.SpeedBar, 60);
    EXPECT_TRUE(undo.IsOpen());
    EXPECT_EQ(undo.UndoPos(), 0);
    EXPECT_EQ(form->DescriptText->text(), doc.Description);
    EXPECT_TRUE(form->SaveImage->isEnabled());
    EXPECT_TRUE(Visible(form->EditorCh));
    EXPECT_TRUE(form->ZarbAval->isEnabled());

    // Its save question names the new score.
    dialogs.QueueMessage(MsgResult::Cancel);
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 0), CommandResult::Cancelled);
    EXPECT_EQ(dialogs.History().back().title, "{Untitled}   has been changed !");
}

// The tempo answer's leading spaces are dropped from the tempo line.
TEST_F(FileCommandsTest, NewTempoLineIsWrittenTrimmedAndRangeRulesApply) {
    ASSERT_EQ(NewScore("   120", "6/8", "2"), CommandResult::Done);
    EXPECT_EQ(doc.ScoreLines[2], "TEMPO120");
    EXPECT_EQ(doc.ScoreLines[3], "RHYTM6/8");
    // Each 6/8 measure takes eight lines: 3 + 2 × 8 = 19.
    EXPECT_EQ(doc.ScoreLineCount, 3 + 2 * 8);
    EXPECT_EQ(host.SpeedBar, 120);
    // The score reads its tempo back as written.
    EXPECT_EQ(ReadHeaderTempo(doc)->FileTempo, 120);

    // New leaves edit mode on and the score marked changed. Both are cleared so the next New asks
    // no save question.
    edit.EditorMode = 0;
    doc.ScoreModified = false;
    ASSERT_EQ(NewScore("400", "3/4", "0"), CommandResult::Done);
    // A tempo of 400 is not kept; the tempo line falls back to 60.
    EXPECT_EQ(doc.ScoreLines[2], "TEMPO60");
    EXPECT_EQ(doc.ScoreLineCount, 3 + 5);
    EXPECT_EQ(host.SpeedBar, 60);

    // A fractional tempo plays at the bar's whole value; the file keeps it.
    edit.EditorMode = 0;
    doc.ScoreModified = false;
    ASSERT_EQ(NewScore("60.5", "4/4", "1"), CommandResult::Done);
    EXPECT_EQ(doc.ScoreLines[2], "TEMPO60.5");
    EXPECT_EQ(host.SpeedBar, 60);
    EXPECT_EQ(playback.Tempo.PlayTempo, 60);
    EXPECT_EQ(playback.Tempo.ShownTempo, 60);
    EXPECT_EQ(playback.Tempo.FileTempo, 60.5);
}

TEST_F(FileCommandsTest, NewCancelledOrRefusedKeepsTheScore) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    edit.CursorIndex = 5;
    const ScoreDocument before = doc;
    const qint64 undoPos = undo.UndoPos();

    // Every case queues exactly the answers it will use, plus an Ok for its message if it has one.
    struct Case {
        const char* name;
        std::vector<std::optional<QString>> answers;
        CommandResult result;
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {"cancel at the tempo", {std::nullopt}, CommandResult::Cancelled, nullptr},
        {"empty tempo", {QString()}, CommandResult::Cancelled, nullptr},
        {"cancel at the rhythm", {"60", std::nullopt}, CommandResult::Cancelled, nullptr},
        {"cancel at the measures", {"60", "4/4", std::nullopt}, CommandResult::Cancelled, nullptr},
        {"empty measures", {"60", "4/4", QString()}, CommandResult::Cancelled, nullptr},
        {"tempo not a number", {"fast"}, CommandResult::Refused, "Not a number !"},
        {"denominator not a number", {"60", "3/x"}, CommandResult::Refused, "Not a number !"},
        {"measures not a number", {"60", "4/4", "ten"}, CommandResult::Refused, "Not a number !"},
        {"too many measures", {"60", "4/4", "341"}, CommandResult::Refused, "Memory full!"},
        {"too many measures of 6/8", {"60", "6/8", "256"}, CommandResult::Refused, "Memory full!"},
    };
    for (const auto& c : cases) {
        for (const auto& answer : c.answers) {
            dialogs.QueueInput(answer);
        }
        if (c.message) {
            dialogs.QueueMessage(MsgResult::Ok);
        }
        // Messages are counted from before each case, because the script keeps everything shown
        // since the test began.
        const std::size_t messagesBefore = dialogs.MessageTexts().size();
        EXPECT_EQ(NewImageClick(*ctx), c.result) << c.name;
        const auto messages = dialogs.MessageTexts();
        if (c.message) {
            ASSERT_EQ(messages.size(), messagesBefore + 1) << c.name;
            EXPECT_EQ(messages.back(), c.message) << c.name;
        } else {
            EXPECT_EQ(messages.size(), messagesBefore) << c.name;
        }
        // No answer is left over, so each case stopped exactly where its answers ran out.
        EXPECT_EQ(dialogs.PendingAnswers(), 0u) << c.name;
        EXPECT_EQ(doc, before) << c.name;
        EXPECT_EQ(edit.CursorIndex, 5) << c.name;
        EXPECT_EQ(edit.EditorMode, 0) << c.name;
        EXPECT_EQ(undo.UndoPos(), undoPos) << c.name;
        EXPECT_EQ(form->DescriptText->text(), "Song") << c.name;
    }
    // Only the first open prepared the view; no failed New reached that step.
    EXPECT_EQ(prepareCalls, 1);  // only the open's
}

TEST_F(FileCommandsTest, SaveAndOpenLeaveEditModeFirst) {
    int autoBeams = 0;
    // Leaving edit mode runs AutoBeam, counted here.
    ctx->Hooks.AutoBeam = [&] { ++autoBeams; };
    ASSERT_EQ(NewScore("60", "4/4", "1"), CommandResult::Done);
    ASSERT_EQ(edit.EditorMode, 1);

    // A new score is offered under its name, "Untitled".
    const QString saved = TempPath("new.zel");
    dialogs.QueueSaveFile(saved);
    ASSERT_EQ(SaveImageClick(*ctx), CommandResult::Done);
    // A score that was never saved is offered under the name "Untitled".
    EXPECT_TRUE(Shown(Kind::SaveFile).back().defaultText.endsWith("/Untitled"));
    EXPECT_EQ(edit.EditorMode, 0);
    EXPECT_EQ(autoBeams, 1);
    EXPECT_EQ(doc.ScoreFileName, saved);

    // A cancelled save dialog writes nothing and keeps the changed mark.
    edit.EditorMode = 1;
    doc.ScoreModified = true;
    dialogs.QueueSaveFile(std::nullopt);
    // The cancelled dialog does not leave edit mode again; the test had set EditorMode back to 1
    // itself.
    EXPECT_EQ(SaveImageClick(*ctx), CommandResult::Cancelled);
    EXPECT_TRUE(doc.ScoreModified);
    EXPECT_EQ(doc.ScoreFileName, saved);

    edit.EditorMode = 1;
    doc.ScoreModified = false;
    ASSERT_EQ(OpenWithDialog(saved), CommandResult::Done);
    EXPECT_EQ(edit.EditorMode, 0);
}

TEST_F(FileCommandsTest, DuringAPlaybackEachCommandRunsWholeOnceThePlayerHasReturned) {
    ASSERT_EQ(NewScore("60", "4/4", "1"), CommandResult::Done);
    edit.EditorMode = 0;
    doc.ScoreModified = false;
    const QString song = WriteScore("song.zel", SmallScoreBytes("Song"));
    files.OpenPath = song;
    files.ScorePath = song;
    // Gives the reopen and recent-list cases a score to find.
    RecordRecentFile(RecentFilesPath(), song);
    TransportState& transport = playback.Transport;

    struct Case {
        const char* name;
        std::function<void()> answers;
        std::function<CommandResult()> command;
        int linesAfter;
    };
    const Case cases[] = {
        {"Open with the dialog", [&] { dialogs.QueueOpenFile(song); }, [&] { return LoadFileMouseDown(*ctx, 1, 0); }, 6},
        {"reopen the last", [] {}, [&] { return LoadFileMouseDown(*ctx, 1, 3); }, 6},
        {"from the recent list", [] {}, [&] { return RecentListClick(*ctx, song); }, 6},
        {"reload", [] {}, [&] { return OpenScoreFile(*ctx); }, 6},
        {"New",
         [&] {
             dialogs.QueueInput("60");
             dialogs.QueueInput("4/4");
             dialogs.QueueInput("1");
         },
         [&] { return NewImageClick(*ctx); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three lines stand for "nothing loaded yet", so the deferred command's effect shows in
        // the line count.
        doc.ScoreLineCount = 3;
        doc.ScoreModified = false;
        edit.EditorMode = 0;
        const std::size_t shownBefore = dialogs.History().size();
        // The player counts as running by PlayerActive alone, since IsPlaying is false here.
        transport.PlayerActive = true;
        transport.IsPlaying = false;  // a view preparation cleared it while the player runs on
        transport.IsPaused = true;
        transport.StopRequested = false;
        c.answers();

        // While the player runs, each command only asks it to stop, ends the pause and queues
        // itself.
        EXPECT_EQ(c.command(), CommandResult::Deferred);
        // Stop asked for, a pause ended; nothing asked, nothing replaced.
        EXPECT_TRUE(transport.StopRequested);
        EXPECT_FALSE(transport.IsPaused);
        EXPECT_EQ(dialogs.History().size(), shownBefore);
        EXPECT_EQ(doc.ScoreLineCount, 3);

        // What the player does once it has returned.
        transport.PlayerActive = false;
        ASSERT_EQ(transport.AfterPlayback.size(), 1u);
        // Takes the queued command out, leaving AfterPlayback empty, then runs it with
        // PlayerActive false as it would run once the player returns.
        auto queued = std::exchange(transport.AfterPlayback, {});
        queued.front()();
        // Six lines for each open, nine for New.
        EXPECT_EQ(doc.ScoreLineCount, c.linesAfter);
    }
    // No playback: the command runs at once.
    doc.ScoreModified = false;
    // With no playback, New goes straight to its tempo prompt. Cancelling it there queues nothing.
    dialogs.QueueInput(std::nullopt);
    EXPECT_EQ(NewImageClick(*ctx), CommandResult::Cancelled);
    EXPECT_TRUE(transport.AfterPlayback.empty());
}

TEST_F(FileCommandsTest, EveryOpenLeavesItsPathInTheFileDialog) {
    const QString song = WriteScore("song.zel", SmallScoreBytes("Song"));
    RecordRecentFile(RecentFilesPath(), song);
    // Neither the recent-list click nor the Shift+Ctrl reopen uses the open dialog, yet both must
    // leave their path in it.
    ASSERT_TRUE(form->CM.FileName.isEmpty());
    ASSERT_EQ(RecentListClick(*ctx, song), CommandResult::Done);
    EXPECT_EQ(form->CM.FileName, song);

    form->CM.FileName.clear();
    ASSERT_EQ(LoadFileMouseDown(*ctx, 1, 3), CommandResult::Done);
    EXPECT_EQ(form->CM.FileName, song);
}

TEST_F(FileCommandsTest, LargestNewScoreFits) {
    ASSERT_EQ(NewScore("60", "4/4", "340"), CommandResult::Done);
    // 340 measures of six lines plus three header lines: 3 + 340 × 6 = 2043.
    EXPECT_EQ(doc.ScoreLineCount, 2043);
}

TEST_F(FileCommandsTest, CancelledOpenKeepsScoreAndTitle) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    const ScoreDocument before = doc;
    const ScoreFileState filesBefore = files;
    edit.SelFirst = 4;
    edit.SelLast = 5;

    // Even a cancelled open clears the selection, as the checks below show.
    dialogs.QueueOpenFile(std::nullopt);
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 0), CommandResult::Cancelled);
    EXPECT_EQ(doc, before);
    EXPECT_EQ(files.ScorePath, filesBefore.ScorePath);
    EXPECT_EQ(form->DescriptLabel->text(), "Song");
    EXPECT_FALSE(Visible(form->LbLPause));
    EXPECT_EQ(edit.SelFirst, 0);
    EXPECT_EQ(edit.SelLast, 0);

    // A chosen file that does not exist ends the command the same way.
    dialogs.QueueOpenFile(TempPath("missing.zel"));
    // A missing file ends the command with Nothing, not Failed, and shows no message.
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 0), CommandResult::Nothing);
    EXPECT_EQ(doc, before);
    EXPECT_EQ(files.ScorePath, path);
    EXPECT_EQ(form->DescriptLabel->text(), "Song");
}

TEST_F(FileCommandsTest, FileThatCannotBeLoadedIsReportedAndChangesNothing) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    doc.ScoreModified = true;
    const ScoreDocument before = doc;
    const QByteArray recent = test::ReadFileBytes(WorkPath("RecentList.TXT"));
    // These controls are set so the test can show that a failed load leaves them as they were.
    host.PlayCmd.Enabled = true;
    host.LoadFlag = true;
    view->ControlsChanged();
    const int rangeClearsBefore = rangeClears;

    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    QByteArray tooLong = "\"Nuvelo4 ZEL File\"\r\n\"\"\r\n       G  \r\nTEMPO60\r\nRHYTM4/4\r\n";
    for (int i = 4; i <= 2049; ++i) {
        tooLong += "03  8\r\n";
    }
    const Case cases[] = {
        {"unclosed quote", test::ReadFileBytes(test::FixturePath("score_title_unclosed_quote.zel")),
         "Can't open File\n"},
        {"signature only", "\"Nuvelo4 ZEL File\"\r\n", "Can't open File\n"},
        {"more lines than the score holds", tooLong, "Memory full!"},
    };
    for (const auto& c : cases) {
        const QString bad = WriteScore("bad.zel", c.bytes);
        // Answers used in order: No to the save question, the file to open, then Ok to dismiss the
        // error.
        dialogs.QueueMessage(MsgResult::No);
        dialogs.QueueOpenFile(bad);
        dialogs.QueueMessage(MsgResult::Ok);
        EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 0), CommandResult::Failed) << c.name;
        // A message ending in a line break is followed by the failing file's path.
        const QString expected = c.message.endsWith('\n') ? c.message + bad : c.message;
        EXPECT_EQ(dialogs.MessageTexts().back(), expected) << c.name;
        // Only the answer No to the question stands.
        doc.ScoreModified = true;
        EXPECT_EQ(doc, before) << c.name;
        EXPECT_EQ(files.ScorePath, path) << c.name;
        EXPECT_EQ(files.OpenPath, path) << c.name;
        EXPECT_EQ(form->DescriptLabel->text(), "Song") << c.name;
        EXPECT_EQ(test::ReadFileBytes(WorkPath("RecentList.TXT")), recent) << c.name;
        EXPECT_TRUE(host.LoadFlag) << c.name;
        EXPECT_TRUE(form->PlayCmd->isEnabled()) << c.name;
        // The measure range is not cleared when a load fails.
        EXPECT_EQ(rangeClears, rangeClearsBefore) << c.name;
    }
}

TEST_F(FileCommandsTest, QuestionMarkIsAnOrdinaryCharacterOfAFileName) {
    const QString path = WriteScore("a?b.zel", SmallScoreBytes("Odd"));
    EXPECT_EQ(OpenWithDialog(path), CommandResult::Done);
    EXPECT_EQ(doc.ScoreFileName, path);
}

TEST_F(FileCommandsTest, RecentListShowsReopensAndCloses) {
    const QString a = WriteScore("a.zel", SmallScoreBytes("A"));
    const QString b = WriteScore("b.zel", SmallScoreBytes("B"));
    ASSERT_EQ(OpenWithDialog(a), CommandResult::Done);
    ASSERT_EQ(OpenWithDialog(b), CommandResult::Done);
    EXPECT_FALSE(Visible(form->RecentList));

    // Shift shows the list as the file holds it.
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 1), CommandResult::Nothing);
    EXPECT_TRUE(Visible(form->RecentList));
    ASSERT_EQ(form->RecentList->count(), 3);
    EXPECT_EQ(form->RecentList->item(0)->text(), b);
    EXPECT_EQ(form->RecentList->item(1)->text(), a);
    EXPECT_EQ(form->RecentList->item(2)->text(), "--Back--");

    // "--Back--" and a file that is gone only close it.
    EXPECT_EQ(RecentListClick(*ctx, "--Back--"), CommandResult::Nothing);
    EXPECT_FALSE(Visible(form->RecentList));
    form->RecentList->show();
    EXPECT_EQ(RecentListClick(*ctx, TempPath("gone.zel")), CommandResult::Nothing);
    EXPECT_FALSE(Visible(form->RecentList));
    EXPECT_EQ(doc.Description, "B");

    // An existing entry opens without a dialog and moves to the top.
    EXPECT_EQ(RecentListClick(*ctx, a), CommandResult::Done);
    EXPECT_EQ(doc.Description, "A");
    EXPECT_EQ(files.ScorePath, a);
    EXPECT_EQ(form->windowTitle(), "a.zel");
    EXPECT_EQ(DecodeRecentList(test::ReadFileBytes(WorkPath("RecentList.TXT"))), (QStringList{a, b, "--Back--"}));
    // Only the two opens at the start used the dialog; the list click did not.
    EXPECT_TRUE(Shown(Kind::OpenFile).size() == 2u);

    // Cancel at the save question from the list leaves ScorePath alone, so
    // Shift+Ctrl reopens the score it named before.
    doc.ScoreModified = true;
    dialogs.QueueMessage(MsgResult::Cancel);
    EXPECT_EQ(RecentListClick(*ctx, b), CommandResult::Cancelled);
    EXPECT_EQ(files.ScorePath, a);
    dialogs.QueueMessage(MsgResult::No);
    // Shift+Ctrl (3) reopens files.ScorePath, which still names a. The No answer drops the pending
    // change first.
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 3), CommandResult::Done);
    EXPECT_EQ(doc.Description, "A");
}

TEST_F(FileCommandsTest, ShiftWithoutAListShowsNothing) {
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 1), CommandResult::Nothing);
    EXPECT_FALSE(Visible(form->RecentList));
}

TEST_F(FileCommandsTest, CtrlAloneOnlyAsksAndClearsTheSelection) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    doc.ScoreModified = true;
    edit.SelFirst = 4;
    edit.SelLast = 5;
    const int prepared = prepareCalls;
    dialogs.QueueMessage(MsgResult::No);
    // Ctrl alone (2) asks the save question and clears the selection, but opens nothing and does
    // not prepare the view.
    EXPECT_EQ(LoadFileMouseDown(*ctx, 1, 2), CommandResult::Nothing);
    EXPECT_FALSE(doc.ScoreModified);
    EXPECT_EQ(edit.SelFirst, 0);
    EXPECT_EQ(edit.SelLast, 0);
    EXPECT_EQ(prepareCalls, prepared);
    EXPECT_TRUE(Shown(Kind::OpenFile).size() == 1u);
}

TEST_F(FileCommandsTest, OlderFileShowsThePictureAndItsDecodedTitle) {
    // Hidden first so the test can see the open show it again.
    form->Pic->hide();
    ASSERT_EQ(OpenWithDialog(test::FixturePath("score_legacy_iran_system_title.zel")), CommandResult::Done);
    EXPECT_TRUE(Visible(form->Pic));
    // The tempo line is padded to eight characters, and the speed bar reads 72 from it.
    EXPECT_EQ(doc.ScoreLines[2], PadLine("TEMPO 72", 8));
    EXPECT_EQ(host.SpeedBar, 72);
}

TEST_F(FileCommandsTest, LoaderWithoutAPathChangesNothing) {
    ASSERT_EQ(NewScore("60", "4/4", "1"), CommandResult::Done);
    const ScoreDocument before = doc;
    host.PlayCmd.Enabled = true;
    view->ControlsChanged();
    // New alone records no score path, so reloading has nothing to open and leaves the controls as
    // they were.
    EXPECT_EQ(OpenScoreFile(*ctx), CommandResult::Nothing);
    EXPECT_EQ(doc, before);
    EXPECT_TRUE(form->PlayCmd->isEnabled());
}

TEST_F(FileCommandsTest, LoaderKeepsTheTitleFontOfTheScore) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    doc.TextFontName = "Chosen Font";
    EXPECT_EQ(OpenScoreFile(*ctx), CommandResult::Done);
    EXPECT_EQ(doc.TextFontName, "Chosen Font");
}

TEST_F(FileCommandsTest, PlayWavIsOfferedWhenTheRecordingExists) {
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    // Only the file's name matters here: the score's stem with "-T90" for its tempo of 90.
    ASSERT_TRUE(test::WriteFileBytes(TempPath("song-T90.Wav"), "RIFF"));
    host.PlayWavBorder = 1;
    ASSERT_EQ(OpenWithDialog(path), CommandResult::Done);
    EXPECT_TRUE(host.PlayWavEnabled);
    EXPECT_EQ(host.PlayWavBorder, 0);
}

TEST_F(FileCommandsTest, WindowWiringRunsTheCommands) {
    // From here on, the commands are reached only through the form's signals.
    ConnectFileCommands(*form, *ctx);
    const QString path = WriteScore("song.zel", SmallScoreBytes("Song"));
    dialogs.QueueOpenFile(path);
    // mouseDown's second argument is the modifier, as in LoadFileMouseDown; 0 opens through the
    // dialog.
    emit form->LoadFile->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(doc.ScoreFileName, path);

    dialogs.QueueInput("60");
    dialogs.QueueInput("4/4");
    dialogs.QueueInput("1");
    emit form->NewImage->clicked();
    EXPECT_EQ(doc.ScoreFileName, "Untitled");

    const QString saved = TempPath("new.zel");
    dialogs.QueueSaveFile(saved);
    emit form->SaveImage->clicked();
    EXPECT_EQ(doc.ScoreFileName, saved);

    // Modifier 1 shows the recent list. Save did not touch the list, so its first entry is still
    // the score opened above.
    emit form->LoadFile->mouseDown(1, 1, 0, 0);
    ASSERT_TRUE(Visible(form->RecentList));
    emit form->RecentList->itemClicked(form->RecentList->item(0));
    EXPECT_FALSE(Visible(form->RecentList));
    EXPECT_EQ(doc.ScoreFileName, path);
}

}  // namespace
}  // namespace nuvelo
