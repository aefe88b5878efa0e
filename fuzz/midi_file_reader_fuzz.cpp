// fuzz-sources: score/midi_file_reader.cpp platform/regular_file.cpp
// Feeds arbitrary bytes to the MIDI file reader: the header, the track table,
// the scan pass and the convert pass of every track. An input that does not
// start with "MThd" is wrapped as the one track of a file whose division its
// first byte picks, so that most runs exercise the event walk itself.

#include "score/midi_file_reader.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray WrapAsTrack(const uint8_t* data, size_t size)
{
    static const char* const divisions[] = {"\x01\xE0", "\x00\x00", "\xE7\x28", "\x00\x01", "\xE7\x00", "\x80\x00"};
    const int pick = size > 0 ? data[0] % 6 : 0;
    const QByteArray events(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                            static_cast<qsizetype>(size > 0 ? size - 1 : 0));
    QByteArray image("MThd\x00\x00\x00\x06\x00\x00\x00\x01", 12);
    image.append(divisions[pick], 2);
    image.append("MTrk", 4);
    const quint32 length = static_cast<quint32>(events.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        image.append(static_cast<char>((length >> shift) & 0xFF));
    return image + events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool whole = size >= 4 && data[0] == 'M' && data[1] == 'T' && data[2] == 'h' && data[3] == 'd';
    const QByteArray image =
        whole ? QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) : WrapAsTrack(data, size);

    // Every line is formatted, into the byte sink as midi_log writes it; the
    // track dialog's QString sink only converts those same bytes, at the cost
    // of an allocation a line.
    // One state for the whole run, as the program keeps one from import to
    // import: each input must start afresh from whatever the last one left.
    static nuvelo::MidiReaderState state;
    size_t logged = 0;
    nuvelo::MidiImportLog log;
    log.AddBytes = [&logged](std::string_view line) { logged += line.size(); };

    const nuvelo::MidiFile file = nuvelo::ScanMidiImage(image, state, log);
    if (!file.Ok())
        return 0;
    const int tracks = file.TrackCount < 64 ? file.TrackCount : 64;
    for (int track = 1; track <= tracks; ++track) {
        nuvelo::ConvertMidiTrack(file, track, state, log);
        const nuvelo::MidiNoteList& list = state.TrackNoteLists.at(static_cast<size_t>(track));
        if (list.Records.size() > static_cast<size_t>(nuvelo::MidiNoteListCapacity))
            std::abort();
    }
    // A walk asked to run past the image stays inside it.
    nuvelo::ParseMidiTrack(image, -7, image.size() + 100, 1, nuvelo::MidiPass::Convert, state, log, 1);
    return 0;
}
