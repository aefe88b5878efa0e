#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <sndfile.h>
#include <vector>

#include "platform/file_commit.h"
#include "platform/pulse_default_source.h"
#include "platform/wave_player.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcWave, "nuvelo.wave", QtWarningMsg)

// The analysis of a recording reads unsigned 8-bit mono samples; 11025 Hz is
// the rate it was tuned on.
constexpr int kRecordRate = 11025;

// Hands the decoded samples to the sink from a chosen frame on.
class PcmReader final : public QIODevice {
public:
    void SetData(std::vector<qint16> samples, int channels) {
        samples_ = std::move(samples);
        channels_ = channels;
        offset_ = 0;
    }
    void Clear() { SetData({}, 1); }
    void SeekFrame(qint64 frame) {
        offset_ = std::clamp<qint64>(frame * channels_ * 2, 0, static_cast<qint64>(samples_.size()) * 2);
        silentBytes_ = 0;
    }
    // Silence handed out before the samples.
    void LeadIn(qint64 frames) { silentBytes_ = std::max<qint64>(0, frames) * channels_ * 2; }
    qint64 bytesAvailable() const override {
        return silentBytes_ + static_cast<qint64>(samples_.size()) * 2 - offset_;
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (silentBytes_ > 0) {
            // Whole frames only: the sink may ask for any byte count.
            const qint64 frameBytes = channels_ * 2;
            const qint64 count = std::min(silentBytes_, maxSize / frameBytes * frameBytes);
            if (count > 0) {
                std::memset(data, 0, static_cast<size_t>(count));
                silentBytes_ -= count;
                return count;
            }
        }
        const qint64 total = static_cast<qint64>(samples_.size()) * 2;
        const qint64 count = std::min(maxSize, total - offset_);
        if (count <= 0) {
            return 0;
        }
        std::memcpy(data, reinterpret_cast<const char*>(samples_.data()) + offset_, static_cast<size_t>(count));
        offset_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::vector<qint16> samples_;
    int channels_ = 1;
    qint64 offset_ = 0;
    qint64 silentBytes_ = 0;
};

// One recorded sample as a float in -1..1, whatever format the device gave.
float SampleAt(const char* p, QAudioFormat::SampleFormat format) {
    switch (format) {
    case QAudioFormat::UInt8:
        return (static_cast<unsigned char>(*p) - 128) / 128.0f;
    case QAudioFormat::Int16: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return v / 32768.0f;
    }
    case QAudioFormat::Int32: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<float>(v / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        return 0.0f;
    }
}

// The microphone the desktop has chosen. Qt 6.4 with a PulseAudio server marks
// none of its inputs as the default and hands out the first listed one, so the
// server is asked which source it records from by default; Qt names each input
// by its source name. Asked at each take, so a change of the default between
// takes is followed. Where no server answers or the server's choice is not
// among the inputs (a monitor of an output, say), the toolkit's default.
QAudioDevice ChosenAudioInput() {
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (inputs.isEmpty()) {
        return {};
    }
    const QByteArray chosen = PulseDefaultSourceName();
    if (!chosen.isEmpty()) {
        for (const QAudioDevice& input : inputs) {
            if (input.id() == chosen) {
                return input;
            }
        }
        qCDebug(lcWave) << "the sound server's default source" << chosen << "is no input";
    }
    return QMediaDevices::defaultAudioInput();
}

class QtWavePlayer final : public WavePlayer {
public:
    QtWavePlayer() { reader_.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    ~QtWavePlayer() override {
        Close();
    }

    void SetFile(const QString& path) override { nextFile_ = path; }

    bool Open() override {
        Close();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            qCDebug(lcWave) << "no audio output device";
            return false;
        }
        SF_INFO info{};
        SNDFILE* file = sf_open(QFile::encodeName(nextFile_).constData(), SFM_READ, &info);
        if (!file) {
            return false;
        }
        std::vector<qint16> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        if (info.samplerate <= 0 || info.channels <= 0 || info.channels > 2) {
            return false;
        }
        samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
        QAudioFormat format;
        format.setSampleRate(info.samplerate);
        format.setChannelCount(info.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            qCDebug(lcWave) << "output device refuses" << format;
            return false;
        }
        rate_ = info.samplerate;
        frames_ = read;
        reader_.SetData(std::move(samples), info.channels);
        sink_ = std::make_unique<QAudioSink>(device, format);
        basePositionMs_ = 0;
        return true;
    }

    void Close() override {
        StopRecording();
        recorded_.clear();
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
        reader_.Clear();
        basePositionMs_ = 0;
        frames_ = 0;
    }

    bool IsOpen() const override { return sink_ != nullptr; }

    void Play(std::optional<int> fromMs) override {
        if (!sink_) {
            return;
        }
        if (!fromMs && sink_->state() == QAudio::SuspendedState && startDelayMs_ == 0) {
            sink_->resume();
            return;
        }
        if (!fromMs && sink_->state() == QAudio::ActiveState) {
            return;
        }
        const int from = fromMs ? std::clamp(*fromMs, 0, LengthMs()) : PositionMs();
        sink_->stop();
        basePositionMs_ = from;
        if (from >= LengthMs()) {
            return;
        }
        reader_.SeekFrame(static_cast<qint64>(from) * rate_ / 1000);
        reader_.LeadIn(static_cast<qint64>(startDelayMs_) * rate_ / 1000);
        leadInMs_ = startDelayMs_;
        sink_->start(&reader_);
    }

    void Pause() override {
        if (sink_ && sink_->state() == QAudio::ActiveState) {
            sink_->suspend();
        }
    }

    void Stop() override {
        StopRecording();
        Halt();
    }

    void Rewind() override {
        Halt();
        basePositionMs_ = 0;
    }

    bool IsPlaying() const override { return sink_ && sink_->state() == QAudio::ActiveState; }

    int PositionMs() const override {
        if (!sink_) {
            return 0;
        }
        if (sink_->state() == QAudio::StoppedState) {
            return basePositionMs_;
        }
        // The audio the sink has consumed since this run started, after its lead-in.
        const qint64 played = basePositionMs_ + std::max<qint64>(0, sink_->processedUSecs() / 1000 - leadInMs_);
        return static_cast<int>(std::min<qint64>(played, LengthMs()));
    }

    int LengthMs() const override { return rate_ > 0 ? static_cast<int>(frames_ * 1000 / rate_) : 0; }

    bool CanRecord() const override { return !QMediaDevices::defaultAudioInput().isNull(); }

    bool Record() override {
        StopRecording();
        const QAudioDevice device = ChosenAudioInput();
        if (device.isNull()) {
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(kRecordRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::UInt8);
        if (!device.isFormatSupported(format)) {
            // Take what the device offers; Save converts to 8-bit mono at its rate.
            format = device.preferredFormat();
        }
        recordFormat_ = format;
        recorded_.clear();
        recordBuffer_ = std::make_unique<QBuffer>(&recorded_);
        recordBuffer_->open(QIODevice::WriteOnly);
        source_ = std::make_unique<QAudioSource>(device, format);
        source_->start(recordBuffer_.get());
        if (source_->error() != QAudio::NoError) {
            StopRecording();
            recorded_.clear();
            return false;
        }
        return true;
    }

    bool Save(const QString& path) override {
        StopRecording();
        const int bytesPerSample = recordFormat_.bytesPerSample();
        const int channels = recordFormat_.channelCount();
        if (recorded_.isEmpty() || bytesPerSample <= 0 || channels <= 0) {
            return false;
        }
        const qsizetype frameBytes = static_cast<qsizetype>(bytesPerSample) * channels;
        const qsizetype frames = recorded_.size() / frameBytes;
        std::vector<float> mono(static_cast<size_t>(frames));
        for (qsizetype f = 0; f < frames; ++f) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) {
                sum += SampleAt(recorded_.constData() + f * frameBytes + c * bytesPerSample,
                                recordFormat_.sampleFormat());
            }
            mono[static_cast<size_t>(f)] = sum / channels;
        }
        SF_INFO info{};
        info.samplerate = recordFormat_.sampleRate();
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
        // The recording replaces the file only once it is whole.
        FileCommit commit(path);
        SNDFILE* file = commit.Ok() ? sf_open_fd(commit.Handle(), SFM_WRITE, &info, SF_FALSE) : nullptr;
        if (!file) {
            return false;
        }
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        const bool ok = sf_writef_float(file, mono.data(), frames) == frames && sf_error(file) == SF_ERR_NO_ERROR;
        return sf_close(file) == 0 && ok && commit.Commit();
    }

private:
    void Halt() {
        if (!sink_) {
            return;
        }
        const int position = PositionMs();
        sink_->stop();
        basePositionMs_ = position;
    }

    void StopRecording() {
        if (source_) {
            source_->stop();
            source_.reset();
        }
        recordBuffer_.reset();
    }

    QString nextFile_;
    PcmReader reader_;
    std::unique_ptr<QAudioSink> sink_;
    int rate_ = 0;
    qint64 frames_ = 0;
    int basePositionMs_ = 0;
    // The silence the current run started with.
    qint64 leadInMs_ = 0;

    std::unique_ptr<QAudioSource> source_;
    std::unique_ptr<QBuffer> recordBuffer_;
    QByteArray recorded_;
    QAudioFormat recordFormat_;
};

}  // namespace

std::unique_ptr<WavePlayer> CreateQtWavePlayer() { return std::make_unique<QtWavePlayer>(); }

}  // namespace nuvelo
