#include "app/fmeter_load.h"

#include <QFile>

#include "app/application.h"
#include "platform/paths.h"

namespace nuvelo {

namespace {

// The window's note player sounds on channel 1 with this program.
constexpr int kTranscriptionProgram = 17;
// A selection the window makes on channel 40, which no MIDI channel is:
// MidiOutput refuses it, so nothing of it goes out.
constexpr int kUnusedProgram = 72;
constexpr int kUnusedChannel = 40;

}  // namespace

void FMeterLoad(Application& app) {
    if (app.Midi.MidiOutHandle == 0) {
        app.Midi.MidiOpen();
        app.Midi.MidiSelectProgram(kUnusedProgram, kUnusedChannel);
        app.Midi.MidiSelectProgram(kTranscriptionProgram, 1);
        app.Midi.BuildKeyTable(kUntransposedBaseKey);
    }
    app.Playback.Tempo.ShownTempo = app.Playback.Tempo.FileTempo;
    // A recording left from an earlier run is stale; failing to delete it harms nothing.
    QFile::remove(WorkFile(QString::fromLatin1(TranscriptionRecordingFileName)));
}

}  // namespace nuvelo
