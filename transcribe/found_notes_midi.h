#pragma once
// The pitch segments of the last analysis as a Standard MIDI File: one track,
// one note per segment on channel 0, timed by the segments' places in the wave.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

#include "transcribe/analysis_files.h"

namespace nuvelo {

inline constexpr char FoundNotesMidiFileName[] = "TestMid.Mid";
inline constexpr int FoundNotesTicksPerQuarter = 480;

// A variable-length quantity: seven bits a byte, most significant group
// first, the top bit set on all but the last byte. A negative value is 0.
QByteArray VariableLength(qint64 value);

// Milliseconds of the wave as ticks at the tempo (quarter notes a minute),
// rounded to the nearest tick; 0 for a negative time or no tempo.
qint64 MillisecondsToTicks(qint64 ms, double tempo);

// The whole file for these segments, the wave's byte rate and the tempo.
QByteArray FoundNotesMidiImage(const std::vector<PitchSegment>& segments, double bitRate, double tempo);

// "Craete Midi": reads the segment file and writes the MIDI file. False when
// nothing was analysed, the segment file is missing or the file cannot be
// written (a file that could not be written whole is left as it was).
bool WriteFoundNotesMidi(const QString& segmentFile, const QString& midiFile, double bitRate, double tempo);

}  // namespace nuvelo
