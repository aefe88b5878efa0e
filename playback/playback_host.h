#pragma once
#include <QByteArray>
#include <QString>
#include <array>

namespace nuvelo {

// Speed bar range.
inline constexpr int SpeedBarMin = 20;
inline constexpr int SpeedBarMax = 320;
// Volume bar range: velocity = VolumeBarMax − value.
inline constexpr int VolumeBarMin = 0;
inline constexpr int VolumeBarMax = 90;
// Transposition bar range; the middle is no transposition.
inline constexpr int TransposeBarMin = 12;
inline constexpr int TransposeBarMax = 36;

// Top of the speed knob Image2 on its track Image1, in twips, for a speed.
constexpr double SpeedKnobTop(int speed) { return (speed - SpeedBarMin) / 300.0 * 1331.0 + 500.0; }

// The scroll bar PicScroll of the score picture, as the player reads it.
struct ScrollBarState {
    int Minimum = 0;
    int Maximum = 0;
    int Value = 0;
    int SmallChange = 1;
    int LargeChange = 1;
};

// What the player does to the main window beyond its control values: the
// score-line labels, the focus, and a notice that the values below changed.
// The main window implements it; tests record the calls.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;
    // Border style of the element label L(index).
    virtual void SetLabelBorder(int index, int style) = 0;
    // Makes L(index) visible.
    virtual void ShowLabel(int index) = 0;
    // Focus back to the score picture when it is visible; a failure is ignored.
    virtual void FocusScorePicture() = 0;
    // One or more values of the PlaybackHost changed: show them.
    virtual void ControlsChanged() = 0;
    // The big "Pause" label over the score picture: shown half a window
    // below the top of the visible part of the picture, or hidden.
    virtual void ShowPauseLabel(bool /*visible*/) {}

    // ---- What the score player asks of the window; by default nothing ----
    // Shows the main window (restored when it was minimised).
    virtual void ShowMainWindow() {}
    // The text of the raw-text box RCDTxt as score-line bytes: in edit mode
    // the element under the cursor plays as the box shows it.
    virtual QByteArray RawTextBoxLine() const { return {}; }
    // Top of the score picture in the window, twips; negative when scrolled down.
    virtual double PictureTop() const { return 0.0; }
    virtual ScrollBarState PicScroll() const { return {}; }
    // Sets PicScroll's value; its change handler moves the picture to match.
    virtual void SetPicScrollValue(int /*value*/) {}
};

// The main window's sound controls as the player reads and writes them. The
// logic keeps the values here; the window's widgets show them and call the
// handlers of sound_controls.h when the user moves them. Toggles are border
// styles (1 = on), read anew at each use.
struct PlaybackHost {
    // VScroll3, the speed bar (20..320), and Label4, its caption.
    int SpeedBar = 72;
    QString SpeedCaption;
    // Top of the speed knob Image2 on its track, in twips (speed 72 at first).
    double SpeedKnobTop = nuvelo::SpeedKnobTop(72);
    // VolScr, the volume bar (0..90): velocity = 90 − value.
    int VolumeBar = 30;
    // HScroll1, the transposition bar (12..36): the base key of MidiNoteTable;
    // TransposeLabel shows value − 24.
    int TransposeBar = 24;
    QString TransposeCaption = QStringLiteral("0");
    // InsImage(0..7): the selected instrument has border 1.
    std::array<int, 8> InstrumentBorder{};
    // InsImage(10), "Play Wav": play the score's recording along.
    int PlayWavBorder = 0;
    bool PlayWavEnabled = false;
    // PedalCh: the sustain pedal is held while its border is not 0.
    int PedalBorder = 0;
    // ZarbAval: a count-in precedes the playback while its border is not 0.
    int CountInBorder = 0;
    // ChLoop: loop playback while its border is 1.
    int LoopBorder = 0;

    // The transport images PlayCmd, PauseCmd and StopCmd: enabled, and the
    // border that marks the one pressed last.
    struct TransportImage {
        bool Enabled = false;
        int Border = 0;
    };
    TransportImage PlayCmd;
    TransportImage PauseCmd;
    TransportImage StopCmd;
    // The flags of the hidden transport holder MMControl1, which action is
    // available: stopped (play), playing (pause, stop), paused (play, stop).
    bool PlayEnabled = false;
    bool PauseEnabled = false;
    bool StopEnabled = false;
    // Cleared when the loader starts reading a file; the view preparation sets it again.
    bool LoadFlag = false;
    // LbLPause: Pause shows it, Play and Stop hide it.
    bool PauseLabelVisible = false;

    PlaybackView* View = nullptr;  // not owned; null shows nothing

    bool PedalHeld() const { return PedalBorder != 0; }
    bool PlayWavSelected() const { return PlayWavBorder == 1; }
};

// The hidden bend bars VScroll1 and VScroll2: the koron and sori channels are
// bent by 64 + value in the bend's most significant byte. Nothing changes them.
inline constexpr int KoronBendBarValue = -16;
inline constexpr int SoriBendBarValue = 16;

}  // namespace nuvelo
