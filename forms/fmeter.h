#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "forms/controls.h"
#include "transcribe/found_notes_player.h"
#include "transcribe/key_grid.h"
#include "transcribe/open_wave.h"
#include "transcribe/take.h"
#include "transcribe/transcription_settings.h"
#include "transcribe/wave_view.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace nuvelo {

class WavePicture;
class WavePlayer;
class Clock;
class EventPump;
struct MidiOutput;
struct SoundContext;
class DialogService;
struct PlaybackState;
struct ScoreDocument;
struct EditState;
struct EditContext;

// What the window works on besides itself; none is owned. Left null, the
// window still works on its own controls (the tempo is then its own).
struct FMeterServices {
    MidiOutput* Midi = nullptr;
    PlaybackState* Playback = nullptr;
    const ScoreDocument* Document = nullptr;
    const EditState* Edit = nullptr;
    // The clock the found notes are timed by and the event passes they let run.
    Clock* clock = nullptr;
    EventPump* Pump = nullptr;
    // What the count-in clicks sound through.
    SoundContext* Sound = nullptr;
    // The open dialog of the open-wave button.
    DialogService* Dialogs = nullptr;
    // Folder of the analysis files; empty means the work folder.
    QString AnalysisFolder;
    // The editing operations on the score, for the insertion of found notes.
    EditContext* Editing = nullptr;
    // Folder of the MIDI file of the found notes; empty means the work folder.
    QString MidiFolder;
};

// The audio-to-notation window "Recording Voice": modeless, fixed in size. A
// work area (the frame FrameInsNote with the commands and settings, and the
// wave view P below it) and a reserved panel ReservedFr that lies below the
// client area, so its controls work but are never seen.
//
// The window is created once, hidden. Its first use loads it; closing it
// hides it and counts as destroying its controls: the next load puts every
// control back to its default and runs the load again, while the window's
// variables (State, Drag, OctaveOption, LastNote) keep their values.
class FMeter final : public QWidget {
    Q_OBJECT
public:
    explicit FMeter(QWidget* parent = nullptr);
    ~FMeter() override;

    FMeterServices Services;

    bool IsLoaded() const { return loaded_; }
    // Loads the window when it is not loaded (without showing it).
    void EnsureLoaded();
    // Closes the window: hides it and runs the close actions.
    void Unload();
    // Shows the window, not modal, loading it first when needed.
    void ShowWindow();
    // Runs after the window's own load steps.
    std::function<void()> onLoad;

    // `FMeter.ViewWave`: draws the wave view anew.
    void ViewWave();
    // `FMeter.ComboMeas.Click`: recomputes the recording length.
    void ComboMeasClick();
    // `FMeter.CmTranslate.Click`: the analysis of the current wave.
    void CmTranslateClick();
    // `FMeter.PlayNoteCmd.Click`: plays the found notes; returns when done.
    void PlayNoteCmdClick();
    // `FMeter.StopNoteCmd.Click`: asks the running playback to stop.
    void StopNoteCmdClick();
    // `FMeter.CmdReady.Click`: starts the count-in of three clicks.
    void CmdReadyClick();
    // `FMeter.TimerCounter.Timer`: the next click, or the start of the take.
    void TimerCounterTick();
    // `FMeter.Recording`: records from the microphone into "Tmp.Wav".
    void Recording();
    // `FMeter.Timer1.Timer`: ends the take, shows and analyses it.
    void Timer1Tick();
    // `FMeter.Command2.Click`: ends the take early, without analysis.
    void Command2Click();
    // A count-in or a recording runs.
    bool TakeRunning() const;
    // The record and stop buttons of the recorder MMControl2.
    void RecorderRecordClick();
    void RecorderStopClick();
    // The buttons that show a picture instead of a caption.
    std::vector<QAbstractButton*> PictureButtons() const;
    // `FMeter.CMOpenWave.Click`: makes a chosen wave file the current wave.
    void CMOpenWaveClick();
    // The play and stop buttons of the wave player and the selection player.
    void WavePlayClick();
    void WaveStopClick();
    void SelectionPlayClick();
    void SelectionStopClick();
    // The selection player's device, owned; null plays nothing.
    std::unique_ptr<WavePlayer> MMCWaveDevice;
    // The file name the open dialog returned last.
    QString LastWaveFile;
    // The recorder; null records on MMControl1, the shared wave device.
    WavePlayer* Recorder = nullptr;
    // The piano keys and the playback of the found notes.
    FoundNotesPlayer FoundNotes;
    // The lines the playback prints on the window's surface.
    QStringList PrintedLines;
    // How many of them the surface shows whole, above the wave view.
    int WholePrintedLines() const;
    // Sets the key grid from the key-signature line (source 1) or the
    // key-change line `source`; loads the window, hidden, when it is closed.
    void ShowKeySignatureInScaleGrid(int source);
    // `FMeter.InsertImage.Click`: "Insert to Note Sheet".
    void InsertImageClick();
    // `FMeter.MidiCMD.Click`: "Craete Midi", the found notes as "TestMid.Mid".
    void MidiCMDClick();

    // The values the controls hold, kept in step with them.
    TranscriptionSettings Settings;
    // Variables that outlive the controls.
    TranscriptionState State;
    WaveSelectionDrag Drag;
    int OctaveOption = 3;
    int LastNote = 0;
    // The key grid `Dastgah`: plain state; the boxes below only show it.
    KeyGrid Grid;

    // --- Work area: FrameInsNote ---
    QWidget* FrameInsNote = nullptr;
    QPushButton* CmdReady = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* RecLamp = nullptr;
    QComboBox* ComboMeas = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* TimerInterval = nullptr;
    QScrollBar* HSTempo = nullptr;
    QPushButton* LabelTempo = nullptr;
    // The wave player's bar (play, stop); the device is MMControl1.
    QWidget* MMControl1Bar = nullptr;
    QGroupBox* FrameQuan = nullptr;
    std::array<QPushButton*, 5> OptQuan{};
    QGroupBox* FrameScTr = nullptr;
    std::array<QRadioButton*, 3> OptScTr{};
    QPushButton* ChSel = nullptr;
    QPushButton* ChSilent = nullptr;
    QPushButton* CmTranslate = nullptr;
    QPushButton* PlayNoteCmd = nullptr;
    QPushButton* StopNoteCmd = nullptr;
    QScrollBar* HSBaseF = nullptr;
    QLabel* LabelBaseF = nullptr;
    QScrollBar* OctIns = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* ChTempoToSheet = nullptr;
    QPushButton* ChExactNote = nullptr;
    ToggleImage* InsertImage = nullptr;
    // Beyond the frame's right edge: never seen, reached only by keyboard
    // focus. The recorder's bar with its record and stop buttons.
    QWidget* MMControl2 = nullptr;
    QToolButton* RecordButton = nullptr;
    QToolButton* RecordStopButton = nullptr;
    QCheckBox* ChLoop = nullptr;
    QScrollBar* SampleTime = nullptr;
    QScrollBar* VSMinDur = nullptr;
    // --- Work area: the wave view and what lies over it ---
    WavePicture* P = nullptr;
    QWidget* P2 = nullptr;
    QWidget* P3 = nullptr;
    QLabel* LblCounter = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerCounter = nullptr;
    // --- Reserved panel ---
    QGroupBox* ReservedFr = nullptr;
    QPushButton* CMOpenWave = nullptr;
    QLineEdit* TextWaveFile = nullptr;
    QWidget* MMCWave = nullptr;
    QPushButton* MidiCMD = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* ScaleCMD = nullptr;
    QPushButton* ZoomIn = nullptr;
    QPushButton* ZoomOut = nullptr;
    QPushButton* GotoLeft = nullptr;
    QPushButton* GotoRight = nullptr;
    QScrollBar* CutOff = nullptr;
    QGroupBox* FrameMethod = nullptr;
    std::array<QRadioButton*, 3> Method{};
    QComboBox* Combo1to9 = nullptr;
    std::array<QPushButton*, 13> Klav{};
    QPushButton* CmdSori = nullptr;
    QGroupBox* FrameOctave = nullptr;
    std::array<QRadioButton*, 8> OptionOctave{};
    QPushButton* CmdStopNotes = nullptr;
    QPushButton* ChPlay = nullptr;
    QScrollBar* ErrorNote = nullptr;
    QLineEdit* ErrorTxt = nullptr;
    QGroupBox* FrameDastgah = nullptr;
    // Box 5 × (step − 1) + j for j = 0 flat, 1 koron, 2 natural, 3 sori, 4 sharp;
    // hidden, showing Grid. Each holds a plain number in its colour property
    // (ForeColorNumber).
    std::array<QCheckBox*, 35> Dastgah{};

    // The window's wave player, which also plays the score's recording along.
    // Not owned; set by whoever builds the platform.
    WavePlayer* MMControl1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildWorkArea();
    void BuildReservedPanel();
    void Connect();
    // Every control back to the value it is created with.
    void ResetControls();
    void RunLoad();
    void CloseActions();
    void SyncSelectionControls();
    // ErrorNote and ErrorTxt show what the note finder left.
    void ShowDeviation();
    double ShownTempo() const;
    void SetShownTempo(double tempo);

    void HSBaseFChange(int value);
    void HSTempoChange(int value);
    void OptQuanClick(int index);
    void OptionOctaveClick(int index);
    void SampleTimeChange(int value);
    void PictureMouse(int action, double x);
    void ConnectFoundNotes();
    void ConnectTake();
    void CountInClick();
    void SilenceCountIn();
    // One count-in beat in ms, from the tempo on LabelTempo.
    int CountInBeat() const;
    CountInHooks CountInWiring();
    // Gives the picture buttons their pictures from the program's data folder.
    void LoadPictures();
    CountIn countIn_;
    WavePlayer* RecorderDevice() const { return Recorder ? Recorder : MMControl1; }
    QString RecordingWavePath() const;
    // The found notes of the analysis, "tmp2".
    QString FoundNotesPath() const;
    void SetRecLamp(bool red);
    TakeDevices TakeWiringDevices() const;
    TakeFiles TakeWiringFiles() const;
    TakeHooks TakeWiring();
    Take take_;
    WaveOpening waveOpening_;
    void ConnectWavePlayers();
    // Gives the view the scale of the whole current wave, when it is not empty.
    void ScaleViewToWave();
    void BindFoundNotes();
    void ConnectInsertion();
    // The boxes Dastgah show Grid.
    void ShowKeyGrid();

    bool loaded_ = false;
    bool everLoaded_ = false;
    // The tempo while no playback state is bound.
    double ownTempo_ = 60;
};

}  // namespace nuvelo
