/*
 * Pure rules the transcription window applies: the tempo at the cursor, bend values for a
 * reference pitch, the duration quantum of an option, and the recording length and interval.
 */
#include "transcribe/window_settings.h"

#include <algorithm>
#include <cmath>

namespace nuvelo {

std::optional<double> TempoAtCursor(const ScoreLineArray& lines, int cursorIndex, double fileTempo) {
    if (cursorIndex <= 0) {
        return std::nullopt;
    }
    double tempo = fileTempo;
    const int last = std::min(cursorIndex, ScoreLineArray::Size - 1);
    for (int i = 2; i <= last; ++i) {
        const QByteArray& line = lines[i];
        if (line.left(5).toUpper() == "TEMPO") {
            tempo = ReadLenientNumber(QByteArrayView(line.mid(5, 4)));
        }
    }
    if (tempo < 10) {
        return WindowTempoMin;
    }
    return std::clamp<double>(tempo, WindowTempoMin, WindowTempoMax);
}

std::optional<std::array<int, 3>> ReferenceBends(int v) {
    const double r = v / 440.0;
    if (!(r > 0.923 && r < 1.0595)) {
        return std::nullopt;
    }
    // Example: 440 Hz gives r = 1, so b = 64 and the bends are 48, 64 and 80.
    const double b = 64 + std::floor(1000 * std::log10(r)) / 0.75;
    return std::array<int, 3>{RoundHalfEven(b - 16), RoundHalfEven(b), RoundHalfEven(b + 16)};
}

int QuantumOfOption(int index) {
    constexpr int kQuantum[] = {1, 2, 4, 8, 1};
    return index >= 0 && index <= UnquantisedOption ? kQuantum[index] : 1;
}

int RecordingSampleTime(const QString& bars, double shownTempo, int measureLength) {
    constexpr int kMin = 5;
    constexpr int kMax = 7000;
    const int measure = measureLength == 0 ? 16 : measureLength;
    // Example: 4 bars at tempo 120 with measure 8 give 33.333 × 0.5 × 4 × 1 = 66.666, rounded to
    // 67. A zero tempo with zero bars makes x NaN, which becomes 5.
    const double x = 33.333 * (60 / shownTempo) * ReadLenientNumber(QStringView(bars)) * (measure / 8.0);
    if (std::isnan(x) || x < kMin) {
        return kMin;
    }
    return x < kMax ? RoundHalfEven(x) : kMax;
}

int RecordingIntervalMs(int sampleTime) {
    constexpr int kMaxInterval = 65530;
    // Example: 2000 gives 60000, while 3000 would give 90000 and is capped at 65530.
    return std::min(sampleTime * 30, kMaxInterval);
}

}  // namespace nuvelo
