/*
 * Implements ServerWavePlayer. Open reads only the header for the length, takes the shared sound
 * server output and attaches a WaveVoice that the output pulls on its own thread. The WaveTimeline
 * keeps the position on the thread that gives commands. Each command updates it first and then
 * posts either the resulting start frame or a halt to the voice. Being open means holding an
 * output, so after a failed Open every command does nothing.
 */
#include <QLoggingCategory>
#include <cmath>

#include "platform/sound_server_output.h"
#include "platform/wave_player.h"
#include "platform/wave_reader.h"
#include "platform/wave_voice.h"

namespace nuvelo {

namespace {

constexpr double kRate = SoundServerOutput::kSampleRate;

Q_LOGGING_CATEGORY(lcServerWave, "nuvelo.wave.server", QtWarningMsg)

std::int64_t FrameAt(int ms) { return std::llround(ms * kRate / 1000.0); }

// A server that does not answer holds the command that opens a file this long
// at the most: the window waits for it.
constexpr int kConnectTimeoutMs = 500;

}  // namespace

ServerWavePlayer::ServerWavePlayer(Clock& clock) : clock_(clock), timeline_(clock) {}

// Detaches from the output before the voice it renders is destroyed.
ServerWavePlayer::~ServerWavePlayer() { ServerWavePlayer::Close(); }

bool ServerWavePlayer::Open() {
    // Any previous file is detached and dropped first, so a failed Open leaves the player closed.
    Close();
    // Only the header: the sound is read as it plays.
    const std::unique_ptr<WaveReader> header = WaveReader::Open(nextFile_, kRate);
    if (!header) {
        return false;
    }
    const std::int64_t frames = header->Frames();
    // Length is measured at the output rate: 88200 frames give 2000 ms.
    const auto lengthMs = static_cast<int>(std::llround(static_cast<double>(frames) * 1000.0 / kRate));
    QString why;
    output_ = SoundServerOutput::Get(kConnectTimeoutMs, &why);
    if (!output_) {
        qCDebug(lcServerWave) << "no sound for" << nextFile_ << why;
        return false;
    }
    // The lambda holds a raw pointer to the voice. It stays usable because Close detaches the
    // source before it resets the voice.
    voice_ = std::make_unique<WaveVoice>(clock_, nextFile_, kRate, startDelayMs_ / 1000.0, frames);
    WaveVoice* v = voice_.get();
    source_ = output_->Attach([v](int count, float* left, float* right) { v->Pull(count, left, right); });
    timeline_.Open(lengthMs);
    return true;
}

void ServerWavePlayer::Close() {
    if (output_) {
        // Detach returns only once the output thread can no longer call the voice, and that is
        // what allows it to be freed next.
        output_->Detach(source_);
        output_.reset();
    }
    voice_.reset();
    timeline_.Close();
}

bool ServerWavePlayer::IsOpen() const { return output_ != nullptr; }

void ServerWavePlayer::Start(std::optional<int> fromMs, std::optional<double> moment) {
    if (!output_) {
        return;
    }
    const std::optional<int> from = timeline_.Play(fromMs, moment);
    // A nullopt from the timeline (closed or at the end) is posted as a halt. Otherwise the start
    // goes out in output frames: 1500 ms is frame 66150.
    voice_->Post(from ? std::optional<std::int64_t>(FrameAt(*from)) : std::nullopt, moment);
}

void ServerWavePlayer::Play(std::optional<int> fromMs) { Start(fromMs, std::nullopt); }

void ServerWavePlayer::PlayAt(int fromMs, double moment) { Start(fromMs, moment); }

void ServerWavePlayer::Cue(int fromMs) {
    if (output_) {
        voice_->Cue(FrameAt(timeline_.Within(fromMs)));
    }
}

void ServerWavePlayer::Halt() {
    if (!output_) {
        return;
    }
    timeline_.Halt();
    voice_->Post(std::nullopt);
}

void ServerWavePlayer::Pause() { Halt(); }

void ServerWavePlayer::Stop() { Halt(); }

void ServerWavePlayer::Rewind() {
    // Halt sends the stop to the voice; the timeline's rewind only moves the position, so the next
    // play without a position starts at 0.
    Halt();
    timeline_.Rewind();
}

}  // namespace nuvelo
