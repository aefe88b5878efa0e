#pragma once
// The take of the transcription window apart from its controls: the count-in
// of three clicks one beat apart, and the start of the recording, which keeps
// the last take's results when the recorder cannot start.
#include <QString>
#include <functional>

namespace nuvelo {

class WavePlayer;

// What the count-in works through; the window supplies every one.
struct CountInHooks {
    // Lets pending events run once. A click waits out the one before it
    // without letting events run, so a close of the window that came meanwhile
    // is only seen here.
    std::function<void()> LetEventsRun;
    // The window has been closed.
    std::function<bool()> Closed;
    // One click; it may first wait out the click before it.
    std::function<void()> Click;
    // Switches a sounding click off and frees the click channel.
    std::function<void()> SilenceClick;
    // The figure over the wave view: 3, 2 or 1; 0 hides it with "3" on it again.
    std::function<void(int)> ShowFigure;
    // Starts the beat timer anew with the interval in ms; stops it.
    std::function<void(int)> ArmBeat;
    std::function<void()> StopBeat;
    // Starts the recording, one beat after the third click.
    std::function<void()> StartRecording;
};

// Three clicks while 3, 2, 1 stand on the view, then the recording. A close of
// the window acts at the next click: nothing more sounds and no take starts.
class CountIn {
public:
    // The ready button; pressed during a count-in it starts again at 3.
    void Start(int beatMs, const CountInHooks& hooks);
    // One beat of the timer: the next click, or after the third the recording.
    void Tick(int beatMs, const CountInHooks& hooks);
    // Ends a running count-in where it stands (the window closes).
    void Abandon(const CountInHooks& hooks);
    bool Running() const { return figure_ > 0; }
    int Figure() const { return figure_; }

private:
    // Clicks, then ends the count-in when the window was closed meanwhile.
    void CheckedClick(const CountInHooks& hooks);

    int figure_ = 0;
    // Counts starts and ends, so that a tick can tell when the events it let
    // run started or ended the count-in under it.
    unsigned generation_ = 0;
};

// The wave devices of the window that a recording's start touches.
struct TakeDevices {
    WavePlayer* SelectionPlayer = nullptr;
    WavePlayer* Recorder = nullptr;
    WavePlayer* Player = nullptr;
};

// The start of a recording into `recordingWave`. The selection player and the
// recorder are stopped and closed and the wave player lets go of its file;
// then the recorder records. Only once it records is the last take deleted
// and the found notes in `foundNotesFile` emptied, so that a recorder that
// cannot start (no input device, a device that fails to open) leaves the last
// wave and its results as they were; the wave player is then given
// `currentWave` again. True when the recorder records.
bool StartRecording(const TakeDevices& devices, const QString& recordingWave, const QString& foundNotesFile,
                    const QString& currentWave);

// What the window says when a take cannot record.
inline constexpr char CannotRecordText[] =
    "Nothing was recorded: no sound input could be opened. The last wave and its notes are kept.";

}  // namespace nuvelo
