#pragma once
#include <QString>

namespace nuvelo {

// Why a wave file could not be made usable for the analysis.
enum class AnalysisCopyResult {
    Copied,
    Unreadable,     // not a sound file the reader knows, or missing
    RateTooHigh,    // its sample rate does not fit the 16-bit byte rate
    WriteFailed,
};

// Writes `target` as an unsigned 8-bit mono copy of any sound file the sound
// library reads, at the same sample rate (at most 65535 Hz), its channels
// averaged: the form the analysis reads.
AnalysisCopyResult WriteAnalysisCopy(const QString& source, const QString& target);

}  // namespace nuvelo
