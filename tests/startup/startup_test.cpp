// The start-up sequence on doubles: what it sends, shows and leaves behind.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/startup.h"
#include "forms/fmeter.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "startup_fixture.h"
#include "support/second_copy.h"

namespace nuvelo {
namespace {

using Lines = std::vector<std::string>;

// Controller 33 = 0 and the program, on channels 1..5, at time 0.
Lines ProgramOnInstrumentChannels(const char* program) {
    // Each channel gets its controller message before its program change, and channel 1 comes
    // first. Because c runs 1..5, to_string gives a single hex digit for the low nibble of the
    // status byte.
    Lines out;
    for (int c = 1; c <= 5; ++c) {
        out.push_back("0 B" + std::to_string(c) + " 21 00");
        out.push_back("0 C" + std::to_string(c) + " " + program);
    }
    return out;
}

// Adds the lines of more to the end of to, keeping their order.
void Append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }

// Plain AppTest with no window wiring; each test builds the application and runs start-up itself.
class StartupTest : public test::AppTest {};

// Timeline rounds every time to whole milliseconds, so both the order and the times of all
// messages must match exactly.
TEST_F(StartupTest, SendsTheSetUpAndTheMelodyInOrderAndOnTime) {
    Application& a = Build();
    clock.SetTimeOfDay(QTime(9, 5, 30));
    ASSERT_EQ(RunStartup(a), StartupOutcome::Running);

    Lines expected{
        // The transcription window's load opens the output and selects its
        // program on channel 1; its selection on channel 40 is not sent.
        "0 B1 00 00",
        "0 B1 20 00",
        "0 C1 11",
    };
    Append(expected, ProgramOnInstrumentChannels("00"));  // the list's row 0
    Append(expected, ProgramOnInstrumentChannels("6B"));  // the first picture: Koto
    Append(expected, ProgramOnInstrumentChannels("6B"));  // the channel set-up ...
    Append(expected, {"0 E3 00 40", "0 E2 00 30", "0 E4 00 50"});  // ... and its bends
    // At each step the next note-on goes out before the previous note's off at the same
    // millisecond. That gives nine note-ons at 0, 120, 200, 320, 400, 560, 720, 1360 and 1480 ms.
    Append(expected, {
                         "0 93 43 3C",
                         "120 93 45 3C", "120 83 43 00",
                         "200 93 43 3C", "200 83 45 00",
                         "320 93 45 3C", "320 83 43 00",
                         "400 93 42 3C", "400 83 45 00",
                         "560 93 43 3C", "560 83 42 00",
                         "720 92 47 3C", "720 83 43 00",
                         "1360 93 43 3C", "1360 82 47 00",
                         "1480 92 47 3C", "1480 83 43 00",
                         // Five seconds after the last note began, it is switched off.
                         "6480 82 47 00",
                     });
    // The exact sequence shows nothing else was sent between the set-up and the melody.
    EXPECT_EQ(test::Timeline(port), expected);
    // Both the transcription window's load and the start-up sequence send, yet the port is opened
    // only once and nothing is dropped.
    EXPECT_EQ(port.OpenCount(), 1);
    EXPECT_EQ(port.DroppedCount(), 0);
    // A clean start shows no message box.
    EXPECT_TRUE(dialogs.History().empty());
}

// The only event pumps are the nine melody notes, one per note-on in the timeline above.
TEST_F(StartupTest, OnlyTheMelodyLetsEventsRun) {
    Application& a = Build();
    ASSERT_EQ(RunStartup(a), StartupOutcome::Running);
    EXPECT_EQ(pump.Log(), std::vector<PumpPoint>(9, PumpPoint::SoundNote));
    // The fake clock ends at 1.48 s, the last note-on, plus its 5 s hold: the 6480 ms of its
    // note-off.
    EXPECT_DOUBLE_EQ(clock.Now(), 1.48 + 5.0);
}

TEST_F(StartupTest, LeavesTheStateAndTheWindowAsAfterLoading) {
    Application& a = Build();
    clock.SetTimeOfDay(QTime(9, 5, 33));  // 09:05:39.48 when the clock label is written
    ASSERT_EQ(RunStartup(a), StartupOutcome::Running);
    Form1& f = a.Form();

    EXPECT_EQ(a.Playback.Tempo.ShownTempo, 72);
    EXPECT_EQ(a.Playback.Tempo.PlayTempo, 0);
    EXPECT_EQ(a.Playback.Tempo.FileTempo, 60);
    EXPECT_EQ(a.Playback.Sounding.NoteVelocity, 0);
    EXPECT_EQ(a.Playback.Sounding.NoteChannel, 2);
    EXPECT_EQ(a.Playback.Instruments.InstrumentIndex, 8);
    EXPECT_TRUE(a.Midi.MidiVoiceEnabled);
    EXPECT_NE(a.Midi.MidiOutHandle, 0u);
    // The note table starts filled: entry 7×3 + 1 = 22 holds key 60.
    EXPECT_EQ(a.Midi.NoteKey(7 * 3 + 1), 60);
    EXPECT_EQ(a.Edit.EditorMode, 0);
    EXPECT_EQ(a.Edit.CursorIndex, 0);
    EXPECT_EQ(a.Edit.CursorStep, 1);
    EXPECT_EQ(a.Document.ScoreLineCount, 0);
    EXPECT_FALSE(a.Document.ScoreModified);
    EXPECT_EQ(a.Document.TextFontName, "B Nazanin");
    EXPECT_EQ(a.ScoreView.DefaultTextFont, "B Nazanin");
    EXPECT_EQ(a.ScoreView.FontSizeSetting, 3.0);
    EXPECT_TRUE(a.ScoreView.FiveLineStaff);
    EXPECT_EQ(a.ScoreView.LeftMargin, 3);
    EXPECT_EQ(a.ScoreView.RightMargin, 4);
    EXPECT_EQ(a.ScoreView.TopMargin, 26);
    EXPECT_TRUE(a.ToolPane.KnobIdle);
    EXPECT_FALSE(a.Palette.HelpMode);
    // The same number that ReadLoopCalibration returns as its fallback in
    // CalibrationFallsBackToTheBuiltInNumber.
    EXPECT_EQ(a.LoopCalibration, 80000000);

    // Only the tool pane is in view, at the right edge and centred in height.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.ComPic->isVisible());
    // The object name in the failure message tells which widget was visible.
    for (QWidget* hidden : {static_cast<QWidget*>(f.Pic), static_cast<QWidget*>(f.PicScroll),
                            static_cast<QWidget*>(f.EditorFrame), static_cast<QWidget*>(f.HpLb),
                            static_cast<QWidget*>(f.Zel31), static_cast<QWidget*>(f.ImgLogo),
                            static_cast<QWidget*>(f.Attention)}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    // In twips the pane sits 20 in from the right edge and is centred in height. For a form 12000
    // wide and a pane 3000 wide, its left edge is 12000 − 3000 − 20 = 8980.
    EXPECT_DOUBLE_EQ(TwipsLeft(f.ComPic), TwipsWidth(&f) - TwipsWidth(f.ComPic) - 20);
    EXPECT_DOUBLE_EQ(TwipsTop(f.ComPic), TwipsHeight(&f) / 2 - TwipsHeight(f.ComPic) / 2);
    EXPECT_DOUBLE_EQ(TwipsWidth(f.ImgLogo), TwipsWidth(&f));
    // 9:05:33 plus the 6.48 s of start-up is 9:05:39.48, and the start-up caption drops the
    // seconds and the zero padding.
    EXPECT_EQ(f.LblClock->text(), "9:5");
    EXPECT_FALSE(f.TClock->isActive());
    EXPECT_EQ(f.Label4->text(), "72");
    EXPECT_EQ(f.VScroll3->value(), 72);
    // The pw scroll bar is left at its maximum.
    EXPECT_EQ(f.pw->maximum() - f.pw->value(), 0);
    EXPECT_EQ(f.DescriptLabel->font().family(), "B Nazanin");
    EXPECT_EQ(f.DescriptText->font().family(), "B Nazanin");
    EXPECT_EQ(f.LoadFile->toolTip(), "Open File");
    EXPECT_EQ(f.InsImage[0]->BorderStyle(), 1);
    // The transport commands are off both in the host's flags and on the widgets themselves.
    EXPECT_FALSE(a.Host.PlayEnabled || a.Host.PauseEnabled || a.Host.StopEnabled);
    for (ToggleImage* transport : {f.PlayCmd, f.PauseCmd, f.StopCmd}) {
        EXPECT_FALSE(transport->isEnabled()) << transport->objectName().toStdString();
    }
    for (QWidget* disabled : {static_cast<QWidget*>(f.Image1), static_cast<QWidget*>(f.Image2),
                              static_cast<QWidget*>(f.ZarbAval), static_cast<QWidget*>(f.VScroll3),
                              static_cast<QWidget*>(f.VScrollStartMess), static_cast<QWidget*>(f.VScrollEndMess),
                              static_cast<QWidget*>(f.PedalCh), static_cast<QWidget*>(f.ChLoop)}) {
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    }
    const double viewFontPoints[] = {8, 14, 20};
    // Only buttons 3..5 are checked; i − 3 maps them onto the point sizes 8, 14 and 20. Each is
    // disabled and shows "%" in the music font.
    for (int i = 3; i <= 5; ++i) {
        QToolButton* button = f.ViewFont[static_cast<std::size_t>(i)];
        EXPECT_FALSE(button->isEnabled()) << i;
        EXPECT_EQ(button->text(), "%") << i;
        EXPECT_EQ(button->font().family(), "ZelF31") << i;
        EXPECT_EQ(button->font().pointSizeF(), viewFontPoints[i - 3]) << i;
    }
}

TEST_F(StartupTest, FillsTheListsAndTablesTheWindowReads) {
    Application& a = Build();
    ASSERT_EQ(RunStartup(a), StartupOutcome::Running);
    Form1& f = a.Form();

    const char* const instruments[] = {"Acoustic Grand Piano", "Music Box", "Draw Organ", "Viola",
                                       "Oboe",                 "Flute",     "Banjo",      "Koto"};
    const int programs[] = {0, 10, 16, 41, 68, 73, 105, 107};
    // Row r of the list pairs with ProgramTable[r + 1], so the table is one-based and slot 0 stays
    // 0. Koto's 107 is the 6B sent in the first test.
    ASSERT_EQ(f.InsList->count(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(f.InsList->item(row)->text(), instruments[row]);
        EXPECT_EQ(a.Playback.Instruments.ProgramTable[static_cast<std::size_t>(row + 1)], programs[row]);
    }
    EXPECT_EQ(a.Playback.Instruments.ProgramTable[0], 0);
    EXPECT_EQ(f.InsList->currentRow(), 0);

    // Three chord lists of 13 rows each, with a blank row first. The first two spell row 2
    // differently (C# against Db), and the third holds chord kinds.
    ASSERT_EQ(f.LCh1->count(), 13);
    ASSERT_EQ(f.LCh2->count(), 13);
    ASSERT_EQ(f.LCh3->count(), 13);
    EXPECT_EQ(f.LCh1->item(0)->text(), " ");
    EXPECT_EQ(f.LCh1->item(2)->text(), "C#");
    EXPECT_EQ(f.LCh2->item(0)->text(), " ");
    EXPECT_EQ(f.LCh2->item(2)->text(), "Db");
    EXPECT_EQ(f.LCh3->item(11)->text(), "m(maj7)");

    // The meter window is loaded during start-up but never shown.
    EXPECT_TRUE(a.FMeterWindow().IsLoaded());
    EXPECT_FALSE(a.FMeterWindow().isVisible());
    EXPECT_EQ(ForeColorNumber(a.FMeterWindow().Dastgah[2]), 2);    // Do natural
    EXPECT_EQ(ForeColorNumber(a.FMeterWindow().Dastgah[6]), 5);    // Re koron
    EXPECT_EQ(ForeColorNumber(a.FMeterWindow().Dastgah[34]), 26);  // Si sharp

    // The MIR tooltips name each key by its label; some MIR entries and the MarkImage at index 58
    // carry names such as "Down Key" and "Enter".
    EXPECT_EQ(f.MIR[0]->toolTip(), "`");
    EXPECT_EQ(f.MIR[46]->toolTip(), "Ctrl + `");
    EXPECT_EQ(f.MIR[57]->toolTip(), "c");
    EXPECT_EQ(f.MIR[58]->toolTip(), "Down Key");
    EXPECT_EQ(f.MarkImage[58]->toolTip(), "Enter");
    EXPECT_EQ(f.MIR[59]->toolTip(), "Up Key");
    EXPECT_EQ(f.MIR[60]->toolTip(), "?");
    EXPECT_EQ(f.MIR[64]->toolTip(), "4");
    EXPECT_EQ(f.MIR[68]->toolTip(), "Ctrl + X");

    // The note samples, one per step, set up but not opened.
    const char* const samples[] = {"Do.Wav", "Re.Wav", "Mi.Wav", "Fa.Wav", "Sol.Wav", "La.Wav", "Si.Wav"};
    // Slot 0 stays empty, and slots 1..7 hold one player per scale step, made by the Services
    // factory. The dynamic_cast fails if some other player type was made.
    EXPECT_EQ(a.MMCUman[0], nullptr);
    for (int s = 1; s <= 7; ++s) {
        auto* player = dynamic_cast<test::NotedWavePlayer*>(a.MMCUman[static_cast<std::size_t>(s)].get());
        ASSERT_NE(player, nullptr) << s;
        EXPECT_EQ(player->file, a.AppFolderPath + "/" + samples[s - 1]);
        // Stop then Close, and no Open: set up but not opened.
        EXPECT_EQ(player->commands, (std::vector<std::string>{"Stop", "Close"}));
    }
}

// A recording left in the work folder from an earlier run is removed during start-up.
TEST_F(StartupTest, TheTranscriptionWindowsOldRecordingIsDeleted) {
    ASSERT_TRUE(test::WriteFileBytes(WorkPath("Tmp.Wav"), "RIFF"));
    Application& a = Build();
    ASSERT_EQ(RunStartup(a), StartupOutcome::Running);
    EXPECT_FALSE(QFile::exists(WorkPath("Tmp.Wav")));
}

// Every open fails. The failure is reported twice, so two OK answers are queued; nothing is sent,
// the handle stays 0, and the window still opens.
TEST_F(StartupTest, WithoutAMidiDeviceItSaysSoTwiceAndRunsSilently) {
    port.FailOpen(true);
    dialogs.QueueMessage(MsgResult::Ok);
    dialogs.QueueMessage(MsgResult::Ok);
    Application& a = Build();
    ASSERT_EQ(RunStartup(a), StartupOutcome::Running);
    EXPECT_EQ(dialogs.MessageTexts(), (std::vector<QString>{"Open MIDI Out failed", "Open MIDI Out failed"}));
    EXPECT_TRUE(port.Messages().empty());
    EXPECT_EQ(a.Midi.MidiOutHandle, 0u);
    EXPECT_TRUE(a.Form().isVisible());
}

// A device that is not there at the first attempt and is at the second.
class LateMidiOut final : public MidiOutPort {
public:
    // Wraps the recording port so it can be handed in as the platform's MIDI device in place of
    // the plain recording port.
    explicit LateMidiOut(RecordingMidiOut& port) : port_(port) {}
    // The first call only sets opens_ to 1 and fails without touching the port. From the second
    // call on, ++opens_ > 1 holds and the real open runs.
    bool Open() override { return ++opens_ > 1 && port_.Open(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    bool Send(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override { return port_.Send(s, d1, d2); }
    bool Close() override { return port_.Close(); }

private:
    RecordingMidiOut& port_;
    int opens_ = 0;
};

// One OK is queued for the single failed attempt; the second attempt then succeeds.
TEST_F(StartupTest, TheSecondAttemptSelectsOnlyOnRealChannels) {
    LateMidiOut late(port);
    AppServices services = Services(realFonts);
    services.platform.midi = &late;
    dialogs.QueueMessage(MsgResult::Ok);
    app = std::make_unique<Application>(services, Edition{"B Nazanin", "Nuvelo6-F"});
    ASSERT_EQ(RunStartup(*app), StartupOutcome::Running);
    EXPECT_EQ(dialogs.MessageTexts(), (std::vector<QString>{"Open MIDI Out failed"}));
    // The selection on channel 60 is not sent; the one on channel 1 is.
    const Lines sent = test::Timeline(port);
    ASSERT_GE(sent.size(), 3u);
    // Controllers 0 and 32, then a program, all on channel 1.
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 3), (Lines{"0 B1 00 00", "0 B1 20 00", "0 C1 06"}));
    EXPECT_EQ(sent[3], "0 B1 21 00");  // the channel set-up follows at once
    // The note table comes out the same as after a normal start.
    EXPECT_EQ(app->Midi.NoteKey(7 * 3 + 1), 60);
}

// The edition's font name reaches both the document state and the description label.
TEST_F(StartupTest, TheOtherEditionTitlesInItsOwnFont) {
    app = std::make_unique<Application>(Services(realFonts), Edition{"Arabic Transparent", "Nuvelo6"});
    ASSERT_EQ(RunStartup(*app), StartupOutcome::Running);
    EXPECT_EQ(app->Document.TextFontName, "Arabic Transparent");
    EXPECT_EQ(app->Form().DescriptLabel->font().family(), "Arabic Transparent");
}

// What a start finds in the work folder's lock file, and whether it runs.
enum class OtherCopy { None, Running, Stopped };

struct LockCase {
    const char* name;
    std::optional<QByteArray> file;  // the lock file's bytes; none: no file
    OtherCopy other;                 // another process holds the lock
    bool runs;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LockAtStartTest : public test::AppTest, public ::testing::WithParamInterface<LockCase> {};

// The program should start whatever the lock file holds, and be stopped only by another process
// that holds the lock.
TEST_P(LockAtStartTest, OnlyACopyThatRunsKeepsTheProgramFromStarting) {
    const LockCase& c = GetParam();
    const QString lockPath = WorkFolder() + "/" + InstanceLock::kFileName;
    if (c.file) {
        // Mode 0644 here, so the 0600 checked below shows that start-up tightened it.
        ASSERT_TRUE(test::WriteFileBytes(lockPath, *c.file));
        // As an earlier build left it: readable by every user.
        ASSERT_TRUE(QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    std::unique_ptr<test::SecondCopy> other;
    if (c.other != OtherCopy::None) {
        other = std::make_unique<test::SecondCopy>(WorkFolder());
        ASSERT_TRUE(other->HoldsLock());
        if (c.other == OtherCopy::Stopped) {
            // A frozen process keeps holding the lock, so a copy that is stopped must still block
            // the start.
            ASSERT_TRUE(other->Freeze());
        }
    }
    dialogs.QueueMessage(MsgResult::Ok);
    Application& a = Build();
    // One OK is queued for every case, but only the blocked cases may use it.
    ASSERT_EQ(RunStartup(a), c.runs ? StartupOutcome::Running : StartupOutcome::Ended);

    if (c.runs) {
        EXPECT_TRUE(dialogs.History().empty());
        EXPECT_TRUE(a.Form().isVisible());
        // The file now names this process on its first line.
        const QByteArray found = test::ReadFileBytes(lockPath);
        EXPECT_EQ(found.left(found.indexOf('\n')), QByteArray::number(QCoreApplication::applicationPid()));
        // No other user can open it, so none can hold its lock.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(lockPath).constData(), &info), 0);
        // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky; 0600 leaves
        // read and write to the owner alone.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        return;
    }
    // When blocked: exactly one message, titled with the edition's name and with only an OK
    // button. MIDI is never opened and the window never shown.
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "The program is already running.");
    EXPECT_EQ(dialogs.History()[0].title, "Nuvelo6-F");
    EXPECT_EQ(dialogs.History()[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(port.OpenCount(), 0);
    EXPECT_FALSE(a.Form().isVisible());
}

// Each test is named after its LockCase name field.
INSTANTIATE_TEST_SUITE_P(
    LockFiles, LockAtStartTest,
    ::testing::Values(
        LockCase{"NoLockFile", std::nullopt, OtherCopy::None, true},
        // A power cut before the file's contents reached the disk.
        LockCase{"EmptyLockFile", QByteArray(), OtherCopy::None, true},
        LockCase{"GarbageBytes", QByteArray("\xff\xfe\x00\x13garbage\n\x80", 13), OtherCopy::None, true},
        LockCase{"OwnerNotRunning",
                 "2147483600\nnuvelo6\n" + QHostInfo::localHostName().toUtf8() + "\n", OtherCopy::None, true},
        LockCase{"SecondCopyRunning", std::nullopt, OtherCopy::Running, false},
        LockCase{"SecondCopyStopped", std::nullopt, OtherCopy::Stopped, false}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// Something that is no lock file stands at the lock file's path. No copy
// runs, so the start must not say one does: it names the path and what is
// there, ends, and leaves the thing as it found it.
struct LockPathCase {
    const char* name;
    const char* what;  // the message's first line
    bool skipAsRoot;   // root opens any file
};

void PrintTo(const LockPathCase& c, std::ostream* os) { *os << c.name; }

class UnusableLockPathTest : public test::AppTest, public ::testing::WithParamInterface<LockPathCase> {};

TEST_P(UnusableLockPathTest, IsNamedAndNeverTakenForARunningCopy) {
    const LockPathCase& c = GetParam();
    // The unreadable case cannot fail to open for root, so it is skipped there.
    if (c.skipAsRoot && ::geteuid() == 0) {
        GTEST_SKIP() << "root opens a file whatever its mode";
    }
    const QString lockPath = WorkFolder() + "/" + InstanceLock::kFileName;
    const std::string name = c.name;
    // The file that a link at the lock path leads to, or is another name of.
    const QString other = WorkFolder() + "/notes.txt";
    const QByteArray otherBytes = "my notes\n";
    if (name == "Folder") {
        ASSERT_TRUE(QDir().mkpath(lockPath + "/inside"));
    } else if (name == "DanglingLink") {
        ASSERT_TRUE(QFile::link(WorkFolder() + "/gone", lockPath));
    } else if (name == "LinkToAFile") {
        ASSERT_TRUE(test::WriteFileBytes(other, otherBytes));
        ASSERT_TRUE(QFile::link(other, lockPath));
    } else if (name == "HardLinkToAFile") {
        ASSERT_TRUE(test::WriteFileBytes(other, otherBytes));
        // A hard link makes the lock path and notes.txt one and the same file, so writing the lock
        // would change the notes.
        ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(lockPath).constData()), 0);
    } else {
        ASSERT_TRUE(test::WriteFileBytes(lockPath, "12\n"));
        // The last case, UnreadableFile: a lock file with every permission bit cleared.
        ASSERT_TRUE(QFile::setPermissions(lockPath, QFileDevice::Permissions()));
    }
    dialogs.QueueMessage(MsgResult::Ok);
    Application& a = Build();
    ASSERT_EQ(RunStartup(a), StartupOutcome::Ended);

    ASSERT_EQ(dialogs.History().size(), 1u);
    // The message is the case's first line, a newline, then the lock path with native separators.
    EXPECT_EQ(dialogs.History()[0].text, QString::fromUtf8(c.what) + "\n" + QDir::toNativeSeparators(lockPath));
    EXPECT_EQ(dialogs.History()[0].title, "Nuvelo6-F");
    EXPECT_EQ(port.OpenCount(), 0);
    EXPECT_FALSE(a.Form().isVisible());
    // Start-up must leave the path as it found it: a folder stays a folder, links stay links, and
    // a dangling link still reports that it does not exist, since exists() follows the link.
    const QFileInfo left(lockPath);
    EXPECT_EQ(left.isDir(), name == "Folder");
    EXPECT_EQ(left.isSymLink(), name == "DanglingLink" || name == "LinkToAFile");
    EXPECT_EQ(left.exists(), name != "DanglingLink");
    EXPECT_FALSE(QFileInfo::exists(WorkFolder() + "/gone")) << "nothing made through the link";
    if (QFileInfo::exists(other)) {
        EXPECT_EQ(test::ReadFileBytes(other), otherBytes) << "nothing written through the link";
    }
    if (name == "UnreadableFile") {
        // Gives the owner read and write back on the file this test made unreadable.
        QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LockPaths, UnusableLockPathTest,
    ::testing::Values(
        LockPathCase{"Folder", "The lock file in the folder for the work files is a folder:", false},
        LockPathCase{"DanglingLink", "The lock file in the folder for the work files is a link:", false},
        LockPathCase{"LinkToAFile", "The lock file in the folder for the work files is a link:", false},
        LockPathCase{"HardLinkToAFile",
                     "The lock file in the folder for the work files has other names (hard links):", false},
        LockPathCase{"UnreadableFile",
                     "The lock file in the folder for the work files cannot be opened (no permission):", true}),
    [](const ::testing::TestParamInfo<LockPathCase>& info) { return std::string(info.param.name); });

// --- The music font ---

struct FontCase {
    // facePresent: the family is already known. fileInFolder: ZELF31_.TTF is written into the
    // application folder. loadWorks: whether FakeFonts accepts that file.
    const char* name;
    bool facePresent;
    bool fileInFolder;
    bool loadWorks;
    bool runs;
};

class MusicFontTest : public test::AppTest, public ::testing::WithParamInterface<FontCase> {};

// If the face is already known, no file is loaded. If it is missing, the folder's file is loaded
// once, and the program ends when there is no file or the load fails.
TEST_P(MusicFontTest, TheFaceIsLoadedFromTheFolderOrTheProgramEnds) {
    const FontCase c = GetParam();
    test::FakeFonts fonts;
    if (c.facePresent) {
        fonts.families.insert("ZelF31");
    }
    fonts.loadWorks = c.loadWorks;
    const QString folder = TempPath("app");
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.fileInFolder) {
        ASSERT_TRUE(test::WriteFileBytes(folder + "/ZELF31_.TTF", "font"));
    }
    if (!c.runs) {
        dialogs.QueueMessage(MsgResult::Ok);
    }
    Application& a = Build(fonts, folder);
    EXPECT_EQ(RunStartup(a), c.runs ? StartupOutcome::Running : StartupOutcome::Ended);
    // When the face is already present or there is no file, AddFontFile is never called.
    if (c.facePresent || !c.fileInFolder) {
        EXPECT_TRUE(fonts.loaded.empty());
    } else {
        EXPECT_EQ(fonts.loaded, (std::vector<QString>{folder + "/ZELF31_.TTF"}));
    }
    if (c.runs) {
        EXPECT_TRUE(dialogs.History().empty());
        EXPECT_FALSE(port.Messages().empty());
    } else {
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text, "Can't find Font file Zel31");
        EXPECT_EQ(dialogs.History()[0].title, "Nuvelo6-F");
        EXPECT_EQ(dialogs.History()[0].buttons, MsgButtons::Ok);
        // It ends before anything is opened or shown.
        EXPECT_EQ(port.OpenCount(), 0);
        EXPECT_FALSE(a.Form().isVisible());
    }
    // Nothing is written into the data folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.fileInFolder ? 1 : 0);
}

// FacePresent runs even with loadWorks false, because no load is tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicFontTest,
    ::testing::Values(FontCase{"FacePresent", true, false, false, true},
                      FontCase{"LoadedFromTheFolder", false, true, true, true},
                      FontCase{"FileMissing", false, false, true, false},
                      FontCase{"FileNotAFont", false, true, false, false}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AFontFileThatIsNoFontEndsTheProgram) {
    // With the face already known, no load would be tried and the bad file would go unnoticed.
    if (realFonts.HasFamily("ZelF31")) {
        GTEST_SKIP() << "the music font is already loaded in this process";
    }
    const QString folder = TempPath("app");
    ASSERT_TRUE(QDir().mkpath(folder));
    // 512 bytes of 'x' are no font, so the real font database refuses them.
    ASSERT_TRUE(test::WriteFileBytes(folder + "/ZELF31_.TTF", QByteArray(512, 'x')));
    dialogs.QueueMessage(MsgResult::Ok);
    Application& a = Build(realFonts, folder);
    EXPECT_EQ(RunStartup(a), StartupOutcome::Ended);
    EXPECT_EQ(dialogs.MessageTexts(), (std::vector<QString>{"Can't find Font file Zel31"}));
}

// After a default start the real registry knows the music font.
TEST_F(StartupTest, TheBuildsFontFileMakesTheFaceAvailable) {
    Application& a = Build();
    ASSERT_EQ(RunStartup(a), StartupOutcome::Running);
    EXPECT_TRUE(realFonts.HasFamily("ZelF31"));
}

// --- The speed calibration ---

TEST_F(StartupTest, CalibrationFallsBackToTheBuiltInNumber) {
    struct Case {
        const char* contents;  // null: no file
        qint32 expected;
    };
    // The leading integer is read and the rest ignored: "123456,7" gives 123456, and "  42\r\n7"
    // gives 42 after the leading spaces. Empty text, non-numbers, negatives, zero and 99999999999
    // (beyond qint32) all fall back to 80000000.
    const Case cases[] = {
        {nullptr, 80000000},   {"123456", 123456}, {"123456,7", 123456}, {"  42\r\n7\r\n", 42},
        {"", 80000000},        {"abc", 80000000},  {"-5", 80000000},     {"0", 80000000},
        {"99999999999", 80000000}, {"\r\n", 80000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents ? c.contents : "(no file)");
        const QString path = TempPath("initialize.vel");
        // The same path serves every case, so it is removed first; otherwise an earlier case's
        // file would be read in the no-file case.
        QFile::remove(path);
        if (c.contents) {
            ASSERT_TRUE(test::WriteFileBytes(path, c.contents));
        }
        EXPECT_EQ(ReadLoopCalibration(path), c.expected);
    }
}

TEST_F(StartupTest, StartsWithAMissingOrEmptyCalibrationFile) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        const QString folder = TempPath(empty ? "empty" : "missing");
        ASSERT_TRUE(QDir().mkpath(folder));
        if (empty) {
            ASSERT_TRUE(test::WriteFileBytes(folder + "/initialize.vel", ""));
        }
        // The face is already known, so this folder needs no font file for start-up to go on.
        test::FakeFonts fonts;
        fonts.families.insert("ZelF31");
        Application& a = Build(fonts, folder);
        EXPECT_EQ(RunStartup(a), StartupOutcome::Running);
        EXPECT_EQ(a.LoopCalibration, 80000000);
        // Releases this application before the next case builds another.
        app.reset();
    }
}

}  // namespace
}  // namespace nuvelo
