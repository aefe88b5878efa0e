#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QBuffer>
#include <QFile>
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

// Plays through the sound server; records from the microphone through Qt.
class QtWavePlayer final : public ServerWavePlayer {
public:
    explicit QtWavePlayer(Clock& clock) : ServerWavePlayer(clock) {}
    ~QtWavePlayer() override { StopRecording(); }

    void Close() override {
        StopRecording();
        recorded_.clear();
        ServerWavePlayer::Close();
    }

    void Stop() override {
        StopRecording();
        ServerWavePlayer::Stop();
    }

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
    void StopRecording() {
        if (source_) {
            source_->stop();
            source_.reset();
        }
        recordBuffer_.reset();
    }

    std::unique_ptr<QAudioSource> source_;
    std::unique_ptr<QBuffer> recordBuffer_;
    QByteArray recorded_;
    QAudioFormat recordFormat_;
};

}  // namespace

std::unique_ptr<WavePlayer> CreateQtWavePlayer(Clock& clock) { return std::make_unique<QtWavePlayer>(clock); }

}  // namespace nuvelo
