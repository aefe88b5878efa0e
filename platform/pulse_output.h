#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace nuvelo {

// Plays sound on the desktop's sound server (PulseAudio, or PipeWire through
// its PulseAudio protocol). The server asks for sound in blocks; each request
// is rendered on the server connection's own thread by the callback, in
// stretches of at most one block, so the thread wakes once a block instead of
// for every few frames. That thread runs at the raised priority a playback
// gets (where the system allows it), so it keeps up on a busy machine.
class PulseOutput {
public:
    // Renders `frames` frames into two channels, each zeroed before the call.
    using Render = std::function<void(int frames, float* left, float* right)>;

    struct Options {
        double sampleRate = 44100.0;
        // Frames the server asks for at a time, and how many such blocks it
        // keeps ahead of what it plays.
        int blockFrames = 1024;
        int blocks = 2;
        // How long to wait for a server that does not answer.
        int connectTimeoutMs = 2000;
    };

    enum class Failure {
        NoServer,      // nothing answers at the server's address
        NotAnswering,  // a server is there but did not answer in time
        Refused,       // the server refused the stream
    };

    // Null, with the reason in error, when no server answers or it refuses the
    // stream. Until the returned object is destroyed, `render` is called from
    // another thread.
    static std::unique_ptr<PulseOutput> Open(const Options& options, Render render, QString* error,
                                             Failure* failure = nullptr);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

private:
    struct Impl;
    explicit PulseOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace nuvelo
