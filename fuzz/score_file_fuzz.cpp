// fuzz-sources: score/score_file.cpp score/score_document.cpp score/legacy_text.cpp platform/cp1256.cpp platform/regular_file.cpp platform/file_commit.cpp platform/regular_write.cpp score/line_kinds.cpp score/line_text.cpp
// fuzz-seeds: tests/fixtures/*.zel tests/fixtures/transcription/*.zel
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "score/score_file.h"

// Parses any bytes as a score file. A score that loads must save and load
// again to the same bytes: the writer's output is a fixed point of the pair.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept from input to input, as a loader that opens one file after another
    // would: each parse must read as a fresh one whatever the last one left.
    static nuvelo::ScoreLoad load;
    static nuvelo::ScoreLoad again;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    nuvelo::ParseScoreFile(bytes, load);
    if (!load.Ok()) {
        return 0;
    }
    if (load.Document.ScoreLineCount < 0 || load.Document.ScoreLineCount > nuvelo::ScoreLineCapacity) {
        std::abort();
    }
    // The written files in buffers kept from input to input too; the input
    // itself stays in a buffer of its own size, so reading past it is caught.
    static QByteArray saved;
    static QByteArray savedAgain;
    nuvelo::SerializeScore(load.Document, saved);
    nuvelo::ParseScoreFile(saved, again);
    if (!again.Ok()) {
        std::abort();
    }
    nuvelo::SerializeScore(again.Document, savedAgain);
    if (savedAgain != saved) {
        std::abort();
    }
    (void)nuvelo::ReadHeaderTempo(load.Document);
    return 0;
}
