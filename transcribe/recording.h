#pragma once
// The take of the transcription window: the count-in beat and the file a
// recording ends in.
#include <QString>

namespace nuvelo {

// The count-in beat in ms at the shown tempo: 60000 / tempo, halves to even;
// a tempo of 0 or less counts as 60.
int CountInBeatMs(double shownTempo);

// Makes the wave at `path` one the analysis can read: a file that is not
// already unsigned 8-bit mono PCM with the canonical header is replaced by
// such a copy, channels averaged, at its own rate. False when the file is
// missing or cannot be read or rewritten; it is then left as it was.
bool MakeWaveAnalysable(const QString& path);

// Empties a file (a missing one is made, empty); false when it cannot be.
bool EmptyFile(const QString& path);

}  // namespace nuvelo
