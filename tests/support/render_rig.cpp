/*
 * Builds a fresh render fixture with fixed font, size, tempo 60 and instrument settings and an
 * open recording MIDI output, and fills score lines from index 1.
 */
#include "support/render_rig.h"

namespace nuvelo::test {

RenderRig::RenderRig() {
    pic.SetFontName(QStringLiteral("ZelF31"));
    pic.SetFontSize(30.0);
    doc.TextFontName = QStringLiteral("DejaVu Sans");
    playback.Tempo.FileTempo = 60;
    playback.Tempo.ShownTempo = 60;
    playback.Tempo.PlayTempo = 60;
    playback.Instruments.ProgramTable[1] = 24;
    playback.Instruments.InstrumentIndex = 1;
    midi.MidiOpen();
    // Tests script what runs at each score line's chance for events.
    rc.EventSliceMs = 0;
}

void RenderRig::SetScore(std::initializer_list<const char*> lines) {
    int i = 0;
    for (const char* line : lines) {
        // The pre-increment stores lines from index 1; index 0 is left untouched.
        doc.ScoreLines[++i] = QByteArray(line);
    }
    doc.ScoreLineCount = i;
}

}  // namespace nuvelo::test
