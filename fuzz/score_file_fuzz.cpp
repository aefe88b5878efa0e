// fuzz-sources: score/score_file.cpp score/score_document.cpp score/legacy_text.cpp platform/cp1256.cpp platform/regular_file.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "score/score_file.h"

// Parses any bytes as a score file. A score that loads must save and load
// again to the same bytes: the writer's output is a fixed point of the pair.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const nuvelo::ScoreLoad load = nuvelo::ParseScoreFile(bytes);
    if (!load.Ok()) {
        return 0;
    }
    if (load.Document.ScoreLineCount < 0 || load.Document.ScoreLineCount > nuvelo::ScoreLineCapacity) {
        std::abort();
    }
    const QByteArray saved = nuvelo::SerializeScore(load.Document);
    const nuvelo::ScoreLoad again = nuvelo::ParseScoreFile(saved);
    if (!again.Ok() || nuvelo::SerializeScore(again.Document) != saved) {
        std::abort();
    }
    (void)nuvelo::ReadHeaderTempo(load.Document);
    return 0;
}
