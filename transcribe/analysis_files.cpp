/*
 * Writes and reads the comma-separated analysis records. Each writer formats into a buffer the
 * caller supplies and returns the end pointer, so writers chain and callers size buffers with the
 * matching Room constants; no terminating NUL is written. Numbers are rounded by printf in
 * scientific notation and then laid out in plain digits by WriteRecordNumber. Each reader loads a
 * whole file, capped at MaxAnalysisFileBytes, splits it with ForEachLine and keeps only the lines
 * that Fields parses into exactly the expected count; all other lines are dropped without notice.
 */
#include "transcribe/analysis_files.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/regular_file.h"

namespace nuvelo {

namespace {

// Calls `line` with each non-empty line of a text, with any of the three line
// ends; the lines are views into the text.
template <class Line>
void ForEachLine(QByteArrayView text, Line&& line) {
    // begin marks the start of the current line; for example "a\r\n\rb" yields "a" and "b",
    // because the CR LF counts as one end and the lone CR closes an empty line that is skipped.
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* begin = p;
    for (; p != end; ++p) {
        if (*p == '\r' || *p == '\n') {
            if (p != begin) {
                line(QByteArrayView(begin, p - begin));
            }
            if (*p == '\r' && p + 1 != end && p[1] == '\n') {
                ++p;
            }
            begin = p + 1;
        }
    }
    // The last line needs no line end.
    if (p != begin) {
        line(QByteArrayView(begin, p - begin));
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The comma-separated numbers of a line into `values`; false unless there
// are exactly `count` of them, each a plain number (blanks around it allowed).
bool Fields(QByteArrayView line, double* values, std::size_t count) {
    // Each pass takes the field up to the next comma or the end of the line. Empty fields,
    // including one after a trailing comma, do not parse as numbers and so fail the line.
    const char* p = line.data();
    const char* const end = p + line.size();
    std::size_t n = 0;
    while (true) {
        const char* fieldEnd = p;
        while (fieldEnd != end && *fieldEnd != ',') {
            ++fieldEnd;
        }
        // A field beyond `count` rejects the line, so "1,2,3,4,5" fails for count 4.
        if (n == count) {
            return false;
        }
        const char* first = p;
        const char* last = fieldEnd;
        while (first != last && IsBlank(*first)) {
            ++first;
        }
        while (last != first && IsBlank(last[-1])) {
            --last;
        }
        bool ok = false;
        values[n++] = QByteArrayView(first, last - first).toDouble(&ok);
        if (!ok) {
            return false;
        }
        // Reaching the end with fewer than `count` fields also fails.
        if (fieldEnd == end) {
            return n == count;
        }
        p = fieldEnd + 1;
    }
}

}  // namespace

char* WriteRecordNumber(char* p, double value, int digits) {
    if (!std::isfinite(value) || value == 0) {
        *p++ = '0';
        return p;
    }
    // Scientific notation rounds to the significant digits; the digits are
    // then laid out in plain notation.
    char buf[64];
    // The precision counts digits after the point, hence digits - 1. For 1234.5 at 15 digits this
    // gives "1.23450000000000e+03".
    std::snprintf(buf, sizeof buf, "%.*e", std::clamp(digits, 1, 17) - 1, value);
    const char* s = buf;
    if (*s == '-') {
        *p++ = '-';
        ++s;
    }
    char mantissa[24];
    int mantissaLength = 0;
    // Keeps only the digits: the sign has already been written and the point is dropped. That is
    // at most 17 digits.
    for (; *s != 'e'; ++s) {
        if (*s != '.') {
            mantissa[mantissaLength++] = *s;
        }
    }
    // No trailing zeros after the point; the whole part keeps its own.
    const int exponent = std::atoi(s + 1);
    // For 1234.5 the mantissa is "123450000000000" and the exponent is 3. After trailing zeros are
    // stripped this gives "12345", which splits after wholeDigits = 4 into "1234.5".
    if (exponent >= 0) {
        const int wholeDigits = exponent + 1;
        // Every digit belongs to the whole part, so zeros pad it; for example 1e20 at 15 digits
        // gives 15 digits and then 6 zeros.
        if (mantissaLength <= wholeDigits) {
            p = std::copy(mantissa, mantissa + mantissaLength, p);
            return std::fill_n(p, wholeDigits - mantissaLength, '0');
        }
        while (mantissaLength > wholeDigits && mantissa[mantissaLength - 1] == '0') {
            --mantissaLength;
        }
        p = std::copy(mantissa, mantissa + wholeDigits, p);
        if (mantissaLength > wholeDigits) {
            *p++ = '.';
            p = std::copy(mantissa + wholeDigits, mantissa + mantissaLength, p);
        }
        return p;
    }
    // For 0.00125 at 7 digits the mantissa "1250000" becomes "125" and the exponent is -3, which
    // gives "0." followed by 2 zeros and "125".
    while (mantissaLength > 0 && mantissa[mantissaLength - 1] == '0') {
        --mantissaLength;
    }
    *p++ = '0';
    *p++ = '.';
    p = std::fill_n(p, -exponent - 1, '0');
    return std::copy(mantissa, mantissa + mantissaLength, p);
}

std::string FormatRecordNumber(double value, int digits) {
    char buf[RecordNumberRoom];
    return std::string(buf, WriteRecordNumber(buf, value, digits));
}

char* WriteCycleRecord(char* p, const CycleRecord& record) {
    p = WriteRecordInteger(p, record.CycleStart);
    for (qint64 span : record.Span) {
        *p++ = ',';
        p = WriteRecordInteger(p, span);
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

char* WriteSegmentRecord(char* p, const PitchSegment& segment) {
    p = WriteRecordNumber(p, segment.Start, 15);
    *p++ = ',';
    p = WriteRecordNumber(p, segment.End, 15);
    *p++ = ',';
    p = WriteRecordNumber(p, segment.Frequency, 15);
    *p++ = ',';
    p = WriteRecordNumber(p, segment.Note, 15);
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// The note is a float, so 7 significant digits hold it; for example 60.5f gives "60.5".
char* WriteNoteRecord(char* p, const QuantizedNote& note) {
    p = WriteRecordInteger(p, note.Start);
    *p++ = ',';
    p = WriteRecordInteger(p, note.End);
    *p++ = ',';
    p = WriteRecordInteger(p, note.Frequency);
    *p++ = ',';
    p = WriteRecordNumber(p, note.Note, 7);
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

std::vector<PitchSegment> ParsePitchRecords(QByteArrayView text) {
    std::vector<PitchSegment> records;
    ForEachLine(text, [&records](QByteArrayView line) {
        double f[4];
        if (Fields(line, f, 4)) {
            records.push_back({f[0], f[1], f[2], f[3]});
        }
    });
    return records;
}

// nullopt is returned only when the file read fails. A readable file with no valid lines gives an
// empty vector.
std::optional<std::vector<PitchSegment>> ReadPitchRecords(const QString& path) {
    const RegularFileRead file = ReadRegularFile(path, MaxAnalysisFileBytes);
    if (!file.Ok()) {
        return std::nullopt;
    }
    return ParsePitchRecords(file.Bytes);
}

std::optional<std::vector<CycleRecord>> ReadCycleRecords(const QString& path) {
    const RegularFileRead file = ReadRegularFile(path, MaxAnalysisFileBytes);
    if (!file.Ok()) {
        return std::nullopt;
    }
    const QByteArray& text = file.Bytes;
    std::vector<CycleRecord> records;
    // Any line without exactly ten numeric fields is skipped.
    ForEachLine(text, [&records](QByteArrayView line) {
        double f[10];
        if (!Fields(line, f, 10)) {
            return;
        }
        CycleRecord record;
        record.CycleStart = static_cast<qint64>(f[0]);
        for (std::size_t k = 0; k < 9; ++k) {
            record.Span[k] = static_cast<qint64>(f[k + 1]);
        }
        records.push_back(record);
    });
    return records;
}

}  // namespace nuvelo
