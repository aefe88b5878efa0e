#pragma once
#include <optional>

#include "score/edit_state.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "playback/play_log.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/player_walk.h"
#include "playback/sound_note.h"
#include "playback/transport.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/picture_text.h"
#include "picture/view_chrome.h"

namespace nuvelo {

class Clock;
class DialogService;
class EventPump;
class MidiOutPort;
struct ScoreDocument;

// How a score is played without a window.
struct HeadlessPlayOptions {
    // The speed bar, 20..320; unset: the score's tempo when its tempo line
    // sets the bar, else 72.
    std::optional<int> Speed;
    // The instrument picture 0..7.
    int Instrument = 0;
    bool CountIn = false;
};

// The player with everything it needs around it but a window: the MIDI
// output on a port, the sound controls, a recording player (on files unless
// one is given), the play log, an empty selection, the whole score as the
// play range, and a label layer nobody shows. Play goes through the
// transport's Play button. The port, dialogs, clock, pump, score and a given
// recording player are not owned.
class HeadlessPlayer {
public:
    HeadlessPlayer(MidiOutPort& port, DialogService& dialogs, Clock& clock, EventPump& pump,
                   const ScoreDocument& score, WavePlayer* recording = nullptr);
    HeadlessPlayer(const HeadlessPlayer&) = delete;
    HeadlessPlayer& operator=(const HeadlessPlayer&) = delete;

    // Opens the MIDI output and sets the controls as the options say. False
    // when the output did not open (a message went to the dialogs).
    bool Prepare(const HeadlessPlayOptions& options);
    // Presses Play; returns when the playback is over.
    void Play();

    MidiOutput Midi;
    PlaybackState State;
    PlaybackHost Host;
    FileWavePlayer FileRecording;
    WavePlayer& Recording;
    PlayLog Log;
    SoundContext Sound;
    EditState Edit;
    DrawingState Drawing;
    ViewChrome Chrome;
    FixedTextMetrics Metrics;
    LabelLayer Labels;
    PlayerContext Player;
    TransportContext Transport;

private:
    const ScoreDocument& score_;
};

}  // namespace nuvelo
