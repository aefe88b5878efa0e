#pragma once
// The MIDI import: one track of a Standard MIDI File becomes a score file
// beside the MIDI file and replaces the score document. Nothing here touches
// widgets; the track dialog, the log list and the view come in through
// MidiImportContext.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

#include "score/midi_file_reader.h"
#include "score/score_replace_hooks.h"

namespace nuvelo {

class DialogService;
class UndoFile;
struct EditState;
struct ScoreDocument;

inline constexpr char MidiFileFilter[] = "Midi files |*.mid;*.MID";
inline constexpr char MidiTracksLine[] = "===== Tracks =====";
inline constexpr char MidiDoneLine[] = "===== Done =====";
inline constexpr char OctaveTransposePrompt[] = "Octave Transpose";
inline constexpr char CannotWriteFileText[] = "Cannot write file: ";

// A note line's octave is one column wide.
inline constexpr int MaxScoreOctave = 9;
inline constexpr int MaxOctaveTranspose = 9;

// The seven header lines, then one line per record.
inline constexpr int ImportHeaderLines = 7;

struct ScorePitch {
    int Step = 0;     // 1..7, 0 for a rest
    int Octave = 0;   // 0..8 before any transpose
    char Accidental = ' ';  // ' ' or 'D' (sharp)
};

// Key 0 is a rest; a black key is written as the sharp of the step below.
ScorePitch MidiNoteToScorePitch(int key);

// A length in ticks as a duration in 32nds; ticksPerQuarter <= 0 counts as 480.
int TicksToDurationCode(qint64 lengthTicks, int ticksPerQuarter);

// The 11-byte note line of one record: step, octave (after the transpose,
// held to 0..9), the duration right-aligned in three columns, the accidental
// and five blanks.
QByteArray MidiNoteLine(const MidiNoteRecord& record, int octaveTranspose, int ticksPerQuarter);

// The score file written for a track: beside the MIDI file, named by its file
// title in lower case up to its first ".mid" (or without its last extension),
// the track number and ".zel". "Tunes/Song.MID", track 2: "Tunes/song2.zel".
QString MidiScoreFileName(const QString& midiPath, int track);

// The octave prompt's answer, read as score numbers are read, held to -9..9.
int ReadOctaveTranspose(const QString& answer);

// One track converted, built whole in memory before anything is written.
struct ConvertedTrack {
    QByteArray FileBytes;                    // the score file, CR LF after every line
    std::vector<QByteArray> DocumentLines;   // ScoreLines 1..count
    QString Description;                     // the title box: the track's name and a line break
    bool Truncated = false;                  // the track had more records than a score holds
    // Lines an earlier, longer conversion into this one left over, kept with
    // their buffers for the next.
    std::vector<QByteArray> SpareLines;
};

// The header lines and the track's records (at most as many as the score
// holds). The file's header differs from the document's as the format wants:
// "LCINS=1" and one more trailing blank on line 1 in the file.
ConvertedTrack ConvertTrackToScore(const MidiReaderState& reader, int track, int octaveTranspose);
// The same into a conversion that is fresh or holds an earlier one: its lines
// and bytes are written over in place, for a caller converting many tracks.
void ConvertTrackToScore(const MidiReaderState& reader, int track, int octaveTranspose, ConvertedTrack& converted);

// ListBox1 of the main window: the track list and the import log.
struct MidiImportList {
    std::function<void()> Clear;
    std::function<void(const QString&)> AddLine;
};

// Shows the track dialog over the rows already in the list (one per track,
// then MidiTracksLine) and waits. The chosen track 1..trackCount, or nothing
// when the user cancelled.
using TrackChooser = std::function<std::optional<int>(int trackCount)>;

// What the import needs of the rest of the program. Each runs when set. The
// playback stop and the redraw are those of the file commands.
struct MidiImportHooks : ScoreReplaceHooks {
    // The file the user chose (the file dialog's memory).
    std::function<void(const QString& path)> FileChosen;
    // The new document is in place with its lines, title, file name, cursor
    // and selection: show its file title as the window caption and its title
    // in the title label and box, and let the next full redraw set the play
    // range again (MeasureRangeSet = false).
    std::function<void()> ScoreReplaced;
    // Shows the line at the cursor in the pen line.
    std::function<void()> ShowCursorLine;
};

// Not owned: whoever wires the entry keeps these alive.
struct MidiImportContext {
    ScoreDocument* Doc = nullptr;
    EditState* Edit = nullptr;
    UndoFile* Undo = nullptr;
    DialogService* Dialogs = nullptr;
    MidiReaderState* Reader = nullptr;
    MidiImportList List;
    TrackChooser ChooseTrack;
    MidiImportHooks Hooks;
    QString ProgramTitle;   // caption of the import's message boxes
    QString StartFolder;    // where the file dialog opens
};

enum class MidiImportOutcome {
    Imported,
    Cancelled,  // file dialog, track dialog, replace question or octave prompt
    Failed,     // the file could not be read as MIDI, or the score not written
    Deferred,   // a playback was running: it was asked to stop, and the import runs once it has unwound
};

// The entry once the "Midi In" box is ticked: stops a running playback and,
// once it has unwound, asks for the file and imports it.
MidiImportOutcome RunMidiImport(const MidiImportContext& context);

// The import of one MIDI file. Until the score file is written nothing of the
// document changes; a cancel or a failure leaves it as it was.
MidiImportOutcome ImportMidiFile(const QString& path, const MidiImportContext& context);

}  // namespace nuvelo
