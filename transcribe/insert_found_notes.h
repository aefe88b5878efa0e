#pragma once
// Turning the found notes of the last analysis into score lines, and inserting
// them before the cursor line as one edit.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

#include "transcribe/analysis_files.h"
#include "transcribe/key_grid.h"

namespace nuvelo {

struct EditContext;

// Inserted rest and note lines are padded to this many columns.
inline constexpr int FoundNoteLineLength = 22;

// The largest written value not above v 32nds with the smallest value
// vsMinDur (1, 2, 4 or 8), rounded up where the smallest value demands it;
// 0 when nothing can be written.
int FoundNotePiece(int value, int vsMinDur);

// What a line is built from.
struct FoundNotesOptions {
    double BitRate = 0;
    double ShownTempo = 60;
    int VSMinDur = 1;
    int OctIns = 2;
    bool ChExactNote = false;
    bool ChSilent = false;
    qint64 SilentInd = 0;
};

// The first columns of a note line for note number n and one duration:
// step, octave digit, duration in three columns, accidental. A pitch that
// cannot be named, or whose octave digit would fall outside 1..9, is a rest
// of the same duration.
QByteArray FoundNoteHead(double n, int duration, const FoundNotesOptions& options, const KeyGrid& grid);

// Turns records into rest and note lines, carrying the rounding remainder
// from one line to the next.
class FoundNotesWriter {
public:
    FoundNotesWriter(const FoundNotesOptions& options, const KeyGrid& grid);

    void Add(const PitchSegment& record);

    // Bytes per 32nd note.
    double BytesPer32nd() const { return k_; }
    double Carry() const { return carry_; }
    qint32 WritePosition() const { return writePosition_; }
    const std::vector<QByteArray>& Lines() const { return lines_; }

private:
    // The value in 32nds of a stretch of `bytes` with the carry, and the new carry.
    int Value(double bytes);
    // Writes value as tied pieces; note < 0 writes rests.
    void WritePieces(int value, double note, bool rest);

    FoundNotesOptions options_;
    KeyGrid grid_;
    double k_ = 0;
    double carry_ = 0;
    qint32 writePosition_ = 0;
    std::vector<QByteArray> lines_;
};

// The window's values the insertion reads.
struct InsertFoundNotesRequest {
    FoundNotesOptions Options;
    // The tempo written into the tempo line: the one the durations were
    // measured at (Options.ShownTempo), so that the score plays at the speed
    // of the recording.
    int Tempo = 60;
    bool ChTempoToSheet = true;
    // The quantum option that reads the pitch segments instead of the notes.
    bool Unquantised = false;
    // Folder of the analysis files.
    QString Folder;
};

enum class InsertFoundNotesOutcome {
    Inserted,
    // Nothing analysed yet, or no score to write into.
    NothingToDo,
    // The last analysis found no note, or its file is gone.
    NoNotes,
    // "Memory full!" was shown; the score is unchanged.
    MemoryFull,
    // A commit or a redraw is under way.
    Busy,
};

// "Insert to Note Sheet": the key grid set to the key at the cursor; the
// tempo line, then the rests and notes inserted before the cursor line, all
// or nothing, with one undo snapshot, one redraw and the cursor refresh
// (without the tool step).
InsertFoundNotesOutcome InsertFoundNotes(EditContext& ctx, KeyGrid& grid, const InsertFoundNotesRequest& request);

}  // namespace nuvelo
