/*
 * Runs a MIDI import from the open-file dialog through to the replaced document. ImportMidiFile
 * scans the chosen file, lists the track names so the user can pick one, runs the convert pass on
 * that track, asks before overwriting an existing score, asks for an octave shift, then writes the
 * score file and makes it the document. ConvertTrackToScore turns the track's note list into two
 * forms built side by side: the document's lines and the file's bytes. Every note line comes from
 * WriteNoteLine, through MidiNoteToScorePitch and TicksToDurationCode. The MidiReaderState filled
 * by the scan and convert passes (names, note lists, tempo, rhythm, ticks per quarter) is only
 * read here.
 */
#include "score/midi_import.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <iterator>

#include "score/score_document.h"
#include "score/score_file.h"
#include "score/undo_file.h"
#include "score/edit_state.h"
#include "platform/cp1256.h"
#include "platform/dialogs.h"
#include "platform/file_commit.h"

namespace nuvelo {

namespace {

// Ticks per quarter when the file gives none that can be used.
constexpr int DefaultTicksPerQuarter = 480;

// The line the imported score's cursor starts on: the first element.
constexpr int ImportCursorIndex = FirstElementIndex;

// The key-signature line is written with one trailing blank more than the
// document holds; both forms are what scores written by the import have
// always carried.
constexpr char FileClefLine[] = "       G   ";
constexpr char DocumentClefLine[] = "       G  ";

constexpr char FileInstrumentLine[] = "LCINS=1";
constexpr char DocumentInstrumentLine[] = "LCINS=HUMAN";
constexpr char TransposeLine[] = "LCTRP=0";
constexpr char OctaveLine[] = "LCOCT=0";
constexpr char PedalLine[] = "LCPED=OFF";

constexpr char ReplaceQuestionEnd[] = "\" already exists. Do you want to replace it ?";

// Empty for any number outside the name table, including 0, since entry 0 is unused.
QByteArray TrackName(const MidiReaderState& reader, int track) {
    if (track < 1 || track >= static_cast<int>(reader.MidiTrackNames.size())) {
        return {};
    }
    return reader.MidiTrackNames[static_cast<std::size_t>(track)];
}

// Null when the track has no list; ConvertTrackToScore then writes the header lines and no note
// lines.
const std::vector<MidiNoteRecord>* TrackRecords(const MidiReaderState& reader, int track) {
    if (track < 1 || track >= static_cast<int>(reader.TrackNoteLists.size())) {
        return nullptr;
    }
    return &reader.TrackNoteLists[static_cast<std::size_t>(track)].Records;
}

// True when the reader's list stopped at MidiNoteListCapacity records during the convert pass.
bool TrackWasCut(const MidiReaderState& reader, int track) {
    return track >= 1 && track < static_cast<int>(reader.TrackNoteLists.size()) &&
           reader.TrackNoteLists[static_cast<std::size_t>(track)].Truncated;
}

void ClearList(const MidiImportList& list) {
    if (list.Clear) {
        list.Clear();
    }
}

void AddListLine(const MidiImportList& list, const QString& line) {
    if (list.AddLine) {
        list.AddLine(line);
    }
}

// Only AddLine is wired, so AddBytes stays unset and every log line arrives as a QString; text
// events are decoded as Windows-1256.
MidiImportLog LogInto(const MidiImportList& list) {
    MidiImportLog log;
    log.AddLine = list.AddLine;
    log.DecodeText = [](const QByteArray& bytes) { return DecodeCp1256(bytes); };
    return log;
}

// Every hook is optional; an unset one is skipped.
void Run(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// The written score becomes the document. The old pen line goes nowhere: the
// new score starts with its cursor on its first element, and the undo step
// leads back to the old score as a whole.
void ReplaceDocument(const MidiImportContext& context, const QString& scorePath, const ConvertedTrack& converted) {
    // The document's lines are numbered from 1 here: converted line i goes to slot i + 1, and slot
    // 0 is not touched.
    ScoreDocument& doc = *context.Doc;
    const int count = static_cast<int>(converted.DocumentLines.size());
    for (int i = 0; i < count; ++i) {
        doc.ScoreLines[i + 1] = converted.DocumentLines[static_cast<std::size_t>(i)];
    }
    doc.ScoreLineCount = count;
    doc.Description = converted.Description;
    doc.ScoreFileName = scorePath;

    EditState& edit = *context.Edit;
    edit.CursorIndex = ImportCursorIndex;
    // The selection is cleared, because its old range belongs to the previous score.
    edit.SelFirst = 0;
    edit.SelLast = 0;

    Run(context.Hooks.ScoreReplaced);
    // The snapshot is taken after the new lines are in place and ScoreReplaced has run.
    if (context.Undo != nullptr) {
        context.Undo->SaveUndoSnapshot(doc);
    }
    Run(context.Hooks.PrepareScoreView);
    Run(context.Hooks.ShowCursorLine);
}

}  // namespace

// Key 0 is a rest and gives a default pitch. Otherwise the semitone picks a scale step 1..7, and
// black keys become the step below with a 'D' accidental. Key 60 gives step 1, no accidental,
// octave 60/12 - 2 = 3; key 61 gives step 1 with 'D', octave 3.
ScorePitch MidiNoteToScorePitch(int key) {
    if (key == 0) {
        return {};
    }
    static constexpr int Steps[12] = {1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
    static constexpr bool Sharp[12] = {false, true, false, true, false, false,
                                       true,  false, true, false, true, false};
    // Taking the remainder twice keeps place in 0..11 even for a negative key.
    const int place = ((key % 12) + 12) % 12;
    ScorePitch pitch;
    pitch.Step = Steps[place];
    pitch.Accidental = Sharp[place] ? 'D' : ' ';
    // Keys below 24 all land in octave 0.
    pitch.Octave = std::max(0, key / 12 - 2);
    return pitch;
}

// Returns the largest code whose threshold the length reaches. With q = 480: 720 ticks (1.5q)
// gives 12, 600 gives 8, 360 (0.75q) gives 6, and 100 falls below 120 and gives 1. A note still
// open has length 0 and so also gives 1.
int TicksToDurationCode(qint64 lengthTicks, int ticksPerQuarter) {
    // A zero or negative division falls back to 480 ticks per quarter.
    const qint64 q = ticksPerQuarter > 0 ? ticksPerQuarter : DefaultTicksPerQuarter;
    const qint64 l = lengthTicks;
    const double ld = static_cast<double>(l);
    const double qd = static_cast<double>(q);
    if (l >= 4 * q) return 32;
    if (l >= 3 * q) return 24;
    if (l >= 2 * q) return 16;
    if (ld >= 1.5 * qd) return 12;
    if (l >= q) return 8;
    if (ld >= qd / 2 * 1.5) return 6;
    if (ld >= 0.5 * qd) return 4;
    if (ld >= qd / 4 * 1.5) return 3;
    if (ld >= 0.25 * qd) return 2;
    return 1;
}

namespace {

// Layout: step, octave, blank, two-digit code right-aligned in 3..4, accidental at 5, five
// trailing blanks.
constexpr int NoteLineLength = 11;

// Written in place: a long track makes two thousand of these.
std::array<char, NoteLineLength> WriteNoteLine(const MidiNoteRecord& record, int octaveTranspose,
                                               int ticksPerQuarter) {
    const ScorePitch pitch = MidiNoteToScorePitch(record.Key);
    // The shifted octave is clamped to 0..MaxScoreOctave, so a large shift flattens notes onto the
    // end octaves.
    const int octave = std::clamp(pitch.Octave + octaveTranspose, 0, MaxScoreOctave);
    const int code = TicksToDurationCode(record.LengthTicks, ticksPerQuarter);
    std::array<char, NoteLineLength> line = {static_cast<char>('0' + pitch.Step), static_cast<char>('0' + octave),
                                             ' ', ' ', ' ', pitch.Accidental, ' ', ' ', ' ', ' ', ' '};
    // Code 12 gives '1' at 3 and '2' at 4; code 8 leaves 3 blank. Key 61, 480 ticks, q = 480, no
    // shift gives "13  8D     ".
    line[4] = static_cast<char>('0' + code % 10);
    if (code >= 10) {
        line[3] = static_cast<char>('0' + code / 10 % 10);
    }
    return line;
}

}  // namespace

QByteArray MidiNoteLine(const MidiNoteRecord& record, int octaveTranspose, int ticksPerQuarter) {
    const std::array<char, NoteLineLength> line = WriteNoteLine(record, octaveTranspose, ticksPerQuarter);
    return QByteArray(line.data(), NoteLineLength);
}

// Only '/' separates the folder. The name is lower-cased and cut at its first ".mid", or else at
// its last dot, and the track number and ".zel" are appended. "/music/Song.MID", track 2, gives
// "/music/song2.zel".
QString MidiScoreFileName(const QString& midiPath, int track) {
    const qsizetype slash = midiPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = midiPath.left(slash + 1);
    const QString title = midiPath.mid(slash + 1).toLower();
    // indexOf finds the first ".mid" anywhere in the name, so "a.midi.bak" also gives the base
    // "a".
    const qsizetype mid = title.indexOf(QLatin1String(".mid"));
    QString base;
    if (mid >= 0) {
        base = title.left(mid);
    } else {
        const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
        base = dot >= 0 ? title.left(dot) : title;
    }
    return folder + base + QString::number(track) + QStringLiteral(".zel");
}

// The answer is read leniently, rounded half to even and clamped to ±MaxOctaveTranspose, so "2.5"
// gives 2 and "3.5" gives 4.
int ReadOctaveTranspose(const QString& answer) {
    return std::clamp(RoundHalfEven(ReadLenientNumber(QStringView(answer))), -MaxOctaveTranspose,
                      MaxOctaveTranspose);
}

ConvertedTrack ConvertTrackToScore(const MidiReaderState& reader, int track, int octaveTranspose) {
    ConvertedTrack converted;
    ConvertTrackToScore(reader, track, octaveTranspose, converted);
    return converted;
}

void ConvertTrackToScore(const MidiReaderState& reader, int track, int octaveTranspose, ConvertedTrack& converted) {
    const QString name = DecodeCp1256(TrackName(reader, track));
    const QByteArray tempo = "TEMPO" + QByteArray::number(reader.MidiImportBpm);
    const QByteArray rhythm = "RHYTM" + reader.MidiImportRhythm;
    // The two headers hold the same seven lines but differ in the clef line's trailing blank, in
    // the instrument value, and in the order of the transpose and octave lines.
    const QByteArrayView documentHeader[] = {DocumentClefLine, tempo,         rhythm,   DocumentInstrumentLine,
                                             OctaveLine,       TransposeLine, PedalLine};
    const QByteArrayView fileHeader[] = {FileClefLine,  tempo,      rhythm,   FileInstrumentLine,
                                         TransposeLine, OctaveLine, PedalLine};
    // Only the document header's size is checked at compile time; both headers are indexed by the
    // same loop.
    static_assert(std::size(documentHeader) == ImportHeaderLines);

    // A score holds ScoreLineCapacity lines; the rest of a longer track is left out.
    const std::size_t room = ScoreLineCapacity - ImportHeaderLines;
    const std::vector<MidiNoteRecord>* records = TrackRecords(reader, track);
    const std::size_t total = records != nullptr ? records->size() : 0;
    const std::size_t count = std::min(total, room);

    converted.Description = name + QLatin1Char('\n');
    // The result is marked cut when this capacity drops records or when the reader's list already
    // stopped growing.
    converted.Truncated = total > room || TrackWasCut(reader, track);
    // Lines and bytes of an earlier conversion are written over in place.
    std::vector<QByteArray>& lines = converted.DocumentLines;
    std::vector<QByteArray>& spare = converted.SpareLines;
    const std::size_t size = ImportHeaderLines + count;
    // Surplus lines move to spare with their buffers rather than being freed, so a later, longer
    // track can take them back.
    if (lines.size() > size) {
        spare.insert(spare.end(), std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(size)),
                     std::make_move_iterator(lines.end()));
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(size), lines.end());
    } else {
        // Growing takes as many lines from spare's end as it holds; resize default-constructs the
        // rest.
        const std::size_t taken = std::min(size - lines.size(), spare.size());
        const auto from = spare.end() - static_cast<std::ptrdiff_t>(taken);
        lines.insert(lines.end(), std::make_move_iterator(from), std::make_move_iterator(spare.end()));
        spare.erase(from, spare.end());
        lines.resize(size);
    }
    QByteArray& bytes = converted.FileBytes;
    ClearInPlace(bytes);
    bytes += ScoreFileHeader(name);
    for (int i = 0; i < ImportHeaderLines; ++i) {
        AssignInPlace(lines[static_cast<std::size_t>(i)], documentHeader[i]);
        bytes += fileHeader[i];
        bytes += "\r\n";
    }
    // The note lines are written straight into the file's bytes, which are
    // sized for them once.
    constexpr qsizetype FileLineLength = NoteLineLength + 2;
    qsizetype at = bytes.size();
    // The bytes grow once, by 13 per note line (11 characters plus CR LF); 2000 notes add 26000
    // bytes.
    bytes.resize(at + static_cast<qsizetype>(count) * FileLineLength);
    // The pointer is taken after the resize, so it points into the final buffer.
    char* out = bytes.data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::array<char, NoteLineLength> line = WriteNoteLine((*records)[i], octaveTranspose, reader.MidiPpqn);
        AssignInPlace(lines[ImportHeaderLines + i], QByteArrayView(line.data(), NoteLineLength));
        std::copy(line.begin(), line.end(), out + at);
        out[at + NoteLineLength] = '\r';
        out[at + NoteLineLength + 1] = '\n';
        at += FileLineLength;
    }
}

// RunWhenPlaybackStopped gives an empty result when the work has not run yet, and that reads as
// Deferred.
MidiImportOutcome RunMidiImport(const MidiImportContext& context) {
    // The context is kept whole: the import may run after this returns.
    return RunWhenPlaybackStopped<MidiImportOutcome>(context.Hooks, [context] {
               const std::optional<QString> path = context.Dialogs->OpenFile(
                   QString(), context.StartFolder, QString::fromLatin1(MidiFileFilter));
               // A dismissed dialog or an empty path cancels before anything is read.
               if (!path || path->isEmpty()) {
                   return MidiImportOutcome::Cancelled;
               }
               if (context.Hooks.FileChosen) {
                   context.Hooks.FileChosen(*path);
               }
               return ImportMidiFile(*path, context);
           })
        .value_or(MidiImportOutcome::Deferred);
}

MidiImportOutcome ImportMidiFile(const QString& path, const MidiImportContext& context) {
    DialogService& dialogs = *context.Dialogs;
    MidiReaderState& reader = *context.Reader;
    const MidiImportList& list = context.List;
    const MidiImportLog log = LogInto(list);

    // Cleared so that the header, error and warning lines of the scan stand alone in the list.
    ClearList(list);
    const MidiFile file = ScanMidiFile(path, reader, log);
    // The scan's "[ERROR] ..." line is shown, and nothing is converted or written.
    if (!file.Ok()) {
        dialogs.Message(file.Error, context.ProgramTitle, MsgButtons::Ok);
        return MidiImportOutcome::Failed;
    }

    // The scan log is replaced by the track names, one per track, and a closing line.
    ClearList(list);
    for (int track = 1; track <= file.TrackCount; ++track) {
        AddListLine(list, DecodeCp1256(TrackName(reader, track)));
    }
    AddListLine(list, QString::fromLatin1(MidiTracksLine));
    // A missing chooser, a refusal or an out-of-range number all cancel.
    const std::optional<int> chosen = context.ChooseTrack ? context.ChooseTrack(file.TrackCount) : std::nullopt;
    if (!chosen || *chosen < 1 || *chosen > file.TrackCount) {
        return MidiImportOutcome::Cancelled;
    }
    const int track = *chosen;

    // Cleared so that the convert pass's per-event log fills the list.
    ClearList(list);
    // Only a missing track fails; a walk that stopped early still goes on with the notes collected
    // so far.
    if (!ConvertMidiTrack(file, track, reader, log)) {
        return MidiImportOutcome::Failed;
    }

    const QString scorePath = MidiScoreFileName(path, track);
    // An existing score file is overwritten only on an explicit Yes.
    if (QFileInfo::exists(scorePath)) {
        const QString question = QLatin1Char('"') + scorePath + QString::fromLatin1(ReplaceQuestionEnd);
        if (dialogs.Message(question, context.ProgramTitle, MsgButtons::YesNo) != MsgResult::Yes) {
            return MidiImportOutcome::Cancelled;
        }
    }

    const QString name = DecodeCp1256(TrackName(reader, track));
    const std::optional<QString> answer =
        dialogs.Input(QString::fromLatin1(OctaveTransposePrompt), name, QStringLiteral("0"));
    // Cancelling here still leaves nothing written, because the file is written only after this
    // answer.
    if (!answer) {
        return MidiImportOutcome::Cancelled;
    }

    const ConvertedTrack converted = ConvertTrackToScore(reader, track, ReadOctaveTranspose(*answer));
    // When the write fails, the open document is left as it was.
    if (!WriteFileWhole(scorePath, converted.FileBytes)) {
        dialogs.Message(QString::fromLatin1(CannotWriteFileText) + scorePath, context.ProgramTitle, MsgButtons::Ok);
        return MidiImportOutcome::Failed;
    }

    ReplaceDocument(context, scorePath, converted);
    AddListLine(list, QString::fromLatin1(MidiDoneLine));
    // A cut track is still imported; the message comes after the document has been replaced.
    if (converted.Truncated) {
        dialogs.Message(QString::fromLatin1(MemoryFullText), context.ProgramTitle, MsgButtons::Ok);
    }
    return MidiImportOutcome::Imported;
}

}  // namespace nuvelo
