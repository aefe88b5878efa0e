// The MIDI reader against midicsv on one file, side by side in one run:
//   BM_ReadMidiFile     the reader in this process: the file read, the scan
//                       pass, and the convert pass of every track with its log
//                       written out (into memory);
//   BM_MidiLogProcess   the same as a whole process (tools/midi_log), output
//                       to /dev/null;
//   BM_MidicsvProcess   midicsv on the same file, output to /dev/null.
// The file is NUVELO_BENCH_MIDI, or by default a generated recording of 7,500
// notes in three tracks. midi_log is looked for beside this program, midicsv on
// PATH; a missing one is reported as skipped.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "score/midi_file_reader.h"
#include "tests/support/smf_builder.h"

extern char** environ;

namespace {

using namespace nuvelo;

// The file every benchmark here reads.
const QString& BenchFile() {
    static const QString path = [] {
        if (const char* named = std::getenv("NUVELO_BENCH_MIDI"); named != nullptr && *named != '\0') {
            return QString::fromLocal8Bit(named);
        }
        static QTemporaryDir dir;
        const QString generated = dir.filePath(QStringLiteral("performance.mid"));
        QFile file(generated);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(test::smf::PerformanceFile(7500, 3));
        }
        return generated;
    }();
    return path;
}

QString ProgramBesideThis(const QString& name) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString beside = QFileInfo(self).dir().filePath(name);
    return QFileInfo(beside).isExecutable() ? beside : QString();
}

// Runs a program on the bench file with its output thrown away; false when it
// could not be started.
bool RunQuietly(const QString& program) {
    const QByteArray exe = QFile::encodeName(program);
    const QByteArray file = QFile::encodeName(BenchFile());
    std::vector<char*> argv = {const_cast<char*>(exe.constData()), const_cast<char*>(file.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, exe.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

void BM_ReadMidiFile(benchmark::State& bench) {
    std::string out;
    MidiImportLog log;
    qint64 lines = 0;
    log.AddBytes = [&](std::string_view line) {
        out.append(line);
        out.push_back('\n');
        ++lines;
    };
    for (auto _ : bench) {
        out.clear();
        lines = 0;
        MidiReaderState state;
        const MidiFile file = ScanMidiFile(BenchFile(), state, log);
        if (!file.Ok()) {
            bench.SkipWithError("the file cannot be read as a MIDI file");
            return;
        }
        for (int track = 1; track <= file.TrackCount; ++track) {
            ConvertMidiTrack(file, track, state, log);
        }
        benchmark::DoNotOptimize(out.data());
    }
    bench.counters["log_lines"] = static_cast<double>(lines);
    bench.counters["file_bytes"] = static_cast<double>(QFileInfo(BenchFile()).size());
}

void RunProcess(benchmark::State& bench, const QString& program, const char* missing) {
    if (program.isEmpty()) {
        bench.SkipWithError(missing);
        return;
    }
    for (auto _ : bench) {
        if (!RunQuietly(program)) {
            bench.SkipWithError("the program could not be started");
            return;
        }
    }
}

void BM_MidiLogProcess(benchmark::State& bench) {
    RunProcess(bench, ProgramBesideThis(QStringLiteral("midi_log")), "midi_log is not built beside the benchmarks");
}

void BM_MidicsvProcess(benchmark::State& bench) {
    RunProcess(bench, QStandardPaths::findExecutable(QStringLiteral("midicsv")),
               "midicsv is not on PATH (Debian package midicsv)");
}

BENCHMARK(BM_ReadMidiFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidiLogProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MidicsvProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
