#pragma once
// The take of the transcription window apart from its controls: the count-in
// of three clicks one beat apart, the start of the recording, which keeps the
// last take's results when the recorder cannot start, and the end of the take.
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

// The files a take works on.
struct TakeFiles {
    // Where the recording ends up ("Tmp.Wav").
    QString RecordingWave;
    // The found notes of the analysis ("tmp2").
    QString FoundNotes;
    // The current wave when the step starts.
    QString CurrentWave;
};

// What a take shows and runs in the window; the window supplies every one.
struct TakeHooks {
    // The recording lamp: red while the recorder records, else green.
    std::function<void(bool)> SetLamp;
    // Starts the end-of-recording timer with the interval of the set length;
    // stops it.
    std::function<void()> ArmEndTimer;
    std::function<void()> StopEndTimer;
    // Makes the file the current wave.
    std::function<void(const QString&)> MakeCurrent;
    // Tells the user that nothing can be recorded.
    std::function<void()> CannotRecord;
    // The end of a take: the view of the whole new wave, one pass of pending
    // events, then the analysis.
    std::function<void()> ShowWave;
    std::function<void()> LetEventsRun;
    std::function<void()> Analyse;
};

// The recording part of a take, from its start after the count-in to its end
// by the end-of-recording timer, the stop button or the close of the window.
class Take {
public:
    // Starts the recording; false, with the last take kept and the user told,
    // when the recorder cannot record.
    bool Begin(const TakeDevices& devices, const TakeFiles& files, const TakeHooks& hooks);
    // The end-of-recording timer: the take is saved, shown and analysed, and
    // the wave player is given it. A tick after the take has ended does nothing.
    void End(const TakeDevices& devices, const TakeFiles& files, const TakeHooks& hooks);
    // The stop button: ends the take early, saved but neither shown nor
    // analysed; the count-in, if one runs, goes on.
    void Stop(const TakeDevices& devices, const TakeFiles& files, const TakeHooks& hooks);
    // The recorder's own record button: the lamp says whether it records.
    void RecorderRecord(WavePlayer* recorder, const TakeHooks& hooks);
    // The recorder's own stop button: the take ends unsaved and unanalysed.
    void RecorderStop(WavePlayer* recorder, const TakeHooks& hooks);
    // The window closes: a take cut off by it is dropped and the device let go.
    void Drop(WavePlayer* recorder);
    bool Recording() const { return recording_; }

private:
    // Stops, saves and closes the recorder and makes the take analysable.
    void Save(WavePlayer* recorder, const QString& recordingWave, const TakeHooks& hooks);

    bool recording_ = false;
};

// What the window says when a take cannot record.
inline constexpr char CannotRecordText[] =
    "Nothing was recorded: no sound input could be opened. The last wave and its notes are kept.";

}  // namespace nuvelo
