#pragma once
#include <QString>

#include <functional>

namespace nuvelo {

struct PlayerContext;
struct MidiOutput;
struct InstrumentState;
struct PlaybackHost;

// The transport of the main window: Play, Pause and Stop, the count-in and
// pedal toggles and "Play Wav". The player runs inside Play; Pause, Stop and
// a resuming Play, pressed while it runs, reach it through the flags it polls
// (IsPaused, StopRequested) and the transport flags of the PlaybackHost.
struct TransportContext {
    // The player and everything it sounds through (the recording player included).
    PlayerContext& Player;
    // True once a file has been chosen in the window's file dialog (a score
    // opened or saved, a reference picture). Unset reads false.
    std::function<bool()> DialogHoldsFileName;
    // The score last opened (Open's ScorePath), which names the score's
    // recording; empty, or unset, while none has been opened.
    std::function<QString()> ScorePath;
};

// The three transport states as the PlaybackHost's flags and images show them.
// Stopped: Play available; playing: Pause and Stop; paused: Play and Stop.
void SetTransportStoppedState(PlaybackHost& host);
void SetTransportPlayingState(PlaybackHost& host);
void SetTransportPausedState(PlaybackHost& host);
enum class TransportMode { Stopped, Playing, Paused };
// One of the three above by its name: the holder's flags and the images alike.
void SetTransportState(PlaybackHost& host, TransportMode mode);

// Playing state; a paused playback goes on when the current event is over, or
// else a new playback runs, and this returns when it is over. Refused while a
// playback runs that is not paused. Focus back to the score picture.
void TransportPlay(TransportContext& c);
// Paused state; the player holds at its next check.
void TransportPause(TransportContext& c);
// Stopped state; the player ends at its next check. With nothing playing the
// request stays until the next Play clears it.
void TransportStop(TransportContext& c);

// The big "Pause" label over the score picture shown (placed half a window
// below the top of the visible part) or hidden.
void ShowPauseLabel(PlaybackHost& host, bool visible);

// PlayCmd.Click: hides the "Pause" label, marks Play, starts the recording
// along a new playback when "Play Wav" is chosen, then TransportPlay.
void PlayCmd_Click(TransportContext& c);
// PauseCmd.Click: shows the "Pause" label, marks Pause, TransportPause.
void PauseCmd_Click(TransportContext& c);
// StopCmd.Click: the recording player stops and closes (whether or not one
// is open), the label is hidden, Stop marked, TransportStop.
void StopCmd_Click(TransportContext& c);

// InsImage_Click(10), "Play Wav": toggles playing the recording along; chosen
// during a playback, the recording starts from its beginning at once. Then
// the selected instrument's program goes to channels 1..5 again.
void PlayWav_Click(TransportContext& c);

// ZarbAval.Click: the count-in on or off.
void ZarbAval_Click(PlaybackHost& host);
// PedalCh.Click: the sustain pedal held or released; releasing it switches
// off every key of channels 1..5. Focus back to the score picture.
void PedalCh_Click(MidiOutput& midi, PlaybackHost& host);

}  // namespace nuvelo
