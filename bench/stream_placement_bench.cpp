// Where the notes of a real-time playback land on the synthesiser's sound
// stream. A two-minute score is played with the Play button on the real clock
// into two FluidSynth outputs at once: one places each note at its ideal time
// plus the output latency, the other sends each message the moment the player
// wakes up. The audio device of each is replaced by a sink that pulls the sound
// 64 frames at a time at the real clock's pace. For every note-on the frame it
// landed on is compared with its ideal time (plus the latency for the first
// output). Run quiet and with a busy thread on every core.
//
// Arguments: latency in ms, load (0 none, 1 busy threads in this process,
// 2 a busy process beside it), score length in seconds.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "score/score_document.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/fluidsynth_synth.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/midi_out_stream.h"
#include "platform/timing_priority.h"
#include "playback/headless_player.h"

namespace {

using namespace nuvelo;
using Steady = std::chrono::steady_clock;

constexpr int kPeriodFrames = 64;
// However the run goes, the busy threads give up after this.
constexpr auto kLongestLoad = std::chrono::minutes(4);

// Notes of 1, 2 and 4 eighths' worth of 32nds at tempo 120, for `seconds`.
ScoreDocument Score(double seconds) {
    ScoreDocument score;
    score.ScoreFileName = "Untitled";
    std::vector<QByteArray> lines = {"       G", "TEMPO120", "RHYTM4/4"};
    const int durations[] = {4, 2, 2, 4, 8, 4, 2, 2, 4, 4};
    double at = 0.0;
    for (int i = 0; at < seconds && lines.size() < static_cast<std::size_t>(ScoreLineCapacity); ++i) {
        const int d = durations[i % 10];
        lines.push_back(QByteArray::number(1 + i % 7) + "3" + QByteArray::number(d).rightJustified(3, ' '));
        at += d * 60.0 / (120 * 8.0);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        score.ScoreLines[static_cast<int>(i) + 1] = LineBuf(lines[i]);
    }
    score.ScoreLineCount = static_cast<int>(lines.size());
    return score;
}

// Hands every message to both outputs: the one that places it and the one
// that sends it at once.
class TeePort final : public MidiOutPort {
public:
    TeePort(MidiOutPort& placed, MidiOutPort& atWake) : placed_(placed), atWake_(atWake) {}
    bool Open() override { return placed_.Open() && atWake_.Open(); }
    bool IsOpen() const override { return placed_.IsOpen(); }
    bool Send(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override {
        atWake_.Send(s, d1, d2);
        return placed_.Send(s, d1, d2);
    }
    bool SendAt(double t, std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override {
        atWake_.SendAt(t, s, d1, d2);
        return placed_.SendAt(t, s, d1, d2);
    }
    bool Close() override {
        atWake_.Close();
        return placed_.Close();
    }

private:
    MidiOutPort& placed_;
    MidiOutPort& atWake_;
};

// Pulls an output's sound at the real clock's pace, as a sound card would.
class PacedSink {
public:
    PacedSink(FluidSynthMidiOut& port, const Clock& clock) : port_(port) {
        startedAt_ = clock.Now();
        const Steady::time_point start = Steady::now();
        thread_ = std::thread([this, start] {
            // A sound card consumes on time: no timer slack on this thread's sleeps.
            prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            // Sound servers run their device threads at real-time priority.
            const TimingPriority device;
            std::vector<float> left(kPeriodFrames), right(kPeriodFrames);
            const auto period = std::chrono::duration<double>(kPeriodFrames / FluidSynthMidiOut::kSampleRate);
            for (std::int64_t k = 0; !stop_; ++k) {
                std::this_thread::sleep_until(start + std::chrono::duration_cast<Steady::duration>(period * k));
                port_.Pull(kPeriodFrames, left.data(), right.data());
            }
        });
    }
    ~PacedSink() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // The clock time frame 0 was consumed at.
    double StartedAt() const { return startedAt_; }

private:
    FluidSynthMidiOut& port_;
    double startedAt_ = 0.0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A busy thread on every core until destroyed (or kLongestLoad has passed):
// kind 1 in this process, beside the player; kind 2 in a child process of its
// own session, as other programs are on a busy desktop.
class Load {
public:
    explicit Load(int kind) {
        if (kind == 1) {
            Spin(threads_, stop_);
        } else if (kind == 2) {
            child_ = fork();
            if (child_ == 0) {
                setsid();
                std::atomic<bool> never{false};
                std::vector<std::thread> threads;
                Spin(threads, never);
                for (auto& t : threads) {
                    t.join();
                }
                _exit(0);
            }
        }
    }
    ~Load() {
        stop_ = true;
        for (auto& t : threads_) {
            t.join();
        }
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }

private:
    static void Spin(std::vector<std::thread>& threads, std::atomic<bool>& stop) {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        const auto until = Steady::now() + kLongestLoad;
        for (unsigned i = 0; i < n; ++i) {
            threads.emplace_back([&stop, until] {
                volatile double x = 1.0;
                while (!stop && Steady::now() < until) {
                    for (int j = 0; j < 10000; ++j) {
                        x = x * 1.0000001 + 1e-9;
                    }
                }
            });
        }
    }

    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
    pid_t child_ = -1;
};

// Signed errors (s) of the note-ons against their ideal time plus `latency`.
std::vector<double> NoteOnErrors(const SoundStream& stream, double streamStart, double latency) {
    std::vector<double> errors;
    for (const auto& l : stream.Landings()) {
        const int kind = l.message.status & 0xF0;
        if (kind != 0x90 || l.message.data2 == 0 || !l.idealTime) {
            continue;
        }
        const double landed = streamStart + static_cast<double>(l.frame) / stream.SampleRate();
        errors.push_back(landed - (*l.idealTime + latency));
    }
    return errors;
}

void Report(benchmark::State& bench, std::vector<double> errors, const std::string& what) {
    if (errors.empty()) {
        return;
    }
    for (double& e : errors) {
        e = std::abs(e) * 1000.0;
    }
    std::sort(errors.begin(), errors.end());
    bench.counters[what + "_median_ms"] = errors[errors.size() / 2];
    bench.counters[what + "_p99_ms"] = errors[std::min(errors.size() - 1, errors.size() * 99 / 100)];
    bench.counters[what + "_worst_ms"] = errors.back();
}

void BM_StreamPlacement(benchmark::State& bench) {
    const double latency = static_cast<double>(bench.range(0)) / 1000.0;
    const int load = static_cast<int>(bench.range(1));
    const ScoreDocument score = Score(static_cast<double>(bench.range(2)));
    if (!QFileInfo(SoundfontPath()).isFile()) {
        bench.SkipWithError("no soundfont");
        return;
    }
    QTemporaryDir work;
    qputenv("NUVELO_WORK_DIR", QFile::encodeName(work.path()));
    SystemClock clock;
    NoEventPump pump;
    ScriptedDialogs dialogs;
    std::vector<double> placed;
    std::vector<double> atWake;
    int late = 0;
    for (auto _ : bench) {
        FluidSynthMidiOut placedPort(clock, latency, false);
        FluidSynthMidiOut wakePort(clock, 0.0, false);
        TeePort tee(placedPort, wakePort);
        HeadlessPlayer player(tee, dialogs, clock, pump, score);
        if (!player.Prepare({})) {
            bench.SkipWithError("the MIDI output did not open");
            return;
        }
        placedPort.Stream()->KeepLandings(true);
        wakePort.Stream()->KeepLandings(true);
        {
            Load busy(load);
            PacedSink placedSink(placedPort, clock);
            PacedSink wakeSink(wakePort, clock);
            // Let both streams run before the first note.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            player.Play();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            placedSink.Stop();
            wakeSink.Stop();
            const auto p = NoteOnErrors(*placedPort.Stream(), placedSink.StartedAt(), latency);
            const auto w = NoteOnErrors(*wakePort.Stream(), wakeSink.StartedAt(), 0.0);
            placed.insert(placed.end(), p.begin(), p.end());
            atWake.insert(atWake.end(), w.begin(), w.end());
            late += placedPort.Stream()->LateCount();
        }
        tee.Close();
    }
    bench.counters["notes"] = static_cast<double>(placed.size());
    bench.counters["placed_late"] = late;
    Report(bench, std::move(placed), "placed");
    Report(bench, std::move(atWake), "wake");
}

BENCHMARK(BM_StreamPlacement)
    ->ArgNames({"latency_ms", "load", "seconds"})
    ->Args({20, 0, 120})
    ->Args({20, 1, 120})
    ->Args({10, 0, 120})
    ->Args({10, 1, 120})
    ->Args({20, 2, 120})
    ->Args({50, 1, 120})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
