// fuzz-sources: score/midi_import.cpp score/midi_file_reader.cpp score/undo_file.cpp platform/paths.cpp platform/regular_file.cpp platform/file_commit.cpp platform/regular_write.cpp
// fuzz-check-sources: score/score_file.cpp score/score_document.cpp score/legacy_text.cpp platform/cp1256.cpp score/line_kinds.cpp score/line_text.cpp
// fuzz-seeds: fuzz/seeds/import/*
// Converts every track of arbitrary MIDI bytes into a score and checks that
// the written file loads back with the document's own line count and that
// every note line keeps its one-digit columns. The first byte picks the
// octave transpose; the rest is the file (wrapped as one track when it does
// not start with "MThd").

#include "score/midi_import.h"
#include "score/score_file.h"
#include "fuzz/image_buffer.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The input as a file image (wrapped as one track unless it starts with
// "MThd"), in a buffer kept from input to input.
const QByteArray& FileImage(QByteArrayView rest)
{
    static QByteArray image;
    fuzzing::StartImage(image);
    if (!rest.startsWith("MThd")) {
        image.reserve(22 + rest.size());
        image.append("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0MTrk", 18);
        const quint32 length = static_cast<quint32>(rest.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            image.append(static_cast<char>((length >> shift) & 0xFF));
    }
    image.append(rest);
    fuzzing::EndImage(image);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int transpose = static_cast<int>(data[0] % 25) - 12;
    const QByteArrayView rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const QByteArray& image = FileImage(rest);

    // One state for the whole run, as the program keeps one from import to
    // import: each input must start afresh from whatever the last one left.
    static nuvelo::MidiReaderState state;
    // The loader's table too, as a loader opening one file after another
    // keeps it: each load must read as a fresh one.
    static nuvelo::ScoreLoad load;
    // And the conversion, written over track after track.
    static nuvelo::ConvertedTrack converted;
    const nuvelo::MidiImportLog log;
    // Kept with its track table, as the state is; it lets go of the image
    // before the next input reuses the buffer.
    static nuvelo::MidiFile file;
    nuvelo::ScanMidiImage(image, state, log, file);
    struct ReleaseImage {
        ~ReleaseImage() { file.Image = QByteArray(); }
    } release;
    if (!file.Ok())
        return 0;
    const int tracks = file.TrackCount < 16 ? file.TrackCount : 16;
    for (int track = 1; track <= tracks; ++track) {
        nuvelo::ConvertMidiTrack(file, track, state, log);
        nuvelo::ConvertTrackToScore(state, track, transpose, converted);
        const int count = static_cast<int>(converted.DocumentLines.size());
        if (count > nuvelo::ScoreLineCapacity)
            std::abort();
        for (int i = nuvelo::ImportHeaderLines; i < count; ++i) {
            if (converted.DocumentLines[static_cast<size_t>(i)].size() != 11)
                std::abort();
        }
        nuvelo::ParseScoreFile(converted.FileBytes, load);
        if (!load.Ok() || load.Document.ScoreLineCount != count)
            std::abort();
    }
    return 0;
}
