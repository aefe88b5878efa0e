#pragma once
// Recordings made in the tests: unsigned 8-bit mono sound written through the
// sound library, as the recorder writes it.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace nuvelo::test {

// A tone (or, at frequency 0, silence) of the melody.
struct Tone {
    double Frequency = 0;
    double Seconds = 0;
    double Amplitude = 60;
};

inline double NoteFrequency(double note, double reference = 440) {
    return reference * std::pow(2.0, (note - 69) / 12);
}

// The samples of a melody, 128 the zero line; each tone starts at phase 0.
inline QByteArray Samples(const std::vector<Tone>& tones, int rate = 11025) {
    QByteArray out;
    for (const Tone& tone : tones) {
        const int count = static_cast<int>(std::lround(tone.Seconds * rate));
        for (int i = 0; i < count; ++i) {
            const double v = tone.Frequency > 0
                                 ? tone.Amplitude * std::sin(2 * std::numbers::pi * tone.Frequency * i / rate)
                                 : 0;
            out.append(static_cast<char>(static_cast<unsigned char>(128 + std::lround(v))));
        }
    }
    return out;
}

inline SNDFILE* CreateWave(const QString& path, int rate, int channels, int subtype) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    return sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
}

// Writes the samples as an unsigned 8-bit mono WAVE file; false on failure.
inline bool WriteU8Wave(const QString& path, const QByteArray& samples, int rate = 11025) {
    SNDFILE* file = CreateWave(path, rate, 1, SF_FORMAT_PCM_U8);
    if (file == nullptr) {
        return false;
    }
    const sf_count_t written = sf_write_raw(file, samples.constData(), samples.size());
    return sf_close(file) == 0 && written == samples.size();
}

// A 16-bit stereo WAVE file of the samples (each 8-bit value scaled up).
inline bool WriteStereo16Wave(const QString& path, const QByteArray& samples, int rate = 11025) {
    SNDFILE* file = CreateWave(path, rate, 2, SF_FORMAT_PCM_16);
    if (file == nullptr) {
        return false;
    }
    std::vector<short> frames;
    for (char c : samples) {
        const short v = static_cast<short>((static_cast<unsigned char>(c) - 128) * 256);
        frames.push_back(v);
        frames.push_back(v);
    }
    const sf_count_t written = sf_writef_short(file, frames.data(), sf_count_t(samples.size()));
    return sf_close(file) == 0 && written == samples.size();
}

}  // namespace nuvelo::test
