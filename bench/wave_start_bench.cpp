// What starting the score's recording costs the window's thread, as Play does
// it (close, open, play from a position), on a private PulseAudio server with
// a null output: a ten-minute recording at 48 kHz in stereo (Arg 0) and one at
// the output's own 44.1 kHz (Arg 1), each started in the middle. The file is
// read as it plays, so neither its length nor its rate should show here. And
// what a resume costs as its note starts, once the pause has cued it: only
// the command.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/wave_player.h"
#include "bench_server.h"
#include "support/pulse_server.h"
#include "support/sound_check.h"

namespace {

using namespace nuvelo;

constexpr int kSeconds = 600;

bool WriteQuietRecording(const QString& path, int rate) {
    SNDFILE* file = test::CreateWav(path, rate, 2, SF_FORMAT_PCM_16);
    if (!file) {
        return false;
    }
    std::vector<short> second(2 * static_cast<std::size_t>(rate), 1);
    bool whole = true;
    for (int s = 0; s < kSeconds && whole; ++s) {
        whole = sf_writef_short(file, second.data(), rate) == rate;
    }
    return sf_close(file) == 0 && whole;
}

// The real wave player of a ten-minute recording (at 48 kHz for Arg 0, at
// 44.1 kHz for Arg 1) on a private server; no player when the benchmark was
// skipped.
class LongRecording {
public:
    LongRecording(benchmark::State& state, Clock& clock) : server_(bench::StartServerOrSkip(state)) {
        if (!server_) {
            return;
        }
        const QString path = folder_.path() + "/long-T60.Wav";
        if (!WriteQuietRecording(path, state.range(0) == 0 ? 48000 : 44100)) {
            state.SkipWithError("cannot write the recording");
            return;
        }
        player_ = CreateQtWavePlayer(clock);
        player_->SetStartDelayMs(50);
        player_->SetFile(path);
    }

    WavePlayer* Player() const { return player_.get(); }

private:
    std::unique_ptr<test::PulseServer> server_;
    QTemporaryDir folder_;
    std::unique_ptr<WavePlayer> player_;
};

void BM_StartTheRecording(benchmark::State& state) {
    SystemClock clock;
    const LongRecording recording(state, clock);
    WavePlayer* player = recording.Player();
    if (!player) {
        return;
    }
    for (auto _ : state) {
        player->Close();
        if (!player->Open()) {
            state.SkipWithError("the recording does not open");
            break;
        }
        player->Play(kSeconds * 1000 / 2);
    }
    player->Close();
}
BENCHMARK(BM_StartTheRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ResumeACuedRecording(benchmark::State& state) {
    SystemClock clock;
    const LongRecording recording(state, clock);
    WavePlayer* player = recording.Player();
    if (!player) {
        return;
    }
    if (!player->Open()) {
        state.SkipWithError("the recording does not open");
        return;
    }
    int from = kSeconds * 1000 / 2;
    for (auto _ : state) {
        state.PauseTiming();
        player->Pause();
        from += 1000;
        player->Cue(from);
        state.ResumeTiming();
        player->PlayAt(from, clock.Now());
    }
    player->Close();
}
BENCHMARK(BM_ResumeACuedRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
