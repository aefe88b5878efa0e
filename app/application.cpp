/*
 * Builds the running program and binds the main window's controls to it. The constructor takes the
 * platform services, builds the state objects and windows in member order, and then connects
 * scroll bars, images, labels and timers to handler functions. Labels have no click or press
 * signal, so small event filters parented to them make one. Window commands go through the
 * AppCommands slots, and a slot left empty does nothing. The transport buttons drive nothing until
 * ConnectPlayer has built the player and transport, and the destructor tears the windows down
 * before the state they point at.
 */
#include "app/application.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/fmeter_load.h"
#include "app/splash_clock.h"
#include "app/window_definition.h"
#include "app/window_playback_view.h"
#include "edit/clipboard_keys.h"
#include "forms/fmeter.h"
#include "forms/form1.h"
#include "forms/open_dfile.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/clipboard.h"
#include "platform/midi_out.h"
#include "platform/paths.h"
#include "platform/wave_player.h"
#include "playback/instrument_table.h"
#include "playback/player_walk.h"
#include "playback/sound_controls.h"
#include "playback/transport.h"
#include "picture/render_context.h"

namespace nuvelo {

namespace {

// The left button in a MouseMove's button mask.
constexpr int kLeftButtonMask = 1;

// When there is no primary screen, the text metrics are built for 96 dots per inch.
double ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}

// A label has no click of its own: a left-button release over it is one.
class LabelClick final : public QObject {
public:
    // Parented to the label, so the filter is deleted with it; the bare `new` calls below need no
    // matching delete.
    LabelClick(QLabel* label, std::function<void()> onClick) : QObject(label), onClick_(std::move(onClick)) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* label = static_cast<QLabel*>(watched);
            // A release outside the label's rectangle is no click, so a press dragged off the
            // label and let go does nothing; a counted release is consumed.
            if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
                onClick_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> onClick_;
};

// A label's MouseDown: the button and the shift mask at the press.
class LabelMouseDown final : public QObject {
public:
    LabelMouseDown(QLabel* label, std::function<void(int button, int shift)> onMouseDown)
        : QObject(label), onMouseDown_(std::move(onMouseDown)) {
        label->installEventFilter(this);
    }

protected:
    // Every press is consumed, whatever the button; Qt's button and modifiers are turned into the
    // integer codes the handlers take.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            onMouseDown_(LegacyMouseButton(mouse->button()), LegacyShiftMask(mouse->modifiers()));
            return true;
        }
        return false;
    }

private:
    std::function<void(int, int)> onMouseDown_;
};

// Calls the std::function only when it is bound, so an unset AppCommands slot is a no-op.
template <typename F>
void Run(const F& command) {
    if (command) {
        command();
    }
}

}  // namespace

// Members are built in header order: metrics_ comes before form_, which is handed it, and Sound
// comes after Midi, Log, Host, Playback and Document, which it refers to.
Application::Application(const AppServices& services, const Edition& edition)
    : MidiPort(*services.platform.midi),
      Dialogs(*services.platform.dialogs),
      clock(*services.platform.clock),
      Pump(*services.platform.pump),
      Recording(*services.platform.wave),
      Fonts(*services.Fonts),
      edition(edition),
      AppFolderPath(services.AppFolder.isEmpty() ? AppFolder() : services.AppFolder),
      Midi(MidiPort, Dialogs),
      Undo(Dialogs),
      Sound{Midi, clock, Pump, Recording, Log, Host, Playback, Document},
      Lock(WorkFolder()),
      makeWavePlayer_(services.MakeWavePlayer),
      metrics_(ScreenDpi()),
      form_(std::make_unique<Form1>(edition, metrics_)),
      fmeter_(std::make_unique<FMeter>()),
      openDFile_(std::make_unique<OpenDFile>()),
      playbackView_(std::make_unique<WindowPlaybackView>(*form_, Host)) {
    fmeter_->MMControl1 = &Recording;
    // The notes of a playback sound the output's latency after their time:
    // the recording played along starts as much later.
    Recording.SetStartDelayMs(static_cast<int>(std::lround(MidiPort.OutputLatency() * 1000.0)));
    BindTranscriptionWindow(*this);
    LoadWindowPictures(*form_, AppFolderPath);
    DefinePaletteToolTips(*form_);
    form_->SoundControls = &Host;
    BindSoundControls();
    BindTransport();
    BindSplashAndClock();
    BindCommands();
    BindClipboardKeys(services.platform.clipboard);
}

// Host.View is cleared before playbackView_ goes. transport_ goes before player_, whose object it
// refers to. form_ goes last because the playback view and the clipboard keys refer to the form
// and its labels.
Application::~Application() {
    // The windows go first: nothing they raise while closing may reach state
    // that is already gone.
    Host.View = nullptr;
    transport_.reset();
    player_.reset();
    playbackView_.reset();
    openDFile_.reset();
    fmeter_.reset();
    clipboardKeys_.reset();
    form_.reset();
}

void Application::BindClipboardKeys(Clipboard* platformClipboard) {
    // Without a platform clipboard, the keys use one owned here, so clipboard_ is never null after
    // this.
    if (platformClipboard == nullptr) {
        ownClipboard_ = std::make_unique<MemoryClipboard>();
        platformClipboard = ownClipboard_.get();
    }
    clipboard_ = platformClipboard;
    // A key that waited for a playback rebuilds the view itself: the redraw,
    // the cursor kept within the lines and the pen on the cursor line.
    auto rebuild = [this] {
        Run(Commands.PrepareScoreView);
        // Clamping keeps the index at most ScoreLineCount; for example, cursor 12 over 10 lines
        // becomes 10 before ScoreLines is read.
        Edit.CursorIndex = std::min(Edit.CursorIndex, Document.ScoreLineCount);
        Document.PenLine() = Document.ScoreLines[Edit.CursorIndex];
    };
    clipboardKeys_ = std::make_unique<ClipboardKeyContext>(ClipboardKeyContext{
        Document, Edit, Palette, Undo, Playback, form_->Labels(), *clipboard_, Dialogs, rebuild, {}});
}

void Application::BindSoundControls() {
    Form1& f = *form_;
    // The controls start with the values the window defines.
    Host.SpeedBar = f.VScroll3->value();
    Host.VolumeBar = f.VolScr->value();
    Host.TransposeBar = f.HScroll1->value();
    Host.View = playbackView_.get();

    // Files.ScorePath is read at each change, not when connecting.
    QObject::connect(f.VScroll3, &QScrollBar::valueChanged, f.VScroll3,
                     [this](int value) { SpeedBarChange(Playback.Tempo, Host, value, Files.ScorePath); });
    // A click on the tempo display resets the speed to the score's own tempo.
    new LabelMouseDown(f.Label4, [this](int button, int shift) {
        Label4_MouseDown(Playback.Tempo, Host, button, shift, Files.ScorePath);
    });
    BindSpeedKnob();
    QObject::connect(f.VolScr, &QScrollBar::valueChanged, f.VolScr, [this](int value) { VolScr_Change(Host, value); });
    QObject::connect(f.HScroll1, &QScrollBar::valueChanged, f.HScroll1,
                     [this](int value) { HScroll1_Change(Midi, Host, value); });
    QObject::connect(f.ImgSpOn, &ToggleImage::clicked, f.ImgSpOn, [this] { ImgSpOn_Click(Host); });
    QObject::connect(f.ImgSpOff, &ToggleImage::clicked, f.ImgSpOff, [this] { ImgSpOff_Click(Host); });
    // Eight instrument pictures, indices 0 to 7; each lambda keeps its own copy of i.
    for (int i = 0; i < 8; ++i) {
        ToggleImage* picture = f.InsImage[static_cast<std::size_t>(i)];
        QObject::connect(picture, &ToggleImage::clicked, picture,
                         [this, i] { InsImage_Click(Midi, Playback.Instruments, Host, i); });
    }
    // Choosing a row, also in code, raises the list's click.
    QObject::connect(f.InsList, &QListWidget::currentRowChanged, f.InsList, [this](int row) {
        // The list reports row -1 when no row is current; that is no choice and is ignored.
        if (row >= 0) {
            InsList_Click(Midi, Playback.Instruments, Host, row);
        }
    });
}

void Application::BindSpeedKnob() {
    Form1& f = *form_;
    // Where on the knob the pointer took it, in twips from the knob's top.
    auto grip = std::make_shared<double>(0.0);
    QObject::connect(f.Image2, &ToggleImage::mouseDown, f.Image2,
                     [grip](int, int, double, double y) { *grip = y; });
    QObject::connect(f.Image2, &ToggleImage::mouseMove, f.Image2, [this, grip](int buttons, int, double, double y) {
        // A move counts only while the left button is held.
        if ((buttons & kLeftButtonMask) == 0) {
            return;
        }
        // The knob follows the pointer by way of the speed it stands for.
        const double top = TwipsTop(form_->Image2) + y - *grip;
        SetSpeedBar(Playback.Tempo, Host, SpeedFromKnobTop(top), Files.ScorePath);
        // PlaceSpeedKnob takes only Host, so the knob is placed from the speed just set, not from
        // the pointer.
        PlaceSpeedKnob(Host);
    });
}

void Application::ConnectPlayer(RenderContext& rc) {
    // The old transport refers to the old player, so it is dropped before that player is replaced.
    transport_.reset();
    player_ = std::make_unique<PlayerContext>(PlayerContext{Sound, Edit, rc.State, rc.Chrome, rc.Labels, &rc.Gate});
    // Both queries are read at each call: whether CM has a file name, and the current ScorePath.
    transport_ = std::make_unique<TransportContext>(TransportContext{
        *player_, [this] { return !form_->CM.FileName.isEmpty(); }, [this] { return Files.ScorePath; }});
}

void Application::DisconnectPlayer() {
    transport_.reset();
    player_.reset();
}

void Application::BindTransport() {
    Form1& f = *form_;
    // transport_ is checked at each click, so before ConnectPlayer or after DisconnectPlayer these
    // buttons do nothing.
    const auto bind = [this](ToggleImage* image, void (*click)(TransportContext&)) {
        QObject::connect(image, &ToggleImage::clicked, image, [this, click] {
            if (transport_) {
                click(*transport_);
            }
        });
    };
    bind(f.PlayCmd, PlayCmd_Click);
    bind(f.PauseCmd, PauseCmd_Click);
    bind(f.StopCmd, StopCmd_Click);
    bind(f.InsImage[PlayWavPicture], PlayWav_Click);
    QObject::connect(f.ZarbAval, &ToggleImage::clicked, f.ZarbAval, [this] { ZarbAval_Click(Host); });
    QObject::connect(f.PedalCh, &ToggleImage::clicked, f.PedalCh, [this] { PedalCh_Click(Midi, Host); });
}

void Application::BindSplashAndClock() {
    Form1& f = *form_;
    new LabelClick(f.LblVer, [this] { LblVer_Click(*this); });
    new LabelClick(f.LblClock, [this] { LblClock_Click(*this); });
    QObject::connect(f.Molvek1Image, &ToggleImage::clicked, f.Molvek1Image, [this] { Molvek1Image_Click(*this); });
    QObject::connect(f.TClock, &QTimer::timeout, f.TClock, [this] { TClock_Timer(*this); });
}

void Application::BindCommands() {
    Form1& f = *form_;
    QObject::connect(f.NewImage, &ToggleImage::clicked, f.NewImage, [this] { Run(Commands.NewScore); });
    // Only the button and shift mask go on; the pointer coordinates are dropped.
    QObject::connect(f.LoadFile, &ToggleImage::mouseDown, f.LoadFile, [this](int button, int shift, double, double) {
        if (Commands.OpenMouseDown) {
            Commands.OpenMouseDown(button, shift);
        }
    });
    QObject::connect(f.SaveImage, &ToggleImage::clicked, f.SaveImage, [this] { Run(Commands.SaveScore); });
    QObject::connect(f.ChMidiIn, &QToolButton::clicked, f.ChMidiIn, [this] { Run(Commands.ImportMidi); });
    QObject::connect(f.ExitImage, &ToggleImage::clicked, f.ExitImage, [this] { Run(Commands.Exit); });
    // The window manager's close runs the exit command with its questions;
    // the window closes only by the command ending the program.
    f.onCloseRequest = [this] {
        if (!Commands.Exit) {
            return true;
        }
        Commands.Exit();
        return false;
    };
}

}  // namespace nuvelo
