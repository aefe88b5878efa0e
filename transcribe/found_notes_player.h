#pragma once
// The playback of the notes an analysis found: each record of the note file
// ("tmp3", or the segment file "tmp2" when the window is set to unquantised)
// sounds through the window's piano keys with the timing of the recording
// itself (byte positions over the wave's byte rate), is marked on the wave
// view and is listed as a line of text on the window.
#include <QString>

#include <functional>

#include "transcribe/transcription_settings.h"

namespace nuvelo {

class Clock;
class EventPump;
struct MidiOutput;
struct PlaybackState;

// The previous end the first gap is measured from: a first record that starts
// before this byte sounds at once.
inline constexpr double FirstPreviousEnd = 1000000;

// What the playback shows on the window; every hook may be left unset.
struct FoundNotesSurface {
    // Enables or disables the play button `PlayNoteCmd`.
    std::function<void(bool)> EnablePlay;
    // Stops the end-of-recording timer `Timer1`.
    std::function<void()> StopRecordingTimer;
    // Clears the window's printed text and prints seven empty lines.
    std::function<void()> ClearPrinted;
    std::function<void(const QString&)> PrintLine;
    // The red marker on the wave view from a to b at height y, and its removal.
    std::function<void(double a, double b, double y)> ShowMarker;
    std::function<void()> HideMarker;
    // Shows or hides the quarter-tone bar `CmdSori`.
    std::function<void(bool)> ShowSori;
    // Selects the octave button 0..7 (its handler sets the same octave).
    std::function<void(int)> SelectOctave;
    // Gives the keyboard focus to the piano key 1..12.
    std::function<void(int)> FocusKey;
};

// The piano keys `Klav` (thirteen keys, C to the C above) with the octave
// buttons and the quarter-tone bar, and the playback that presses them.
struct FoundNotesPlayer {
    // Not owned; a null output sounds nothing. The playback state gives the
    // shared stop flag and note start time; without it the player keeps its own.
    MidiOutput* Midi = nullptr;
    Clock* clock = nullptr;
    EventPump* Pump = nullptr;
    PlaybackState* Playback = nullptr;
    FoundNotesSurface Surface;

    // Octave of the keys (`OctaveOption`): key index i sounds
    // OctaveOption × 12 + i + 24. Both live in the window; not owned.
    int* OctaveOption = nullptr;
    // The key the playback switched on last (`LastNote`).
    int* LastNote = nullptr;
    // `CmdSori` shown: the keys sound on the sori channel.
    bool SoriShown = false;
    // A playback is running (from its start to its end).
    bool Playing = false;

    // `FMeter.Klav.MouseDown` / `MouseUp`: note-on (velocity 127) or note-off
    // of the key on the natural channel, or the sori channel while `CmdSori`
    // is shown. Keys of 120 and above are not struck; no note-off goes out
    // for a key of 128 or more.
    void KlavDown(int index);
    void KlavUp(int index);
    // `FMeter.CmdStopNotes.Click`: note-off for every key 1..127 on channels
    // 1..5, then LastNote = 0.
    void StopNotes();
    // `FMeter.StopNoteCmd.Click`: asks a running playback to stop.
    void RequestStop();

    // `FMeter.PlayNoteCmd.Click`: plays the found notes of `folder` (empty
    // means the work folder) and returns when they are done or stopped.
    // Does nothing while a playback of either kind runs.
    void Play(const TranscriptionSettings& settings, int BitRate, const QString& folder);

private:
    void NotesOffForLast();
    bool& StopFlag();
    double& StartTime();
    int octave_ = 3;
    int last_ = 0;
    bool stop_ = false;
    double start_ = 0;
};

// A number as the window prints it: a sign position ('-' or a blank), the
// number without a leading zero before its point, and one blank behind.
QString PrintForm(double value);

// The key, octave and key index that sound note number n: key = Int(n),
// octave = (key − 24) / 12 truncated, index the remainder with its sign.
struct FoundKey {
    int Key = 0;
    int Octave = 0;
    int Index = 0;
};
FoundKey KeyOfFoundNote(double n);

}  // namespace nuvelo
