#pragma once
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/midi_out.h"

namespace nuvelo {

class Clock;
class FluidSynthInstance;

// Renders what is played to a WAV file instead of a sound card, in step with a
// clock: before a message stamped at time t (seconds since Open) takes effect,
// the audio up to that moment is rendered, so each note starts at its own
// sample. Finish (or Close) adds a one-second tail for the releases and writes
// the file as 16-bit PCM, its loudest sample 3 dB below full scale. Without a
// real-time audio thread the result is the same on every run.
class WavRenderMidiOut final : public MidiOutPort {
public:
    static constexpr int kSampleRate = 44100;

    // clock: not owned. soundfont: the soundfont file; empty for SoundfontPath().
    WavRenderMidiOut(Clock& clock, const QString& wavPath, const QString& soundfont = {});
    ~WavRenderMidiOut() override;

    bool Open() override;
    bool IsOpen() const override { return synth_ != nullptr; }
    bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool Close() override;

    // Renders the tail and completes the file; later sends are dropped. False
    // when the file could not be written completely.
    bool Finish();

    std::int64_t FramesRendered() const { return framesRendered_; }

private:
    void RenderUntil(std::int64_t frame);

    Clock& clock_;
    QString wavPath_;
    QString soundfont_;
    std::unique_ptr<FluidSynthInstance> synth_;
    struct SndFile;
    std::unique_ptr<SndFile> file_;
    double startTime_ = 0.0;
    std::int64_t framesRendered_ = 0;
    // The loudest sample rendered so far.
    float peak_ = 0.0f;
    bool writeFailed_ = false;
};

}  // namespace nuvelo
