/*
 * Turns the cycles-per-span combo text into a count; for example, "12" gives 9 and "0" gives 1.
 */
#include "transcribe/transcription_settings.h"

#include <algorithm>

#include "score/score_document.h"

namespace nuvelo {

int CyclesPerSpan(const QString& combo1to9) {
    return std::clamp(RoundHalfEven(ReadLenientNumber(combo1to9)), 1, 9);
}

}  // namespace nuvelo
