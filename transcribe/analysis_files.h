#pragma once
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nuvelo {

// The analysis files of the transcription window, in the work folder: the
// cycle boundaries, the per-byte trace of the "Simple" detector, the pitch
// segments and the quantised notes. One record a line, CR LF, numbers
// separated by commas, plain decimal with a point.
inline constexpr char CycleFileName[] = "tmp1";
inline constexpr char SegmentFileName[] = "tmp2";
inline constexpr char NoteFileName[] = "tmp3";
inline constexpr char TraceFileName[] = "tmp5";

// A cycle boundary: the analysis position of the boundary before it, and the
// distance from each of the nine boundaries before it (span k covers the last
// k cycles).
struct CycleRecord {
    qint64 CycleStart = 0;
    std::array<qint64, 9> Span{};
};

// A run of cycles of nearly equal length, or a note made from such runs.
// Positions are analysis positions; the note is a MIDI note number with .5
// for a quarter tone above it.
struct PitchSegment {
    double Start = 0;
    double End = 0;
    double Frequency = 0;
    double Note = 0;
};

// A note after merging and quantising: start rounded down, end to the nearest
// whole number, frequency rounded down, note in single precision.
struct QuantizedNote {
    qint64 Start = 0;
    qint64 End = 0;
    qint64 Frequency = 0;
    float Note = 0;
};

// A number as the analysis files write it: at most `digits` significant
// digits (15 for doubles, 7 for singles), never exponent notation, no
// trailing zeros, "0" before a leading point, "0" for zero and for values
// that are not finite.
std::string FormatRecordNumber(double value, int digits);

// Appends "a,b,c,...\r\n".
void AppendCycleRecord(std::string& out, const CycleRecord& record);
void AppendSegmentRecord(std::string& out, const PitchSegment& segment);
void AppendNoteRecord(std::string& out, const QuantizedNote& note);

// Reads the four-field records of a segment or note file ("tmp2" or "tmp3"),
// with CR LF, LF or CR line ends; nullopt when the file cannot be read. A line
// that does not hold four numbers is skipped.
std::optional<std::vector<PitchSegment>> ReadPitchRecords(const QString& path);
// The same records from the text of such a file.
std::vector<PitchSegment> ParsePitchRecords(const QByteArray& text);

// Reads a cycle file ("tmp1"); nullopt when it cannot be read. Lines that do
// not hold ten whole numbers are skipped.
std::optional<std::vector<CycleRecord>> ReadCycleRecords(const QString& path);

}  // namespace nuvelo
