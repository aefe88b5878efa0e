#pragma once
// Standard MIDI File reader for the MIDI import: the header and track table, the
// scan pass over every track (names, tempo changes, meter) and the convert pass
// over one track (its notes, and rests for the silences before them). Every
// read is bounded by the end of the current track and of the file image.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvelo {

// Where the import log goes, one line per item. Without AddLine nothing is logged.
struct MidiImportLog {
    std::function<void(const QString&)> AddLine;
    // Turns the Windows-1256 bytes of a text event into the text of its log line.
    // Unset, the bytes are taken as Latin-1, which keeps them one character each.
    std::function<QString(const QByteArray&)> DecodeText;
    // The same lines as bytes, for a sink that writes them out as they are:
    // a text event's own bytes end its line, and the rest is UTF-8. Cheaper than
    // AddLine, which builds a QString per line.
    std::function<void(std::string_view)> AddBytes;
};

enum class MidiPass { Scan, Convert };

// How a track walk ended. Stopped means the data ran out of shape (an event cut
// off by the end of the track, a data byte with no running status, a quantity
// beyond 32 bits); what was collected before stays.
enum class MidiTrackWalkEnd { EndOfTrack, EndOfData, Stopped };

// One note or rest of a track. Key 0 is a rest; length 0 is a note still open.
struct MidiNoteRecord {
    int Key = 0;
    qint64 StartTick = 0;
    qint64 LengthTicks = 0;
};

// A score holds 2048 lines, seven of them the header, so a track's list stops
// growing at this many records and says it was cut.
inline constexpr int MidiNoteListCapacity = 2041;

struct MidiNoteList {
    std::vector<MidiNoteRecord> Records;
    bool Truncated = false;
    // For keys 0..255 (every value a data byte can carry): the newest record of
    // each key still open (length 0, -1 for none), and per record the one of
    // its key open before it. A note-off then finds its note at once instead of
    // searching a full list. Kept by NoteListStart and NoteListEnd; empty until
    // the list's first note, then kept from import to import.
    std::vector<int> NewestOpen;
    std::vector<int> OpenBefore;
};

struct TempoMapEntry {
    qint64 Tick = 0;
    qint32 MicrosPerQuarter = 500000;
};

struct TempoTimelineEntry {
    qint64 Tick = 0;
    qint32 MicrosPerQuarter = 500000;
    double StartMs = 0;
};

// The written score's tempo line cannot go past the speed bar's top; a header
// tempo above it does not load.
inline constexpr int MidiImportBpmLimit = 320;

// What the reader keeps from one import to the next. Track numbers index the
// per-track tables directly (entry 0 is unused). The note lists are emptied at
// the start of every import but keep their memory for the next one.
struct MidiReaderState {
    bool MidiIsSmpte = false;
    int MidiSmpteFps = 0;
    int MidiSmpteTicksPerFrame = 0;
    double MidiUsPerTick = 0;
    int MidiPpqn = 0;
    std::vector<TempoMapEntry> TempoMap{TempoMapEntry{}};
    std::optional<std::vector<TempoTimelineEntry>> TempoTimeline;
    std::vector<MidiNoteList> TrackNoteLists;
    // Lists of tracks an earlier, longer file had, emptied and kept with
    // their memory for the next file.
    std::vector<MidiNoteList> SpareNoteLists;
    std::vector<QByteArray> MidiTrackNames;  // Windows-1256: "Tr", number, " - ", text
    std::vector<QByteArray> SpareTrackNames;  // emptied, with their memory, as the spare lists
    int MidiImportBpm = 120;
    QByteArray MidiImportRhythm = "4/4";
    // The memory of the last tempo timeline, and the log's line buffers, kept
    // so that the next import builds them without allocating.
    std::vector<TempoTimelineEntry> SpareTimeline;
    std::string LogLineBuffer;
    std::string LogTimeBuffer;
};

// One track chunk: its first event byte and the end of its data. End is cut to
// the end of the file when the chunk's length points past it.
struct MidiTrackChunk {
    qint64 Start = 0;
    qint64 Length = 0;
    qint64 End = 0;
};

// The file image and track table of one import.
struct MidiFile {
    QByteArray Image;
    int Format = 0;
    int TrackCount = 0;
    int Division = 0;
    std::vector<MidiTrackChunk> Tracks;  // entry k - 1 is track k
    QString Error;                       // the "[ERROR] ..." line that ended the import
    bool Ok() const { return Error.isEmpty(); }
};

// Byte readers. Each reads at pos, never at or past `end` (nor past the image),
// and on success moves pos past what it read; on failure pos stays and the
// result is empty.
std::optional<int> ReadByte(const QByteArray& image, qint64& pos, qint64 end);
std::optional<int> ReadSignedByte(const QByteArray& image, qint64& pos, qint64 end);
std::optional<int> ReadUInt16BE(const QByteArray& image, qint64& pos, qint64 end);
std::optional<int> ReadInt16BE(const QByteArray& image, qint64& pos, qint64 end);
std::optional<qint32> ReadUInt24BE(const QByteArray& image, qint64& pos, qint64 end);
std::optional<quint32> ReadUInt32BE(const QByteArray& image, qint64& pos, qint64 end);
// 7 bits a byte, most significant first, bit 7 set on all but the last; any
// number of bytes while the value fits a signed 32-bit number.
std::optional<qint32> ReadVarLen(const QByteArray& image, qint64& pos, qint64 end);
std::optional<QByteArray> ReadChars(const QByteArray& image, qint64& pos, qint64 end, qint64 count);
// count bytes at pos without moving anything; empty when count <= 0 or when
// they do not all lie before `end`.
QByteArray ReadAnsiString(const QByteArray& image, qint64 pos, qint64 count, qint64 end);
// Two upper-case hex digits of the low 8 bits.
QString HexByte(int value);

// No MIDI file a score can come from is anywhere near this big; a bigger one is
// refused rather than read whole into memory.
inline constexpr qint64 MaxMidiFileBytes = 64 * 1024 * 1024;

// All bytes of a file; false when it cannot be opened or read, is empty, is not
// a regular file (a folder, a pipe, a device) or is bigger than MaxMidiFileBytes.
bool ReadFileBytes(const QString& path, QByteArray& image);

// First phase of the import: header, track table and (for a metrical file) the
// scan pass and the tempo timeline. Resets the track names, the import tempo
// (120) and rhythm ("4/4"), the note lists and the tempo map first.
MidiFile ScanMidiFile(const QString& path, MidiReaderState& state, const MidiImportLog& log);
// The same on a file image already in memory.
MidiFile ScanMidiImage(const QByteArray& image, MidiReaderState& state, const MidiImportLog& log);
// The same into `file`, whose track table keeps its memory from the last import.
void ScanMidiImage(const QByteArray& image, MidiReaderState& state, const MidiImportLog& log, MidiFile& file);

// Walks one track's events from start to end (both cut to the image). The scan
// pass takes names, tempo changes and meter and logs nothing; the convert pass
// logs every event, fills the track's note list, and logs a "[WARN] Track ..."
// line when the walk has to stop early.
MidiTrackWalkEnd ParseMidiTrack(const QByteArray& image, qint64 start, qint64 end, int ticksPerQuarter,
                                MidiPass pass, MidiReaderState& state, const MidiImportLog& log, int track);

// The convert pass on track 1..TrackCount of a scanned file, at MidiPpqn ticks per
// quarter; fills that track's note list. Empty when the track does not exist.
std::optional<MidiTrackWalkEnd> ConvertMidiTrack(const MidiFile& file, int track, MidiReaderState& state,
                                                 const MidiImportLog& log);

void NoteListStart(MidiReaderState& state, int track, int key, qint64 tick);
void NoteListEnd(MidiReaderState& state, int track, int key, qint64 tick);

void ResetTempoMap(MidiReaderState& state);
void AddTempoChange(MidiReaderState& state, qint64 tick, qint32 microsPerQuarter);
void BuildTempoTimeline(MidiReaderState& state, int ticksPerQuarter);
double TicksToMilliseconds(const MidiReaderState& state, qint64 tick, int ticksPerQuarter);

// "1920t  2.000s": the tick and its time in seconds.
QString FormatMidiTime(const MidiReaderState& state, qint64 tick, int ticksPerQuarter);
void AppendMidiTime(std::string& out, const MidiReaderState& state, qint64 tick, int ticksPerQuarter);
// A line that belongs to no event (the header, errors, warnings).
void LogLine(const MidiImportLog& log, const QString& text);

}  // namespace nuvelo
