// What starting the score's recording costs the window's thread, as Play does
// it (close, open, play from a position), on a private PulseAudio server with
// a null output: a ten-minute recording at 48 kHz in stereo (Arg 0) and one at
// the output's own 44.1 kHz (Arg 1), each started in the middle. The file is
// read as it plays, so neither its length nor its rate should show here.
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

void BM_StartTheRecording(benchmark::State& state) {
    const std::unique_ptr<test::PulseServer> server = bench::StartServerOrSkip(state);
    if (!server) {
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.path() + "/long-T60.Wav";
    if (!WriteQuietRecording(path, state.range(0) == 0 ? 48000 : 44100)) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    SystemClock clock;
    std::unique_ptr<WavePlayer> player = CreateQtWavePlayer(clock);
    player->SetStartDelayMs(50);
    player->SetFile(path);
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

}  // namespace
