// fuzz-sources: score/midi_file_reader.cpp platform/regular_file.cpp
// fuzz-seeds: fuzz/seeds/midi/*.mid
// Feeds arbitrary bytes to the MIDI file reader: the header, the track table,
// the scan pass and the convert pass of every track. An input that does not
// start with "MThd" is wrapped as the one track of a file whose division its
// first byte picks, so that most runs exercise the event walk itself.

#include "score/midi_file_reader.h"
#include "fuzz/image_buffer.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Above this many notes and rests, or bytes, the import is not run a second
// time with its log: a long gap at a small division makes two thousand rests,
// a long file thousands of events, and their lines differ only in their
// numbers.
constexpr size_t LoggedRecordLimit = 64;
constexpr qsizetype LoggedImageLimit = 512;
constexpr int MaxTracks = 64;

// Builds into `image`, whose memory serves input after input.
void WrapAsTrack(const uint8_t* data, size_t size, QByteArray& image) {
    fuzzing::StartImage(image);
    static const char* const divisions[] = {"\x01\xE0", "\x00\x00", "\xE7\x28", "\x00\x01", "\xE7\x00", "\x80\x00"};
    const int pick = size > 0 ? data[0] % 6 : 0;
    const char* events = reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0);
    const quint32 length = static_cast<quint32>(size > 0 ? size - 1 : 0);
    image.reserve(22 + static_cast<qsizetype>(length));
    image.append("MThd\x00\x00\x00\x06\x00\x00\x00\x01", 12);
    image.append(divisions[pick], 2);
    image.append("MTrk", 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        image.append(static_cast<char>((length >> shift) & 0xFF));
    image.append(events, static_cast<qsizetype>(length));
    fuzzing::EndImage(image);
}

// The whole import: the scan, then the convert pass of every track, checking
// that no note list outgrows what a score holds.
void Import(const QByteArray& image, nuvelo::MidiReaderState& state, const nuvelo::MidiImportLog& log) {
    // Kept with its track table, as the state is.
    static nuvelo::MidiFile file;
    nuvelo::ScanMidiImage(image, state, log, file);
    if (file.Ok()) {
        const int tracks = file.TrackCount < MaxTracks ? file.TrackCount : MaxTracks;
        for (int track = 1; track <= tracks; ++track) {
            nuvelo::ConvertMidiTrack(file, track, state, log);
            const nuvelo::MidiNoteList& list = state.TrackNoteLists.at(static_cast<size_t>(track));
            if (list.Records.size() > static_cast<size_t>(nuvelo::MidiNoteListCapacity))
                std::abort();
        }
    }
    // A walk asked to run past the image stays inside it.
    nuvelo::ParseMidiTrack(image, -7, image.size() + 100, 1, nuvelo::MidiPass::Convert, state, log, 1);
    file.Image = QByteArray();  // the input's bytes are not kept past the call
}

bool SameRecords(const std::vector<nuvelo::MidiNoteRecord>& a, const std::vector<nuvelo::MidiNoteRecord>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Key != b[i].Key || a[i].StartTick != b[i].StartTick || a[i].LengthTicks != b[i].LengthTicks)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool whole = size >= 4 && data[0] == 'M' && data[1] == 'T' && data[2] == 'h' && data[3] == 'd';
    static QByteArray wrapped;
    QByteArray image;
    if (whole) {
        image = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    } else {
        WrapAsTrack(data, size, wrapped);
        image = wrapped;
    }

    // One state for the whole run, as the program keeps one from import to
    // import: each input must start afresh from whatever the last one left.
    static nuvelo::MidiReaderState state;
    Import(image, state, nuvelo::MidiImportLog{});

    size_t records = 0;
    for (const nuvelo::MidiNoteList& list : state.TrackNoteLists)
        records += list.Records.size();
    if (records > LoggedRecordLimit || image.size() > LoggedImageLimit)
        return 0;

    // Again with every line formatted, into the byte sink as midi_log writes
    // it: the log must not change what is read. The track dialog's QString sink
    // only converts those same bytes.
    static std::vector<std::vector<nuvelo::MidiNoteRecord>> silent;
    silent.resize(state.TrackNoteLists.size());
    for (size_t i = 0; i < silent.size(); ++i)
        silent[i] = state.TrackNoteLists[i].Records;
    size_t logged = 0;
    nuvelo::MidiImportLog log;
    log.AddBytes = [&logged](std::string_view line) { logged += line.size(); };
    Import(image, state, log);
    if (logged == 0 || state.TrackNoteLists.size() != silent.size())
        std::abort();
    for (size_t i = 0; i < silent.size(); ++i) {
        if (!SameRecords(state.TrackNoteLists[i].Records, silent[i]))
            std::abort();
    }
    return 0;
}
