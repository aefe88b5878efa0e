#pragma once
// Paths that are not regular files, for the readers' refusal tests: each one
// would hang a reader that opened it blindly, or feed it without end.
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace nuvelo::test {

struct SpecialFile {
    const char* name;
    QString path;
};

// Creates them in `folder`; the file over the cap is sparse, so it costs no disk.
inline std::vector<SpecialFile> MakeSpecialFiles(const QString& folder, const QByteArray& head, qint64 cap) {
    std::vector<SpecialFile> files;
    const QString directory = folder + "/folder.in";
    QDir().mkpath(directory);
    files.push_back({"a folder", directory});

    const QString pipe = folder + "/pipe.in";
    ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
    files.push_back({"a named pipe nobody writes to", pipe});

    files.push_back({"a device that never ends", QStringLiteral("/dev/zero")});

    const QString dangling = folder + "/dangling.in";
    QFile::link(folder + "/nowhere.in", dangling);
    files.push_back({"a dangling link", dangling});

    const QString pipeLink = folder + "/pipe-link.in";
    QFile::link(pipe, pipeLink);
    files.push_back({"a link to the pipe", pipeLink});

    const QString huge = folder + "/huge.in";
    {
        QFile f(huge);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(head);
            f.resize(cap + 1);
        }
    }
    files.push_back({"a file one byte over the cap", huge});
    return files;
}

// Runs `work` and tells whether it ended within `limit`. Past the limit a
// watchdog keeps opening the other end of `pipe`, which lets go of any reader
// left waiting on it, and holds a reader open that takes whatever is written,
// which lets go of a writer waiting for a reader or for room; so the test
// fails instead of holding the run. The work runs on the calling thread, so
// it may drive the windows.
template <typename Work>
bool EndsWithin(std::chrono::milliseconds limit, const QString& pipe, Work work) {
    std::promise<void> ended;
    std::future<void> done = ended.get_future();
    const QByteArray pipeName = QFile::encodeName(pipe);
    std::thread watchdog([&done, limit, pipeName] {
        if (done.wait_for(limit) == std::future_status::ready) {
            return;
        }
        // Kept open until the work has ended, so that a writer let go never
        // writes to a pipe without a reader (which would end the test with
        // SIGPIPE).
        const int reader = ::open(pipeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::vector<char> sink(1 << 16);
        do {
            const int writer = ::open(pipeName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ::close(writer);
            }
            // A bounded drain: `pipe` may be no pipe at all, and never end.
            for (int round = 0; reader >= 0 && round < 64 && ::read(reader, sink.data(), sink.size()) > 0; ++round) {
            }
        } while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
        if (reader >= 0) {
            ::close(reader);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    work();
    const bool inTime = std::chrono::steady_clock::now() - start < limit;
    ended.set_value();
    watchdog.join();
    return inTime;
}

}  // namespace nuvelo::test
