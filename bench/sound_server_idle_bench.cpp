// What the open synthesiser costs while nothing plays, on a private PulseAudio
// server with a null output: wake-ups a second of this process's threads, and
// the share of a core that this process and the server each take. Side by
// side in one run: the program's own output (Arg 0) and the synthesiser's
// built-in PulseAudio driver with its default 64-frame periods (Arg 1), the
// way the output was fed before.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <fluidsynth.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/fluidsynth_synth.h"
#include "platform/midi_out_fluidsynth.h"
#include "bench_server.h"
#include "support/pulse_server.h"

namespace {

using namespace nuvelo;

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Context switches of every thread of this process so far.
long long WakeUps() {
    long long total = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status("/proc/self/task/" + task + "/status");
        if (!status.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:")) {
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
    }
    return total;
}

// CPU seconds a process has used (user and system).
double CpuSeconds(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return 0.0;
    }
    return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) / sysconf(_SC_CLK_TCK);
}

double OwnCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The synthesiser's own PulseAudio driver pulling a synthesiser, as the
// output was opened before.
class BuiltInDriver {
public:
    BuiltInDriver() {
        QString error;
        synth_ = FluidSynthInstance::Create({44100.0, true, kSoundfont}, &error);
        if (synth_) {
            fluid_settings_setstr(synth_->Settings(), "audio.driver", "pulseaudio");
            driver_ = new_fluid_audio_driver(synth_->Settings(), synth_->Synth());
        }
    }
    ~BuiltInDriver() {
        if (driver_) {
            delete_fluid_audio_driver(driver_);
        }
    }
    bool Ok() const { return driver_ != nullptr; }

private:
    std::unique_ptr<FluidSynthInstance> synth_;
    fluid_audio_driver_t* driver_ = nullptr;
};

void BM_SoundServerIdle(benchmark::State& state) {
    const std::unique_ptr<test::PulseServer> server = bench::StartServerOrSkip(state);
    if (!server) {
        return;
    }
    qputenv("NUVELO_SOUNDFONT", kSoundfont);
    SystemClock clock;
    std::unique_ptr<FluidSynthMidiOut> own;
    std::unique_ptr<BuiltInDriver> builtIn;
    if (state.range(0) == 0) {
        own = std::make_unique<FluidSynthMidiOut>(clock, kDefaultOutputLatency);
        if (!own->Open()) {
            state.SkipWithError("the output did not open");
            return;
        }
    } else {
        builtIn = std::make_unique<BuiltInDriver>();
        if (!builtIn->Ok()) {
            state.SkipWithError("the built-in driver did not open");
            return;
        }
    }
    // Past the stream's start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double seconds = 0.0;
    long long wakeUps = 0;
    double ownCpu = 0.0;
    double serverCpu = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long long wakeUps0 = WakeUps();
        const double own0 = OwnCpuSeconds();
        const double server0 = CpuSeconds(server->Pid());
        std::this_thread::sleep_for(std::chrono::seconds(3));
        wakeUps += WakeUps() - wakeUps0;
        ownCpu += OwnCpuSeconds() - own0;
        serverCpu += CpuSeconds(server->Pid()) - server0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    own.reset();
    builtIn.reset();
    qunsetenv("NUVELO_SOUNDFONT");
    state.counters["wakeups_per_s"] = static_cast<double>(wakeUps) / seconds;
    state.counters["program_cpu_pct"] = 100.0 * ownCpu / seconds;
    state.counters["server_cpu_pct"] = 100.0 * serverCpu / seconds;
    state.counters["together_cpu_pct"] = 100.0 * (ownCpu + serverCpu) / seconds;
}

BENCHMARK(BM_SoundServerIdle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
