#pragma once
#include <QString>
#include <QtGlobal>
#include <array>

namespace nuvelo {

class Application;

enum class StartupOutcome {
    // The window is up; the program runs on in the event loop.
    Running,
    // The program must end (the music font is missing, or another copy runs).
    Ended,
};

// Form1.Form.Load: runs once, when the program starts, and does everything
// in one go: sets the shared state's defaults, makes the music font
// available, loads the hidden transcription window, fills the fixed tables,
// selects the first instrument, makes the note-sample players, opens the MIDI
// output when it is still closed, reads the speed calibration, shows the
// window, sends the MIDI channel set-up, shows the title picture while a short
// melody plays and then waits five seconds, and places the tool pane, the
// clock label and the layout defaults. Only the melody lets events run.
StartupOutcome RunStartup(Application& app);

// The busy-loop count the player's pause uses when "initialize.vel" gives none.
inline constexpr qint32 BuiltInLoopCalibration = 80000000;
inline constexpr char CalibrationFileName[] = "initialize.vel";

// The first item of the calibration file (items end at a comma or a line
// end) as a whole number, read from the file's first 4 KB. A missing, empty
// or unreadable file, one that is no regular file, or a first item that is
// not a number from 1 to the largest 32-bit one, gives
// BuiltInLoopCalibration.
qint32 ReadLoopCalibration(const QString& path);

// One note of the start-up melody: its MIDI channel (the natural channel 3 or
// the koron channel 2), key and length factor d (the note lasts
// PlayTempo × d / 90 seconds).
struct MelodyNote {
    int Channel;
    int Key;
    double D;
};
extern const std::array<MelodyNote, 9> StartupMelody;

// The tempo the melody is played at, and the wait after it.
inline constexpr int StartupTempo = 72;
inline constexpr double StartupWaitSeconds = 5.0;

}  // namespace nuvelo
