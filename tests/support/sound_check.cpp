/*
 * Reads rendered WAV files through libsndfile as mono floats and measures pitch in two ways: a
 * windowed spectral search near an expected frequency, and a count of mean crossings for any
 * steady tone. It also converts between keys, frequencies and cents, writes WAV files, and
 * forwards MIDI messages to two ports. The measuring functions take the samples and the rate that
 * ReadMono returns, and WriteSilentWav writes through CreateWav.
 */
#include "support/sound_check.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <complex>
#include <sndfile.h>

namespace nuvelo::test {

const std::vector<TestSoundfont>& TestSoundfonts() {
    // A function-local static, built on the first call, so the returned reference stays valid for
    // the rest of the program.
    static const std::vector<TestSoundfont> fonts = {
        {"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2", "timgm6mb-soundfont"},
        {"FluidR3_GM", "/usr/share/sounds/sf2/FluidR3_GM.sf2", "fluid-soundfont-gm"},
    };
    return fonts;
}

std::vector<float> ReadMono(const QString& path, int* rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    // On failure *rate is left untouched, so callers set it before the call.
    if (!file) {
        return {};
    }
    // Holds every interleaved sample, frames times channels floats.
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    // Sized by the frames actually read, which may be fewer than info.frames. Each value is the
    // average over the channels: stereo 0.2 and 0.4 gives 0.3.
    std::vector<float> mono(static_cast<std::size_t>(read));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) {
            sum += frames[i * static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(c)];
        }
        mono[i] = sum / static_cast<float>(info.channels);
    }
    *rate = info.samplerate;
    return mono;
}

namespace {

// |X(f)| of the windowed stretch, by a direct sum with a rotating phasor.
double Magnitude(const std::vector<double>& x, int rate, double f) {
    // Each sample turns the phasor by -2πf/rate, so the sum is the transform at f without a cos
    // and sin per sample.
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * f / rate);
    std::complex<double> phasor = 1.0;
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        sum += x[n] * phasor;
        phasor *= step;
        if ((n & 1023) == 1023) {
            phasor /= std::abs(phasor);  // keeps rounding from drifting the phasor's length
        }
    }
    return std::abs(sum);
}

}  // namespace

double MeasuredFrequency(const std::vector<float>& audio, int rate, double start, double end, double expected) {
    const double length = end - start;
    // Keeps 20 % to 80 % of the stretch, clamped to the audio: start 1 s, end 2 s at rate 1000
    // gives samples 1200 to 1800.
    const auto first = static_cast<std::size_t>(std::max(0.0, (start + 0.2 * length) * rate));
    const auto last = std::min(audio.size(), static_cast<std::size_t>((start + 0.8 * length) * rate));
    // Returns 0 when the stretch holds 16 or fewer samples, or when there is no positive expected
    // frequency.
    if (last <= first + 16 || expected <= 0) {
        return 0;
    }
    std::vector<double> x(last - first);
    for (std::size_t n = 0; n < x.size(); ++n) {
        // The Hann taper falls to zero at both ends, which cuts leakage from the sound outside the
        // stretch.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(n) / static_cast<double>(x.size() - 1));
        x[n] = audio[first + n] * hann;
    }
    const auto levelAt = [&](double cents) {
        // The 1e-12 keeps the log finite when a magnitude is exactly zero.
        return std::log(Magnitude(x, rate, expected * std::pow(2.0, cents / 1200.0)) + 1e-12);
    };
    // Five-cent steps over ±3 semitones, one-cent steps around the highest,
    // then a parabola through the log magnitudes around the highest of those.
    double coarse = -300;
    double coarseLevel = levelAt(coarse);
    for (double c = -295; c <= 300; c += 5) {
        const double l = levelAt(c);
        if (l > coarseLevel) {
            coarse = c;
            coarseLevel = l;
        }
    }
    std::vector<double> level;
    // Thirteen one-cent points, with index 6 at the coarse peak itself.
    for (int c = -6; c <= 6; ++c) {
        level.push_back(levelAt(coarse + c));
    }
    const int best = static_cast<int>(std::max_element(level.begin(), level.end()) - level.begin());
    double shift = 0.0;
    // The parabola is fitted only around an interior peak. With a=1, b=2, c=1.5 the denominator is
    // -2.5, and the shift is 0.5·(-0.5)/(-2.5) = 0.1 cent.
    if (best > 0 && best + 1 < static_cast<int>(level.size())) {
        const double a = level[static_cast<std::size_t>(best - 1)];
        const double b = level[static_cast<std::size_t>(best)];
        const double c = level[static_cast<std::size_t>(best + 1)];
        const double denominator = a - 2 * b + c;
        shift = denominator < 0 ? 0.5 * (a - c) / denominator : 0.0;
    }
    // Total offset in cents is the coarse step, plus the fine index less 6, plus the parabola's
    // shift.
    return expected * std::pow(2.0, (coarse + best - 6 + shift) / 1200.0);
}

double ToneFrequency(const std::vector<float>& audio, int rate) {
    const std::size_t first = audio.size() / 5;
    const std::size_t last = audio.size() * 4 / 5;
    if (last <= first || rate <= 0) {
        return 0;
    }
    // Subtracting the mean removes any DC offset before crossings are counted.
    double mean = 0;
    for (std::size_t i = first; i < last; ++i) {
        mean += audio[i];
    }
    mean /= static_cast<double>(last - first);
    // A little hysteresis, so that noise or 8-bit steps at the crossing do
    // not count twice.
    std::vector<std::size_t> ups;
    bool below = false;
    for (std::size_t i = first; i < last; ++i) {
        const double v = audio[i] - mean;
        if (v < -0.05) {
            below = true;
        } else if (below && v > 0.05) {
            ups.push_back(i);
            below = false;
        }
    }
    if (ups.size() < 2) {
        return 0;
    }
    // The count less one gives the whole periods between the first and last crossing. For example,
    // 11 crossings spanning 1000 samples at 11025 Hz give 10·11025/1000 = 110.25 Hz.
    return static_cast<double>(ups.size() - 1) * rate / static_cast<double>(ups.back() - ups.front());
}

// Key 69 is 440 Hz, and each 12 semitones double it, so key 81 gives 880 Hz.
double KeyFrequency(int key, double semitones) { return 440.0 * std::pow(2.0, (key - 69 + semitones) / 12.0); }

double Cents(double frequency, double reference) { return 1200.0 * std::log2(frequency / reference); }

float PeakBetween(const std::vector<float>& audio, int rate, double first, double last) {
    const auto from = std::min(audio.size(), static_cast<std::size_t>(std::max(0.0, first) * rate));
    // Without a later end, the scan runs to the end of the audio. Both bounds are clamped to the
    // audio's size.
    const auto to = last > first ? std::min(audio.size(), static_cast<std::size_t>(last * rate)) : audio.size();
    float peak = 0;
    for (std::size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::abs(audio[i]));
    }
    return peak;
}

SNDFILE* CreateWav(const QString& path, int rate, int channels, int subtype) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    return sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
}

bool WriteSilentWav(const QString& path, double seconds) {
    constexpr int kRate = 8000;
    SNDFILE* file = CreateWav(path, kRate, 1, SF_FORMAT_PCM_16);
    if (!file) {
        return false;
    }
    // Truncates seconds times 8000 to whole samples, so 0.3 s gives 2400.
    const std::vector<short> silence(static_cast<std::size_t>(seconds * kRate), 0);
    const auto count = static_cast<sf_count_t>(silence.size());
    const bool written = sf_write_short(file, silence.data(), count) == count;
    // The file is closed even after a short write, and either failure returns false.
    return sf_close(file) == 0 && written;
}

bool TeeMidiOut::Open() {
    // Both ports are acted on before the results are combined, so a failure of the first never
    // skips the second.
    const bool a = first_.Open();
    const bool b = second_.Open();
    return a && b;
}

bool TeeMidiOut::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const bool a = first_.Send(status, data1, data2);
    const bool b = second_.Send(status, data1, data2);
    return a && b;
}

bool TeeMidiOut::SendAt(double idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const bool a = first_.SendAt(idealTime, status, data1, data2);
    const bool b = second_.SendAt(idealTime, status, data1, data2);
    return a && b;
}

bool TeeMidiOut::Close() {
    const bool a = first_.Close();
    const bool b = second_.Close();
    return a && b;
}

}  // namespace nuvelo::test
