#pragma once
// Reading a rendered WAV file and measuring the pitch of a stretch of it, for
// the end-to-end sound checks.
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <vector>

namespace nuvelo::test {

inline std::vector<float> ReadMono(const QString& path, int* rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        return {};
    }
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> mono(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) {
            sum += frames[i * info.channels + c];
        }
        mono[i] = sum / info.channels;
    }
    *rate = info.samplerate;
    return mono;
}

// YIN (de Cheveigné and Kawahara, 2002): the cumulative-mean-normalised
// difference function, first dip under the threshold, refined by a parabola
// through the raw difference around it. Returns 0 when no period is found.
inline double YinFrequency(const float* x, int window, int minLag, int maxLag, int rate) {
    std::vector<double> d(static_cast<size_t>(maxLag) + 2, 0.0);
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        double sum = 0;
        for (int j = 0; j < window; ++j) {
            const double diff = x[j] - x[j + tau];
            sum += diff * diff;
        }
        d[tau] = sum;
    }
    std::vector<double> cmnd(d.size(), 1.0);
    double running = 0;
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        running += d[tau];
        cmnd[tau] = running > 0 ? d[tau] * tau / running : 1.0;
    }
    int best = -1;
    for (int tau = minLag; tau <= maxLag; ++tau) {
        if (cmnd[tau] < 0.1) {
            while (tau + 1 <= maxLag && cmnd[tau + 1] < cmnd[tau]) {
                ++tau;
            }
            best = tau;
            break;
        }
    }
    if (best < 0) {
        best = static_cast<int>(std::min_element(cmnd.begin() + minLag, cmnd.begin() + maxLag + 1) - cmnd.begin());
    }
    const double a = d[best - 1], b = d[best], c = d[best + 1];
    const double denominator = a - 2 * b + c;
    const double shift = denominator > 0 ? 0.5 * (a - c) / denominator : 0.0;
    return rate / (best + shift);
}

// The median pitch over the middle 60 % of [start, end) seconds, searched
// within three semitones of the expected pitch so that an octave error cannot
// pass for a tuning error.
inline double MeasuredFrequency(const std::vector<float>& audio, int rate, double start, double end, double expected) {
    constexpr int kWindow = 2048;
    const double span = std::pow(2.0, 3.0 / 12.0);
    const int minLag = std::max(2, static_cast<int>(rate / (expected * span)));
    const int maxLag = static_cast<int>(rate / (expected / span)) + 1;
    const double length = end - start;
    const auto first = static_cast<size_t>((start + 0.2 * length) * rate);
    const auto last = static_cast<size_t>((start + 0.8 * length) * rate);
    std::vector<double> estimates;
    for (size_t at = first; at + kWindow + maxLag + 2 <= last && at + kWindow + maxLag + 2 <= audio.size();
         at += kWindow / 2) {
        const double f = YinFrequency(audio.data() + at, kWindow, minLag, maxLag, rate);
        if (f > 0) {
            estimates.push_back(f);
        }
    }
    if (estimates.empty()) {
        return 0;
    }
    std::nth_element(estimates.begin(), estimates.begin() + estimates.size() / 2, estimates.end());
    return estimates[estimates.size() / 2];
}

}  // namespace nuvelo::test
