#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <samplerate.h>
#include <sndfile.h>
#include <vector>

#include "platform/clock.h"
#include "platform/midi_out_stream.h"
#include "platform/sound_server_output.h"
#include "platform/wave_player.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcServerWave, "nuvelo.wave.server", QtWarningMsg)

// A server that does not answer holds the command that opens a file this long
// at the most: the window waits for it.
constexpr int kConnectTimeoutMs = 500;

// How far the sound may fall behind the clock before it skips ahead: more
// than the reckoning of the device's pace wavers by on a busy machine, so
// only a real stall makes it skip.
constexpr double kCatchUpSeconds = 0.020;

// The token a command travels as on the sound stream; its start frame waits
// in the voice's own queue.
constexpr StreamMessage kCommand{0x01, 0, 0};

// A file's sound at the output's rate, ready to mix.
struct Decoded {
    std::vector<qint16> samples;
    int channels = 0;
    std::int64_t frames = 0;
};

std::optional<Decoded> Decode(const QString& path, double outputRate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        return std::nullopt;
    }
    if (info.samplerate <= 0 || info.channels <= 0 || info.channels > 2 || info.frames < 0) {
        sf_close(file);
        return std::nullopt;
    }
    Decoded d;
    d.channels = info.channels;
    const auto values = static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels);
    if (info.samplerate == static_cast<int>(outputRate)) {
        d.samples.resize(values);
        d.frames = sf_readf_short(file, d.samples.data(), info.frames);
        sf_close(file);
        d.samples.resize(static_cast<size_t>(d.frames) * static_cast<size_t>(d.channels));
        return d;
    }
    // Any other rate is converted once, here: the output plays one rate.
    std::vector<float> in(values);
    const sf_count_t read = sf_readf_float(file, in.data(), info.frames);
    sf_close(file);
    const double ratio = outputRate / info.samplerate;
    std::vector<float> out(static_cast<size_t>(std::ceil(static_cast<double>(read) * ratio) + 1) *
                           static_cast<size_t>(d.channels));
    SRC_DATA convert{};
    convert.data_in = in.data();
    convert.input_frames = static_cast<long>(read);
    convert.data_out = out.data();
    convert.output_frames = static_cast<long>(out.size() / static_cast<size_t>(d.channels));
    convert.src_ratio = ratio;
    if (read > 0) {
        if (const int failed = src_simple(&convert, SRC_SINC_MEDIUM_QUALITY, d.channels)) {
            qCDebug(lcServerWave) << "cannot convert" << path << src_strerror(failed);
            return std::nullopt;
        }
    }
    d.frames = read > 0 ? convert.output_frames_gen : 0;
    d.samples.resize(static_cast<size_t>(d.frames) * static_cast<size_t>(d.channels));
    src_float_to_short_array(out.data(), d.samples.data(), static_cast<int>(d.samples.size()));
    return d;
}

}  // namespace

// The file's sound as the output's thread renders it. Each command travels on
// a sound stream, which lands it on the frame that is heard at its moment plus
// the start delay, following the device's real pace as the synthesiser's
// stream does.
struct ServerWavePlayer::Voice final : StreamSynth {
    static constexpr double kRate = SoundServerOutput::kSampleRate;

    Voice(Clock& clock, Decoded decoded, double latency)
        : clock(clock), wave(std::move(decoded)), stream(clock, kRate, latency) {}

    // On the commanding thread: plays from `fromFrame`, or halts (nullopt).
    void Post(std::optional<std::int64_t> fromFrame) {
        {
            std::lock_guard lock(mutex);
            starts.push_back(fromFrame);
        }
        stream.Post(clock.Now(), kCommand);
    }

    // On the output's thread.
    void Pull(int frames, float* l, float* r) {
        left = l;
        right = r;
        pullStart = stream.FramesRendered();
        renderedTo = pullStart;
        stream.Render(frames, *this);
    }

    void Apply(const StreamMessage&) override {
        std::optional<std::int64_t> from;
        {
            std::lock_guard lock(mutex);
            if (starts.empty()) {
                return;
            }
            from = starts.front();
            starts.pop_front();
        }
        playing = from.has_value() && *from < wave.frames;
        if (playing) {
            cursor = anchorCursor = *from;
            anchorTime = stream.FrameTime(renderedTo);
        }
    }

    void Render(int offset, int frames) override {
        renderedTo = pullStart + offset + frames;
        if (!playing) {
            return;
        }
        KeepToTheClock(pullStart + offset);
        const auto count = static_cast<int>(std::min<std::int64_t>(frames, wave.frames - cursor));
        const qint16* in = wave.samples.data() + cursor * wave.channels;
        float* l = left + offset;
        float* r = right + offset;
        constexpr float kScale = 1.0f / 32768.0f;
        for (int i = 0; i < count; ++i) {
            l[i] = in[i * wave.channels] * kScale;
            r[i] = in[i * wave.channels + wave.channels - 1] * kScale;
        }
        cursor += count;
        if (cursor >= wave.frames) {
            playing = false;
        }
    }

    // The file position belongs to a moment, as a note does: where the stream
    // reckons that frame `frame` is heard later than the sound has got to (the
    // server stalled, and what it should have played meanwhile is gone), skip
    // ahead to the moment. Where it reckons the frame earlier (its reckoning
    // settling, or a device faster than the clock), the sound goes on without
    // a jump and that becomes the moment.
    void KeepToTheClock(std::int64_t frame) {
        const double at = stream.FrameTime(frame);
        const double behind = anchorCursor + (at - anchorTime) * kRate - static_cast<double>(cursor);
        if (behind > kCatchUpSeconds * kRate) {
            cursor = std::min(wave.frames, static_cast<std::int64_t>(std::llround(cursor + behind)));
        } else if (behind < 0.0) {
            anchorTime = at - static_cast<double>(cursor - anchorCursor) / kRate;
        }
    }

    Clock& clock;
    const Decoded wave;
    SoundStream stream;

    std::mutex mutex;
    // Each posted command's start frame, or nullopt for a halt, in the order
    // the stream hands the commands back.
    std::deque<std::optional<std::int64_t>> starts;

    // The output's thread alone.
    float* left = nullptr;
    float* right = nullptr;
    std::int64_t pullStart = 0;
    std::int64_t renderedTo = 0;
    bool playing = false;
    std::int64_t cursor = 0;
    std::int64_t anchorCursor = 0;
    double anchorTime = 0.0;
};

ServerWavePlayer::ServerWavePlayer(Clock& clock) : clock_(clock), timeline_(clock) {}

ServerWavePlayer::~ServerWavePlayer() { ServerWavePlayer::Close(); }

bool ServerWavePlayer::Open() {
    Close();
    std::optional<Decoded> decoded = Decode(nextFile_, Voice::kRate);
    if (!decoded) {
        return false;
    }
    const auto lengthMs = static_cast<int>(std::llround(static_cast<double>(decoded->frames) * 1000.0 / Voice::kRate));
    QString why;
    output_ = SoundServerOutput::Get(kConnectTimeoutMs, &why);
    if (!output_) {
        qCDebug(lcServerWave) << "no sound for" << nextFile_ << why;
        return false;
    }
    voice_ = std::make_unique<Voice>(clock_, std::move(*decoded), startDelayMs_ / 1000.0);
    Voice* v = voice_.get();
    source_ = output_->Attach([v](int frames, float* left, float* right) { v->Pull(frames, left, right); });
    timeline_.Open(lengthMs);
    return true;
}

void ServerWavePlayer::Close() {
    if (output_) {
        output_->Detach(source_);
        output_.reset();
    }
    voice_.reset();
    timeline_.Close();
}

bool ServerWavePlayer::IsOpen() const { return output_ != nullptr; }

void ServerWavePlayer::Play(std::optional<int> fromMs) {
    if (!output_) {
        return;
    }
    const std::optional<int> from = timeline_.Play(fromMs);
    voice_->Post(from ? std::optional<std::int64_t>(std::llround(*from * Voice::kRate / 1000.0)) : std::nullopt);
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
    Halt();
    timeline_.Rewind();
}

}  // namespace nuvelo
