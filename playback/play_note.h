#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace nuvelo {

struct SoundContext;

// Accidental codes of a sounded note: the key is the table key + 1 for a sharp
// and − 1 for a flat; koron and sori sound on their bent channels.
enum AccidentalCode : int {
    FlatCode = 1,
    KoronCode = 2,
    NaturalCode = 3,
    SoriCode = 4,
    SharpCode = 5,
};

// The code of an accidental letter ("B", "K", "S", "D"; anything else natural).
int AccidentalCodeOf(char letter);
// The channel a note with that code sounds on.
int ChannelOfCode(int code);

// Seconds of a duration in 32nds at the playing tempo. With no playing tempo
// (0 before the first playback) the shown tempo is used; with neither, 0.
double NoteLengthSeconds(double thirtySeconds, double playTempo, double shownTempo);

// One SoundNote call of a realised note line, with the channels set before it.
struct NotePiece {
    int Key = 0;
    double Seconds = 0.0;
    QByteArray Mode;
    int NoteChannel = 0;
    int NeighbourChannel = 0;
};

// What PlayNote does with one note line.
struct NotePlan {
    int NoteVelocity = 0;
    // The channels set before the first piece (also when nothing sounds).
    int NoteChannel = 0;
    int NeighbourChannel = 0;
    // The count-in's silent beat ends the count-in.
    bool ClearsCountIn = false;
    std::vector<NotePiece> Pieces;
    // The next line continues this note.
    bool TieNext = false;
};

// Decides the pieces of one note or rest line from its columns and the state:
// key and channel from step, octave digit, accidental, the measure's
// accidentals, the key signature and the octave shift; velocity from the volume
// bar and the accent; seconds from the duration and the playing tempo; the
// ornament from the annotation code; a tie to the next line. A pitch the key
// table does not hold, or a step above 7, is a rest; nothing here fails.
//   step: column 1 (0 rest, 1..7 Do..Si); octave: the digit of column 2;
//   duration: 32nds (> 0 timed, < 0 grace note or placeholder rest, 0 the
//   count-in's silent beat); noteText: its first character is the accidental
//   of column 6; code: columns 8-9; lineIndex: the line's index, read for a tie
//   only (0 without a score line).
NotePlan PlanNote(const SoundContext& c, int step, int octave, int duration, QByteArrayView noteText,
                  QByteArrayView code, int lineIndex);

// Realises one note line: the pieces of PlanNote through SoundNote. Returns
// while the last piece sounds; the next SoundNote call waits it out.
void PlayNote(SoundContext& c, int step, int octave, int duration, QByteArrayView noteText, QByteArrayView code,
              int lineIndex);

}  // namespace nuvelo
