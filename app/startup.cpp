#include "app/startup.h"

#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <limits>

#include "app/application.h"
#include "app/music_font.h"
#include "app/splash_clock.h"
#include "score/startup_tables.h"
#include "forms/fmeter.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/twips.h"
#include "platform/wave_player.h"
#include "playback/instrument_table.h"
#include "playback/sound_controls.h"

namespace nuvelo {

const std::array<MelodyNote, 9> StartupMelody{{
    {kNaturalChannel, 67, 0.15},
    {kNaturalChannel, 69, 0.1},
    {kNaturalChannel, 67, 0.15},
    {kNaturalChannel, 69, 0.1},
    {kNaturalChannel, 66, 0.2},
    {kNaturalChannel, 67, 0.2},
    {kKoronChannel, 71, 0.8},
    {kNaturalChannel, 67, 0.15},
    {kKoronChannel, 71, 3.0},
}};

namespace {

const char* const kCantFindFontText = "Can't find Font file Zel31";
const char* const kAlreadyRunningText = "The program is already running.";
const char* const kOpenFileToolTip = "Open File";

// The file's tempo before any score is opened, and the view size.
constexpr double kDefaultFileTempo = 60.0;
constexpr double kDefaultFontSizeSetting = 3.0;
// Layout margins in staff units.
constexpr double kDefaultLeftMargin = 3.0;
constexpr double kDefaultRightMargin = 4.0;
constexpr double kDefaultTopMargin = 26.0;

// The second attempt selects the program for the transcription window's notes
// on channel 1, and another on channel 60, which no MIDI channel is: MidiOutput
// refuses that one, so nothing of it goes out.
constexpr int kSecondAttemptProgram = 6;
constexpr int kUnusedProgram = 72;
constexpr int kUnusedChannel = 60;

// The window's normal-state place and size, in twips.
constexpr double kNormalLeft = 4200;
constexpr double kNormalTop = 70;
constexpr double kNormalWidth = 15000;
constexpr double kNormalHeight = 14000;

// The view-size buttons ViewFont(3..5) and their sizes in points.
constexpr std::array<double, 3> kViewFontPoints{8.0, 14.0, 20.0};

// The note samples MMCUman(1..7), one per scale step.
constexpr std::array<const char*, 8> kNoteWaveSamples{
    nullptr, "Do.Wav", "Re.Wav", "Mi.Wav", "Fa.Wav", "Sol.Wav", "La.Wav", "Si.Wav",
};

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

void SetFontFamily(QWidget* widget, const QString& family) {
    QFont font = widget->font();
    font.setFamily(family);
    widget->setFont(font);
}

// The help box over the middle of the score picture.
void CentreHelpBox(Form1& f) {
    SetTwipsLeft(f.HpLb, TwipsWidth(f.Pic) / 2 + TwipsLeft(f.Pic) - TwipsWidth(f.HpLb) / 2);
}

void PlaceOverWholeWindow(Form1& f, QWidget* picture) {
    SetTwipsGeometry(picture, 0, 0, TwipsWidth(&f), TwipsHeight(&f));
}

// --- The steps, in the order they run ---

void SetLimitsAndEmptyState(Application& app) {
    // The score's 2048 lines and the 32-byte undo records are fixed sizes of
    // ScoreDocument and UndoFile.
    app.Palette.SoundPreviewOn = 0;
    app.Edit.SelFirst = 0;
    app.Edit.SelLast = 0;
    app.Palette.CopyPending = false;
    app.Palette.CutPending = false;
    app.ScoreView.FiveLineStaff = true;
    // Before the first score the cursor stands before every line.
    app.Edit.CursorIndex = 0;
}

void SetTitleFont(Application& app) {
    Form1& f = app.Form();
    app.ScoreView.DefaultTextFont = app.edition.defaultTextFont;
    app.Document.TextFontName = app.ScoreView.DefaultTextFont;
    SetFontFamily(f.DescriptText, app.Document.TextFontName);
    SetFontFamily(f.DescriptLabel, app.Document.TextFontName);
}

void FillInstrumentList(Application& app) {
    for (const InstrumentRow& row : InstrumentList) {
        app.Form().InsList->addItem(QString::fromLatin1(row.Name));
    }
    FillProgramTable(app.Playback.Instruments);
}

void SetEditAndSpeedDefaults(Application& app) {
    Form1& f = app.Form();
    app.Document.ScoreModified = false;
    app.Palette.ShowRawLine = false;
    app.Edit.CursorStep = 1;
    app.ToolPane.KnobIdle = true;
    f.Image2->setEnabled(false);
    f.Image1->setEnabled(false);
    f.ZarbAval->setEnabled(false);
    f.ZarbAval->SetBorderStyle(0);
}

void SetTempoAndViewDefaults(Application& app) {
    Form1& f = app.Form();
    app.Playback.Tempo.FileTempo = kDefaultFileTempo;
    app.ScoreView.FontSizeSetting = kDefaultFontSizeSetting;
    f.VScroll3->setEnabled(false);
    f.VScrollEndMess->setEnabled(false);
    f.VScrollStartMess->setEnabled(false);
}

void LoadTranscriptionWindow(Application& app) {
    FMeter& meter = app.FMeterWindow();
    meter.EnsureLoaded();
    for (int box = 0; box < DastgahBoxCount; ++box) {
        SetForeColorNumber(meter.Dastgah[static_cast<std::size_t>(box)], DastgahQuarterTone(box));
    }
}

void FillChordLists(Application& app) {
    Form1& f = app.Form();
    for (int row = 0; row < ChordListRows; ++row) {
        f.LCh1->addItem(Latin1(ChordRootNames[static_cast<std::size_t>(row + 1)]));
        f.LCh2->addItem(Latin1(ChordRootNames[static_cast<std::size_t>(row + 1 + ChordListRows)]));
        f.LCh3->addItem(Latin1(ChordTypeNames[static_cast<std::size_t>(row + 1)]));
    }
}

void CopyPaletteToolTips(Application& app) {
    Form1& f = app.Form();
    for (int i = 0; i <= PaletteButtonLast; ++i) {
        if (MirTakesMarkImageToolTip(i)) {
            const auto k = static_cast<std::size_t>(i);
            f.MIR[k]->setToolTip(f.MarkImage[k]->toolTip());
        }
    }
}

void PlacePanes(Application& app) {
    Form1& f = app.Form();
    SetTwipsLeft(f.EditorFrame, 1);
    SetTwipsTop(f.EditorFrame, (TwipsHeight(f.ComPic) - TwipsHeight(f.EditorFrame)) / 2 + TwipsTop(f.ComPic) - 20);
    CentreHelpBox(f);
}

void PrepareViewSizeButtons(Application& app) {
    Form1& f = app.Form();
    for (int i = 3; i <= 5; ++i) {
        QToolButton* button = f.ViewFont[static_cast<std::size_t>(i)];
        QFont font(QString::fromLatin1(MusicFontFamily));
        font.setPointSizeF(kViewFontPoints[static_cast<std::size_t>(i - 3)]);
        button->setFont(font);
        button->setText(QStringLiteral("%"));
        button->setEnabled(false);
    }
}

void DisablePedalAndLoop(Application& app) {
    app.Form().PedalCh->setEnabled(false);
    app.Form().ChLoop->setEnabled(false);
}

void ChooseFirstInstrument(Application& app) {
    Form1& f = app.Form();
    {
        // Choosing the row raises its click exactly once, here.
        const QSignalBlocker quiet(f.InsList);
        f.InsList->setCurrentRow(0);
    }
    InsList_Click(app.Midi, app.Playback.Instruments, app.Host, 0);
    InsImage_Click(app.Midi, app.Playback.Instruments, app.Host, 0);
}

void MakeNoteSamplePlayers(Application& app) {
    for (std::size_t step = 1; step < kNoteWaveSamples.size(); ++step) {
        auto player = app.MakeWavePlayer();
        player->Stop();
        player->Close();
        // Not opened, nor checked: a missing sample fails only when played.
        player->SetFile(app.AppFolderPath + "/" + QString::fromLatin1(kNoteWaveSamples[step]));
        app.MMCUman[step] = std::move(player);
    }
}

void OpenMidiAgainWhenClosed(Application& app) {
    if (app.Midi.MidiOutHandle == 0) {
        app.Midi.MidiOpen();
        app.Midi.MidiSelectProgram(kUnusedProgram, kUnusedChannel);
        app.Midi.MidiSelectProgram(kSecondAttemptProgram, 1);
        app.Midi.BuildKeyTable(kUntransposedBaseKey);
    }
    // The hidden bar narrows the score view by Max − Value: by nothing.
    Form1& f = app.Form();
    const int half = RoundHalfEven(TwipsWidth(&f) / 2);
    f.pw->setMaximum(half);
    f.pw->setValue(half);
}

void SetNormalWindowPlace(Application& app) {
    Form1& f = app.Form();
    SetTwipsGeometry(&f, kNormalLeft, kNormalTop, kNormalWidth, kNormalHeight);
    const double dpi = WidgetDpi(&f);
    f.move(static_cast<int>(std::lround(TwipsToPixels(kNormalLeft, dpi))),
           static_cast<int>(std::lround(TwipsToPixels(kNormalTop, dpi))));
}

void ClearTransportAndHideToolPane(Application& app) {
    Form1& f = app.Form();
    // No transport action until a score has been laid out.
    PlaybackHost& host = app.Host;
    host.PlayEnabled = false;
    host.PauseEnabled = false;
    host.StopEnabled = false;
    host.PlayCmd.Enabled = false;
    host.PauseCmd.Enabled = false;
    host.StopCmd.Enabled = false;
    if (host.View) {
        host.View->ControlsChanged();
    }
    f.ComPic->hide();
}

void ShowWindowAndSetUpChannels(Application& app) {
    app.Form().showMaximized();
    app.Midi.SendChannelSetup(CurrentProgram(app.Playback.Instruments));
}

void PlayMelodyOverTitlePicture(Application& app) {
    Form1& f = app.Form();
    f.PicScroll->hide();
    f.Attention->hide();
    PlaceOverWholeWindow(f, f.Zel31);
    f.Zel31->show();
    f.Zel31->raise();
    f.LoadFile->setToolTip(QString::fromLatin1(kOpenFileToolTip));

    SoundingState& sounding = app.Playback.Sounding;
    Tempos& tempo = app.Playback.Tempo;
    app.Midi.MidiVoiceEnabled = true;
    sounding.NoteVelocity = VolumeVelocity(app.Host);
    tempo.PlayTempo = StartupTempo;
    tempo.ShownTempo = StartupTempo;
    SetSpeedBar(tempo, app.Host, StartupTempo, app.Files.ScorePath);

    for (const MelodyNote& note : StartupMelody) {
        sounding.NoteChannel = note.Channel;
        SoundNote(app.Sound, note.Key, tempo.PlayTempo * note.D / 90.0, "");
        SoundNote(app.Sound, note.Key, 0.0, "");
    }
    sounding.NoteVelocity = 0;
    tempo.FileTempo = kDefaultFileTempo;

    app.clock.WaitUntil(app.clock.Now() + StartupWaitSeconds);
    // The last note would sound on until some later all-notes-off.
    if (sounding.SoundingNote > 0) {
        app.Midi.MidiNoteOff(sounding.SoundingNote, sounding.SoundingChannel);
        sounding.SoundingNote = 0;
        sounding.NoteSeconds = 0.0;
    }
    f.Zel31->hide();
}

void ShowToolPane(Application& app) {
    Form1& f = app.Form();
    SetTwipsLeft(f.EditorFrame, 1);
    CentreHelpBox(f);
    SetTwipsTop(f.ComPic, TwipsHeight(&f) / 2 - TwipsHeight(f.ComPic) / 2);
    f.ComPic->show();
    SetTwipsLeft(f.ComPic, TwipsWidth(&f) - TwipsWidth(f.ComPic) - 20);
}

void SetClockLabel(Application& app) {
    Form1& f = app.Form();
    f.LblClock->setText(StartupClockCaption(SecondsSinceMidnight(app.clock.TimeOfDay())));
    // The clock stands until its label is clicked.
    f.TClock->stop();
    app.ToolPane.ClockState = 0;
}

void SetLayoutDefaults(Application& app) {
    app.ScoreView.LeftMargin = kDefaultLeftMargin;
    app.ScoreView.RightMargin = kDefaultRightMargin;
    app.ScoreView.TopMargin = kDefaultTopMargin;
}

void PlaceLogoPicture(Application& app) {
    Form1& f = app.Form();
    PlaceOverWholeWindow(f, f.ImgLogo);
}

}  // namespace

qint32 ReadLoopCalibration(const QString& path) {
    QFile file;
    if (!OpenRegularFile(file, path)) {
        return BuiltInLoopCalibration;
    }
    // A number is short; whatever follows it is never needed.
    const QByteArray head = file.read(4096);
    qsizetype end = head.size();
    for (const char separator : {',', '\r', '\n'}) {
        const qsizetype at = head.indexOf(separator);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    bool ok = false;
    const double value = head.left(end).trimmed().toDouble(&ok);
    if (!ok || !(value >= 1.0) || value > std::numeric_limits<qint32>::max()) {
        return BuiltInLoopCalibration;
    }
    return RoundHalfEven(value);
}

StartupOutcome RunStartup(Application& app) {
    // Without a folder to write them in, the work files (the undo history
    // among them) cannot be kept, and the lock would fail for the wrong reason.
    if (const QString problem = WorkFolderProblem(WorkFolder()); !problem.isEmpty()) {
        app.Dialogs.Message(problem, app.edition.programTitle, MsgButtons::Ok);
        return StartupOutcome::Ended;
    }
    // Two copies would write the same work files. A lock file that cannot be
    // used (written on a full disk, or something else in its place) is no
    // other copy: the message says what is wrong with it.
    if (!app.Lock.TryLock()) {
        const QString text = app.Lock.HeldByAnother() ? QString::fromLatin1(kAlreadyRunningText)
                                                       : app.Lock.ProblemText();
        app.Dialogs.Message(text, app.edition.programTitle, MsgButtons::Ok);
        return StartupOutcome::Ended;
    }
    SetLimitsAndEmptyState(app);
    SetTitleFont(app);
    app.Midi.MidiVoiceEnabled = false;
    FillInstrumentList(app);
    SetEditAndSpeedDefaults(app);
    SetTempoAndViewDefaults(app);
    if (!EnsureMusicFont(app.Fonts, app.AppFolderPath)) {
        app.Dialogs.Message(QString::fromLatin1(kCantFindFontText), app.edition.programTitle, MsgButtons::Ok);
        return StartupOutcome::Ended;
    }
    LoadTranscriptionWindow(app);
    FillChordLists(app);
    app.Palette.HelpMode = false;  // PaletteHelpText is a constant table
    CopyPaletteToolTips(app);
    PlacePanes(app);
    PrepareViewSizeButtons(app);
    DisablePedalAndLoop(app);
    ChooseFirstInstrument(app);
    MakeNoteSamplePlayers(app);
    OpenMidiAgainWhenClosed(app);
    app.LoopCalibration = ReadLoopCalibration(app.AppFolderPath + "/" + QString::fromLatin1(CalibrationFileName));
    SetNormalWindowPlace(app);
    ClearTransportAndHideToolPane(app);
    ShowWindowAndSetUpChannels(app);
    PlayMelodyOverTitlePicture(app);
    ShowToolPane(app);
    app.Playback.Tempo.PlayTempo = 0;
    SetClockLabel(app);
    SetLayoutDefaults(app);
    PlaceLogoPicture(app);
    return StartupOutcome::Running;
}

}  // namespace nuvelo
