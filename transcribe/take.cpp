#include "transcribe/take.h"

#include <QFile>

#include "platform/wave_player.h"
#include "transcribe/recording.h"

namespace nuvelo {

void CountIn::Start(int beatMs, const CountInHooks& hooks) {
    ++generation_;
    figure_ = 3;
    hooks.ShowFigure(figure_);
    // No beat of an earlier count-in may come inside this click.
    hooks.StopBeat();
    const unsigned generation = generation_;
    CheckedClick(hooks);
    // The beats count from the click as it sounded, not from the events it
    // let run first; a close seen inside the click has ended the count-in,
    // and a ready button pressed inside it has armed its own beats.
    if (Running() && generation == generation_) {
        hooks.ArmBeat(beatMs);
    }
}

void CountIn::Tick(int beatMs, const CountInHooks& hooks) {
    if (!Running()) {
        // A beat that was due before the close that ended the count-in.
        hooks.StopBeat();
        return;
    }
    // The next beat counts from this one, before the events run and the
    // click waits, so that neither delays the beats after it.
    if (figure_ > 1) {
        hooks.ArmBeat(beatMs);
    }
    const unsigned generation = generation_;
    hooks.LetEventsRun();
    if (generation != generation_) {
        return;
    }
    if (hooks.Closed()) {
        Abandon(hooks);
        return;
    }
    if (figure_ <= 1) {
        ++generation_;
        figure_ = 0;
        hooks.StopBeat();
        hooks.ShowFigure(0);
        hooks.SilenceClick();
        hooks.StartRecording();
        return;
    }
    --figure_;
    hooks.ShowFigure(figure_);
    CheckedClick(hooks);
}

void CountIn::Abandon(const CountInHooks& hooks) {
    ++generation_;
    figure_ = 0;
    hooks.StopBeat();
    hooks.ShowFigure(0);
    hooks.SilenceClick();
}

void CountIn::CheckedClick(const CountInHooks& hooks) {
    hooks.Click();
    // The click lets events run before it sounds; a close among them has
    // silenced the click channel already, but the click came after it.
    if (hooks.Closed()) {
        hooks.SilenceClick();
        if (Running()) {
            Abandon(hooks);
        }
    }
}

bool StartRecording(const TakeDevices& devices, const QString& recordingWave, const QString& foundNotesFile,
                    const QString& currentWave) {
    if (WavePlayer* selection = devices.SelectionPlayer) {
        selection->Stop();
        selection->Close();
    }
    WavePlayer* recorder = devices.Recorder;
    if (recorder) {
        // An unfinished take is dropped, not saved.
        recorder->Stop();
        recorder->Close();
    }
    if (devices.Player) {
        devices.Player->Close();
    }
    bool started = false;
    if (recorder) {
        recorder->SetFile(recordingWave);
        recorder->Rewind();
        started = recorder->Record() && recorder->CanRecord();
    }
    if (!started) {
        if (recorder) {
            recorder->Close();
        }
        if (devices.Player && !currentWave.isEmpty()) {
            devices.Player->SetFile(currentWave);
            devices.Player->Open();
        }
        return false;
    }
    // The device records into memory and writes the file when the take is
    // saved, so the last take can go only now.
    QFile::remove(recordingWave);
    // The found notes of the last take must not play or be inserted as this one's.
    EmptyFile(foundNotesFile);
    return true;
}

bool Take::Begin(const TakeDevices& devices, const TakeFiles& files, const TakeHooks& hooks) {
    if (!StartRecording(devices, files.RecordingWave, files.FoundNotes, files.CurrentWave)) {
        // Nothing to record: the last wave, its analysis and its notes stay.
        recording_ = false;
        hooks.StopEndTimer();
        hooks.SetLamp(false);
        hooks.CannotRecord();
        return false;
    }
    hooks.SetLamp(true);
    hooks.MakeCurrent(files.RecordingWave);
    recording_ = true;
    hooks.ArmEndTimer();
    return true;
}

void Take::Save(WavePlayer* recorder, const QString& recordingWave, const TakeHooks& hooks) {
    recording_ = false;
    if (recorder) {
        recorder->Stop();
        recorder->Save(recordingWave);
        recorder->Close();
    }
    // The device may record in another format than the analysis reads.
    MakeWaveAnalysable(recordingWave);
    hooks.SetLamp(false);
}

void Take::End(const TakeDevices& devices, const TakeFiles& files, const TakeHooks& hooks) {
    hooks.StopEndTimer();
    if (!recording_) {
        return;
    }
    Save(devices.Recorder, files.RecordingWave, hooks);
    hooks.ShowWave();
    hooks.LetEventsRun();
    hooks.Analyse();
    // The wave as it stood when the take ended, whatever the events let in
    // meanwhile.
    if (WavePlayer* player = devices.Player) {
        player->SetFile(files.CurrentWave);
        player->Close();
        player->Open();
    }
}

void Take::Stop(const TakeDevices& devices, const TakeFiles& files, const TakeHooks& hooks) {
    hooks.StopEndTimer();
    if (recording_) {
        Save(devices.Recorder, files.RecordingWave, hooks);
    }
    hooks.SetLamp(false);
}

void Take::RecorderRecord(WavePlayer* recorder, const TakeHooks& hooks) {
    if (!recorder) {
        return;
    }
    hooks.SetLamp(recorder->Record() && recorder->CanRecord());
}

void Take::RecorderStop(WavePlayer* recorder, const TakeHooks& hooks) {
    if (recorder) {
        recorder->Stop();
    }
    // The lamp says a take is being recorded, and none is now.
    hooks.SetLamp(false);
    hooks.StopEndTimer();
    recording_ = false;
}

void Take::Drop(WavePlayer* recorder) {
    if (!recording_) {
        return;
    }
    recording_ = false;
    if (recorder) {
        recorder->Stop();
        recorder->Close();
    }
}

}  // namespace nuvelo
