// The seven note samples in AppFolder sound the seven steps of the scale from
// middle C upward.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/paths.h"

namespace {

struct Wave {
    int sampleRate = 0;
    std::vector<float> mono;
};

std::optional<Wave> ReadWave(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (file == nullptr) {
        return std::nullopt;
    }
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    Wave wave;
    wave.sampleRate = info.samplerate;
    for (sf_count_t i = 0; i < read; ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) {
            sum += frames[static_cast<std::size_t>(i * info.channels + c)];
        }
        wave.mono.push_back(sum / float(info.channels));
    }
    return wave;
}

// The fundamental of one window by the YIN method (de Cheveigné and Kawahara,
// 2002): the first dip of the cumulative mean normalised difference function
// below a threshold, refined by a parabola through its neighbours.
std::optional<double> Fundamental(const std::vector<float>& x, std::size_t start, int sampleRate) {
    const int window = 2048;
    const int minLag = sampleRate / 1200;
    const int maxLag = sampleRate / 60;
    if (start + window + maxLag + 1 > x.size()) {
        return std::nullopt;
    }
    std::vector<double> d(maxLag + 2, 0.0);
    for (int lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (int j = 0; j < window; ++j) {
            const double diff = x[start + j] - x[start + j + lag];
            sum += diff * diff;
        }
        d[lag] = sum;
    }
    std::vector<double> normalised(maxLag + 2, 1.0);
    double running = 0;
    for (int lag = 1; lag <= maxLag + 1; ++lag) {
        running += d[lag];
        normalised[lag] = running > 0 ? d[lag] * lag / running : 1.0;
    }
    for (int lag = minLag; lag <= maxLag; ++lag) {
        if (normalised[lag] < 0.15) {
            while (lag < maxLag && normalised[lag + 1] < normalised[lag]) {
                ++lag;
            }
            const double a = normalised[lag - 1], b = normalised[lag], c = normalised[lag + 1];
            const double denominator = a - 2 * b + c;
            const double shift = denominator != 0 ? 0.5 * (a - c) / denominator : 0.0;
            return sampleRate / (lag + shift);
        }
    }
    return std::nullopt;
}

double Cents(double frequency, double reference) { return 1200.0 * std::log2(frequency / reference); }

TEST(NoteSamplesTest, EachSampleSoundsItsStepFromMiddleCUpward) {
    struct Case {
        const char* file;
        int key;
    };
    const Case cases[] = {{"Do.Wav", 60}, {"Re.Wav", 62}, {"Mi.Wav", 64}, {"Fa.Wav", 65},
                          {"Sol.Wav", 67}, {"La.Wav", 69}, {"Si.Wav", 71}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto wave = ReadWave(nuvelo::AppFile(c.file));
        ASSERT_TRUE(wave.has_value()) << nuvelo::AppFile(c.file).toStdString();
        ASSERT_GT(wave->sampleRate, 0);
        const double seconds = double(wave->mono.size()) / wave->sampleRate;
        EXPECT_GT(seconds, 0.5);
        EXPECT_LT(seconds, 3.0);

        const double expected = 440.0 * std::pow(2.0, (c.key - 69) / 12.0);
        // Several windows in the held part of the note, after the attack.
        for (double t = 0.15; t <= 0.6; t += 0.15) {
            const auto f = Fundamental(wave->mono, std::size_t(t * wave->sampleRate), wave->sampleRate);
            ASSERT_TRUE(f.has_value()) << "no pitch at " << t << " s";
            EXPECT_NEAR(Cents(*f, expected), 0.0, 25.0) << *f << " Hz at " << t << " s, want " << expected;
        }
    }
}

}  // namespace
