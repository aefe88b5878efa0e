/*
 * Assembles the playback pieces around a score with no window and drives them as start-up and the
 * Play button would. The constructor wires each context to members declared before it. Prepare
 * opens MIDI and sets the instruments, tempos and transport, and Play then presses Play; Prepare
 * must succeed before Play.
 */
#include "playback/headless_player.h"

#include "score/score_file.h"
#include "playback/instrument_table.h"
#include "playback/sound_controls.h"

namespace nuvelo {

namespace {

// The speed bar and the tempos as start-up leaves them.
constexpr int kStartSpeed = 72;
constexpr double kStartFileTempo = 60;

}  // namespace

// Recording binds to the given player or to FileRecording, which is declared just before it and so
// is already built.
HeadlessPlayer::HeadlessPlayer(MidiOutPort& port, DialogService& dialogs, Clock& clock, EventPump& pump,
                               const ScoreDocument& score, WavePlayer* recording)
    : Midi(port, dialogs),
      FileRecording(clock),
      Recording(recording ? *recording : FileRecording),
      Sound{Midi, clock, pump, Recording, Log, Host, State, score},
      Labels(Metrics),
      Player{Sound, Edit, Drawing, Chrome, Labels},
      Transport{Player, {}, {}},
      score_(score) {
    // No end bar: the score plays to its end.
    Chrome.VScrollEndMess.Value = 0;
}

bool HeadlessPlayer::Prepare(const HeadlessPlayOptions& options) {
    Midi.MidiOpen();
    if (Midi.MidiOutHandle == 0) {
        return false;
    }
    Midi.BuildKeyTable(kUntransposedBaseKey);
    FillProgramTable(State.Instruments);
    InsImage_Click(Midi, State.Instruments, Host, options.Instrument);
    State.Tempo = Tempos{kStartSpeed, kStartSpeed, kStartFileTempo};
    int speed = kStartSpeed;
    if (const std::optional<HeaderTempo> tempo = ReadHeaderTempo(score_)) {
        State.Tempo.FileTempo = tempo->FileTempo;
        if (tempo->SpeedBarValue) {
            speed = *tempo->SpeedBarValue;
        }
    }
    // An option speed wins, then the header's speed bar, then 72; a header without a bar still
    // sets FileTempo.
    Host.SpeedBar = options.Speed.value_or(speed);
    State.Tempo.ShownTempo = Host.SpeedBar;
    State.Tempo.PlayTempo = Host.SpeedBar;
    Host.CountInBorder = options.CountIn ? 1 : 0;
    // As the view preparation leaves the transport.
    SetTransportStoppedState(Host);
    return true;
}

void HeadlessPlayer::Play() { PlayCmd_Click(Transport); }

}  // namespace nuvelo
