#pragma once
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>

#include "app/file_commands.h"
#include "forms/edition.h"
#include "score/score_document.h"
#include "forms/shell_state.h"
#include "score/undo_file.h"
#include "score/edit_state.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "playback/play_log.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/sound_note.h"
#include "picture/picture_text.h"

namespace nuvelo {

class Clipboard;
class FMeter;
struct ClipboardKeyContext;
class FontRegistry;
struct PlayerContext;
struct RenderContext;
struct TransportContext;
class Form1;
class OpenDFile;
class WindowPlaybackView;

// The platform one running program works through. Nothing here is owned by
// the Application: main keeps the real backends (CreateRealPlatform), a test
// its doubles.
struct AppServices {
    // midi, wave (the device the score's recording plays on), dialogs, clock
    // and pump; none may be null.
    Platform platform;
    // Makes one note-sample player; start-up makes seven.
    std::function<std::unique_ptr<WavePlayer>()> MakeWavePlayer;
    FontRegistry* Fonts = nullptr;
    // The folder of the data files; empty for the program's own (AppFolder()).
    QString AppFolder;
};

// Commands that other parts of the program provide. The window's controls
// call them through here; one left unbound does nothing.
struct AppCommands {
    // The full redraw every edit and resize ends with.
    std::function<void()> RenderScore;
    // The stronger redraw of Open, New, the view size and the edit-mode switch.
    std::function<void()> PrepareScoreView;
    // NewImage.Click.
    std::function<void()> NewScore;
    // LoadFile.MouseDown with the button and the shift mask.
    std::function<void(int button, int shift)> OpenMouseDown;
    // SaveImage.Click.
    std::function<void()> SaveScore;
    // ChMidiIn.Click: the MIDI import.
    std::function<void()> ImportMidi;
    // ExitImage.Click and the window manager's close. Ends the program, or
    // returns when the user chose to go on.
    std::function<void()> Exit;
};

// The running program: its state grouped by owner, the services it works
// through and its windows, built once and passed by reference to whatever
// needs them. Building it shows nothing and sends nothing; RunStartup (app/
// startup.h) then does what loading the main window does.
class Application {
public:
    Application(const AppServices& services, const Edition& edition);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // --- Platform services (not owned) ---
    MidiOutPort& MidiPort;
    DialogService& Dialogs;
    Clock& clock;
    EventPump& Pump;
    // FMeter's MMControl1: plays the score's recording along and records.
    WavePlayer& Recording;
    FontRegistry& Fonts;

    const Edition edition;
    // The folder of the data files (the music font, the note samples,
    // "initialize.vel", the pictures); read-only.
    const QString AppFolderPath;

    // --- State, by owner ---
    MidiOutput Midi;
    ScoreDocument Document;
    UndoFile Undo;
    EditState Edit;
    PlaybackState Playback;
    PlaybackHost Host;
    PlayLog Log;
    PaletteState Palette;
    ViewSettings ScoreView;
    ToolPaneState ToolPane;
    // The busy-loop count per second the player's pause uses.
    qint32 LoopCalibration = 0;
    // The note-sample players MMCUman(1..7), one per scale step; index 0 is
    // unused. Made at start-up.
    std::array<std::unique_ptr<WavePlayer>, 8> MMCUman;
    SoundContext Sound;
    // What Open remembers: ScorePath, the score last opened, also names the
    // score's recording for "Play Wav", Play and the speed controls.
    ScoreFileState Files;
    AppCommands Commands;
    // Held from start-up to the end of the run (decides whether it may run).
    InstanceLock Lock;

    // --- Windows ---
    Form1& Form() { return *form_; }
    FMeter& FMeterWindow() { return *fmeter_; }
    OpenDFile& OpenDFileWindow() { return *openDFile_; }

    // The clipboard the copy and paste keys use: the platform's, or one kept
    // in the program when the platform has none.
    Clipboard& SystemClipboard() { return *clipboard_; }
    // What Ctrl+Z, Ctrl+Y, Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V act on (the
    // functions of edit/clipboard_keys.h): this program's score, marks,
    // palette overlays, labels, undo file and clipboard.
    ClipboardKeyContext& ClipboardKeys() { return *clipboardKeys_; }

    // A new wave player from the platform.
    std::unique_ptr<WavePlayer> MakeWavePlayer() const { return makeWavePlayer_(); }

    // Gives the player the surroundings of the score picture's render (the
    // drawing state, the window's chrome, the labels and the render gate);
    // Play, Pause, Stop and "Play Wav" do nothing until then. rc must outlive
    // the Application's use of it (call again with another to replace it).
    void ConnectPlayer(RenderContext& rc);
    // The render context is going away: the buttons drive nothing until the next ConnectPlayer.
    void DisconnectPlayer();
    // The transport the window's buttons drive; null until ConnectPlayer.
    TransportContext* Transport() { return transport_.get(); }

private:
    void BindSoundControls();
    // Dragging the speed knob Image2 sets the speed it stands at.
    void BindSpeedKnob();
    void BindSplashAndClock();
    void BindCommands();
    void BindTransport();
    void BindClipboardKeys(Clipboard* platformClipboard);

    std::function<std::unique_ptr<WavePlayer>()> makeWavePlayer_;
    FontTextMetrics metrics_;
    std::unique_ptr<Form1> form_;
    std::unique_ptr<FMeter> fmeter_;
    std::unique_ptr<OpenDFile> openDFile_;
    std::unique_ptr<WindowPlaybackView> playbackView_;
    std::unique_ptr<PlayerContext> player_;
    std::unique_ptr<TransportContext> transport_;
    std::unique_ptr<Clipboard> ownClipboard_;
    Clipboard* clipboard_ = nullptr;
    std::unique_ptr<ClipboardKeyContext> clipboardKeys_;
};

}  // namespace nuvelo
