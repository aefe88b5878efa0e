#pragma once
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <bit>
#include <cstddef>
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

// The room WriteRecordInteger may fill: a sign and 19 digits.
inline constexpr std::size_t RecordIntegerRoom = 20;

// 10^n for n in 0..19. A switch rather than a table: under the sanitizers
// every index into a table is checked with a comparison the fuzzer traces.
constexpr quint64 PowerOfTen(int n) {
    switch (n) {
        case 1:
            return 10ULL;
        case 2:
            return 100ULL;
        case 3:
            return 1000ULL;
        case 4:
            return 10000ULL;
        case 5:
            return 100000ULL;
        case 6:
            return 1000000ULL;
        case 7:
            return 10000000ULL;
        case 8:
            return 100000000ULL;
        case 9:
            return 1000000000ULL;
        case 10:
            return 10000000000ULL;
        case 11:
            return 100000000000ULL;
        case 12:
            return 1000000000000ULL;
        case 13:
            return 10000000000000ULL;
        case 14:
            return 100000000000000ULL;
        case 15:
            return 1000000000000000ULL;
        case 16:
            return 10000000000000000ULL;
        case 17:
            return 100000000000000000ULL;
        case 18:
            return 1000000000000000000ULL;
        case 19:
            return 10000000000000000000ULL;
        default:
            return 1;
    }
}

// Writes `value` in decimal at `p` and returns the end. The analysis writes a
// line for every byte of the wave, and under the fuzzer every comparison
// (pointer steps checked by the sanitizers included) is traced, so the sign,
// the length and the digits are found without loops or comparisons, and the
// pointer steps once.
inline char* WriteRecordInteger(char* p, qint64 value) {
    const quint64 negative = static_cast<quint64>(value) >> 63;
    *p = '-';
    quint64 magnitude = (static_cast<quint64>(value) ^ (0 - negative)) + negative;
    // floor(log10) from the bit length, one too high below the power of ten
    // it names; the magnitude is at most 2^63, so the subtraction's top bit
    // says which. (Zero is written as one, which has its length.)
    const quint64 measured = magnitude | 1;
    const int guess = (std::bit_width(measured) * 1233) >> 12;
    const int length = guess + 1 - static_cast<int>((measured - PowerOfTen(guess)) >> 63);
    char* const last = p + (static_cast<int>(negative) + length);
    char* end = last;
    switch (length) {
        case 19:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 18:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 17:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 16:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 15:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 14:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 13:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 12:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 11:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 10:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 9:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 8:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 7:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 6:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 5:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 4:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 3:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        case 2:
            *--end = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            [[fallthrough]];
        default:
            *--end = static_cast<char>('0' + magnitude);
    }
    return last;
}

// A number as the analysis files write it: at most `digits` significant
// digits (15 for doubles, 7 for singles), never exponent notation, no
// trailing zeros, "0" before a leading point, "0" for zero and for values
// that are not finite.
std::string FormatRecordNumber(double value, int digits);
// The same written at `p` (room for RecordNumberRoom characters); returns the end.
inline constexpr std::size_t RecordNumberRoom = 352;
char* WriteRecordNumber(char* p, double value, int digits);

// The records "a,b,c,...\r\n", each written at `p` (room for its *Room
// characters); each returns the end.
inline constexpr std::size_t CycleRecordRoom = 10 * (RecordIntegerRoom + 1) + 2;
char* WriteCycleRecord(char* p, const CycleRecord& record);
inline constexpr std::size_t SegmentRecordRoom = 4 * (RecordNumberRoom + 1) + 2;
char* WriteSegmentRecord(char* p, const PitchSegment& segment);
inline constexpr std::size_t NoteRecordRoom = 3 * (RecordIntegerRoom + 1) + RecordNumberRoom + 2;
char* WriteNoteRecord(char* p, const QuantizedNote& note);

// The files are read whole, up to this: a segment spans more than 15 cycles,
// so even the segments of an hour's recording come to some MB, and the notes
// are at most a few hundred lines.
inline constexpr qint64 MaxAnalysisFileBytes = 64 * 1024 * 1024;

// Reads the four-field records of a segment or note file ("tmp2" or "tmp3"),
// with CR LF, LF or CR line ends; nullopt when the file cannot be read, is no
// regular file or is larger than MaxAnalysisFileBytes. A line that does not
// hold four numbers is skipped.
std::optional<std::vector<PitchSegment>> ReadPitchRecords(const QString& path);
// The same records from the text of such a file.
std::vector<PitchSegment> ParsePitchRecords(QByteArrayView text);

// Reads a cycle file ("tmp1"); nullopt when it cannot be read, as above.
// Lines that do not hold ten whole numbers are skipped.
std::optional<std::vector<CycleRecord>> ReadCycleRecords(const QString& path);

}  // namespace nuvelo
