#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "platform/pulse_output.h"

namespace nuvelo {

// The program's one stream to the desktop's sound server, into which every
// sound it plays is mixed: the synthesiser's and the wave players'. With one
// stream they are all heard equally late after they render a frame, and the
// server never starts a second stream beside a playing one, which on a
// PulseAudio server holds up what the first had queued by a block or so: a
// recording played along stays with the notes from the first note on.
// Opened by its first user and closed when the last lets it go; it plays
// (silence, if nothing else) all the while, as the synthesiser always does.
class SoundServerOutput {
public:
    static constexpr double kSampleRate = 44100.0;
    // The server is fed a block at a time, kept this many blocks ahead: large
    // enough that a busy desktop keeps up and the sound thread wakes some 40
    // times a second, small enough to keep the notes close to their moments.
    static constexpr int kBlockFrames = 1024;
    static constexpr int kBlocks = 3;

    // Renders `frames` frames of its sound into the two channels, each zeroed
    // before the call. Called on the output's own thread.
    using Source = std::function<void(int frames, float* left, float* right)>;

    // The output the program has open, or a new one. Null, with the reason,
    // when no server answers within `connectTimeoutMs` or it refuses the
    // stream.
    static std::shared_ptr<SoundServerOutput> Get(int connectTimeoutMs, QString* error,
                                                  PulseOutput::Failure* failure = nullptr);

    SoundServerOutput(const SoundServerOutput&) = delete;
    SoundServerOutput& operator=(const SoundServerOutput&) = delete;
    ~SoundServerOutput();

    // Mixes `source` in from the next block on, until it is detached.
    int Attach(Source source);
    // Returns once the source can be rendered no more.
    void Detach(int id);

private:
    struct Impl;
    explicit SoundServerOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace nuvelo
