#include "playback/transport.h"

#include "score/score_document.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/timing_priority.h"
#include "platform/wave_player.h"
#include "playback/instrument_table.h"
#include "playback/midi_output.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/recording_name.h"
#include "playback/score_player.h"
#include "playback/sound_controls.h"
#include "playback/sound_note.h"
#include "picture/render_gate.h"

namespace nuvelo {

namespace {

void Show(PlaybackHost& host) {
    if (host.View) {
        host.View->ControlsChanged();
    }
}

void FocusBack(PlaybackHost& host) {
    if (host.View) {
        host.View->FocusScorePicture();
    }
}

// The image pressed last carries the border.
void MarkPressed(PlaybackHost& host, PlaybackHost::TransportImage PlaybackHost::*pressed) {
    for (auto image : {&PlaybackHost::PlayCmd, &PlaybackHost::PauseCmd, &PlaybackHost::StopCmd}) {
        (host.*image).Border = image == pressed ? 1 : 0;
    }
}

void SetFlags(PlaybackHost& host, bool play, bool pause, bool stop) {
    host.PlayEnabled = play;
    host.PauseEnabled = pause;
    host.StopEnabled = stop;
    host.PlayCmd.Enabled = play;
    host.PauseCmd.Enabled = pause;
    host.StopCmd.Enabled = stop;
    Show(host);
}

SoundContext& Sound(TransportContext& c) { return c.Player.Sound; }
TransportState& Transport(TransportContext& c) { return c.Player.Sound.State.Transport; }

// A paused player waits in its pause loop for Play to clear the pause. A
// pause left over without a running player (nothing would clear it) does not
// keep Play from starting a new playback.
bool ResumesPausedPlayer(TransportContext& c) {
    const TransportState& t = Transport(c);
    return t.IsPaused && t.PlayerActive;
}

// A running playback that is not paused: Play must not start a second one,
// nor start the recording over it.
bool PlayRefused(TransportContext& c) { return Transport(c).PlayerActive && !ResumesPausedPlayer(c); }

// The player does not start while a render runs: nor does the recording.
bool RenderRunning(const TransportContext& c) { return c.Player.Gate && c.Player.Gate->Busy(); }

bool DialogHoldsFileName(const TransportContext& c) { return c.DialogHoldsFileName && c.DialogHoldsFileName(); }

// Opens the score's recording at the shown speed on the recording player and
// plays it from its beginning. The recording is named from the score last
// opened, as "Play Wav" and the speed controls look for it, also after Save As
// or an import. With no score opened there is no recording: then the player
// keeps whatever it had and nothing is played. A missing file fails quietly in
// the player; the score plays without it.
void StartRecording(TransportContext& c) {
    SoundContext& sound = Sound(c);
    const QString scorePath = c.ScorePath ? c.ScorePath() : QString();
    const std::optional<QString> name = ScoreRecordingWaveName(scorePath, sound.State.Tempo.ShownTempo);
    if (!name) {
        return;
    }
    WavePlayer& recording = sound.Recording;
    recording.SetFile(FindScoreRecording(*name).value_or(*name));
    recording.Close();
    recording.Open();
    recording.Play(0);
    // Started from its beginning now, whatever a pause had left pending.
    SoundingState& s = sound.State.Sounding;
    s.WaveAnchorMs = 0;
    s.WaveAnchorTime = sound.clock.Now();
    s.WaveWithNoteFromMs.reset();
}

}  // namespace

void ShowPauseLabel(PlaybackHost& host, bool visible) {
    host.PauseLabelVisible = visible;
    if (host.View) {
        host.View->ShowPauseLabel(visible);
    }
}

void SetTransportStoppedState(PlaybackHost& host) { SetFlags(host, true, false, false); }

void SetTransportPlayingState(PlaybackHost& host) { SetFlags(host, false, true, true); }

void SetTransportPausedState(PlaybackHost& host) { SetFlags(host, true, false, true); }

void SetTransportState(PlaybackHost& host, TransportMode mode) {
    switch (mode) {
        case TransportMode::Stopped:
            SetTransportStoppedState(host);
            break;
        case TransportMode::Playing:
            SetTransportPlayingState(host);
            break;
        case TransportMode::Paused:
            SetTransportPausedState(host);
            break;
    }
}

void TransportPlay(TransportContext& c) {
    if (PlayRefused(c)) {
        return;
    }
    SoundContext& sound = Sound(c);
    TransportState& t = Transport(c);
    SetTransportPlayingState(sound.Host);
    if (ResumesPausedPlayer(c)) {
        // The paused player goes on once this event is over.
        t.IsPaused = false;
    } else {
        t.IsPaused = false;
        t.IsPlaying = true;
        t.StopRequested = false;
        sound.Pump.PumpOnce(PumpPoint::TransportPlay);
        // The notes' waits run on this thread: raised, they end on time on a busy machine.
        const TimingPriority timing;
        PlayScore(c.Player);
    }
    FocusBack(sound.Host);
}

void TransportPause(TransportContext& c) {
    PlaybackHost& host = Sound(c).Host;
    SetTransportPausedState(host);
    Transport(c).IsPaused = true;
    FocusBack(host);
}

void TransportStop(TransportContext& c) {
    PlaybackHost& host = Sound(c).Host;
    // IsPaused stays: a paused player sees the request in its pause loop.
    Transport(c).StopRequested = true;
    SetTransportStoppedState(host);
    FocusBack(host);
}

void PlayCmd_Click(TransportContext& c) {
    if (PlayRefused(c)) {
        return;
    }
    PlaybackHost& host = Sound(c).Host;
    ShowPauseLabel(host, false);
    MarkPressed(host, &PlaybackHost::PlayCmd);
    Show(host);
    if (!ResumesPausedPlayer(c) && host.PlayWavSelected() && DialogHoldsFileName(c) && !RenderRunning(c)) {
        StartRecording(c);
    }
    TransportPlay(c);
}

void PauseCmd_Click(TransportContext& c) {
    PlaybackHost& host = Sound(c).Host;
    ShowPauseLabel(host, true);
    MarkPressed(host, &PlaybackHost::PauseCmd);
    TransportPause(c);
}

void StopCmd_Click(TransportContext& c) {
    SoundContext& sound = Sound(c);
    sound.Recording.Stop();
    sound.Recording.Close();
    ShowPauseLabel(sound.Host, false);
    MarkPressed(sound.Host, &PlaybackHost::StopCmd);
    TransportStop(c);
}

void PlayWav_Click(TransportContext& c) {
    SoundContext& sound = Sound(c);
    PlaybackHost& host = sound.Host;
    const TransportState& t = Transport(c);
    if (host.PlayWavBorder != 0) {
        // A recording that plays goes on.
        host.PlayWavBorder = 0;
    } else {
        host.PlayWavBorder = 1;
        if (!t.IsPaused && t.IsPlaying && DialogHoldsFileName(c)) {
            StartRecording(c);
        }
    }
    Show(host);
    InsImage_Click(sound.Midi, sound.State.Instruments, host, PlayWavPicture);
}

void ZarbAval_Click(PlaybackHost& host) {
    host.CountInBorder = host.CountInBorder == 0 ? 1 : 0;
    Show(host);
}

void PedalCh_Click(MidiOutput& midi, PlaybackHost& host) {
    host.PedalBorder = host.PedalBorder == 0 ? 1 : 0;
    Show(host);
    if (host.PedalBorder == 0) {
        midi.AllNotesOff();
    }
    FocusBack(host);
}

}  // namespace nuvelo
