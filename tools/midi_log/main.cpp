// Prints the MIDI import log of a file: the header lines, then the convert pass
// of every track (or of the one track given), one line per event.
//
//   midi_log FILE [TRACK]
//
// Numbers use the C locale and text events are written as their own bytes, so
// the output lines up with other tools' dumps of the same file.

#include "score/midi_file_reader.h"

#include <QLocale>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [TRACK]\n", argv[0]);
        return 2;
    }
    QLocale::setDefault(QLocale::c());
    // A large buffer: a long file logs tens of thousands of lines. Static and
    // without a destructor, as stdout is flushed after main returns.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    nuvelo::MidiImportLog log;
    log.AddBytes = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    };

    nuvelo::MidiReaderState state;
    const nuvelo::MidiFile file = nuvelo::ScanMidiFile(QString::fromLocal8Bit(argv[1]), state, log);
    if (!file.Ok())
        return 1;

    int first = 1;
    int last = file.TrackCount;
    if (argc == 3) {
        first = last = std::atoi(argv[2]);
        if (first < 1 || first > file.TrackCount) {
            std::fprintf(stderr, "no track %s (the file has %d)\n", argv[2], file.TrackCount);
            return 2;
        }
    }
    for (int track = first; track <= last; ++track)
        nuvelo::ConvertMidiTrack(file, track, state, log);
    return 0;
}
