#include "transcribe/analysis_files.h"

#include <QByteArray>
#include <QFile>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace nuvelo {

namespace {

void AppendInteger(std::string& out, qint64 value) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

// The lines of a text with any of the three line ends.
std::vector<QByteArray> SplitLines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > begin) {
                lines.push_back(text.mid(begin, i - begin));
            }
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
                ++i;
            }
            begin = i + 1;
        }
    }
    return lines;
}

// The lines of a text file.
std::optional<std::vector<QByteArray>> ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return SplitLines(file.readAll());
}

// The comma-separated numbers of a line; nullopt unless there are exactly
// `count` of them, each a plain number.
std::optional<std::vector<double>> Fields(const QByteArray& line, std::size_t count) {
    const QList<QByteArray> parts = line.split(',');
    if (static_cast<std::size_t>(parts.size()) != count) {
        return std::nullopt;
    }
    std::vector<double> values;
    values.reserve(count);
    for (const QByteArray& part : parts) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        if (!ok) {
            return std::nullopt;
        }
        values.push_back(value);
    }
    return values;
}

}  // namespace

std::string FormatRecordNumber(double value, int digits) {
    if (!std::isfinite(value) || value == 0) {
        return "0";
    }
    // Scientific notation rounds to the significant digits; the digits are
    // then laid out in plain notation.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    const char* p = buf;
    std::string out;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    std::string mantissa;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            mantissa += *p;
        }
    }
    const int exponent = std::atoi(p + 1);
    std::string whole;
    std::string fraction;
    if (exponent >= 0) {
        const std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() <= wholeDigits) {
            whole = mantissa + std::string(wholeDigits - mantissa.size(), '0');
        } else {
            whole = mantissa.substr(0, wholeDigits);
            fraction = mantissa.substr(wholeDigits);
        }
    } else {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

void AppendCycleRecord(std::string& out, const CycleRecord& record) {
    // Written whole into a line of its own first: the analysis writes one
    // record per cycle, so this is its busiest text.
    constexpr int IntegerRoom = 20;
    char line[(1 + std::tuple_size_v<decltype(record.Span)>) * (IntegerRoom + 1) + 2];
    char* p = std::to_chars(line, line + IntegerRoom, record.CycleStart).ptr;
    for (qint64 span : record.Span) {
        *p++ = ',';
        p = std::to_chars(p, p + IntegerRoom, span).ptr;
    }
    *p++ = '\r';
    *p++ = '\n';
    out.append(line, p);
}

void AppendSegmentRecord(std::string& out, const PitchSegment& segment) {
    out += FormatRecordNumber(segment.Start, 15);
    out += ',';
    out += FormatRecordNumber(segment.End, 15);
    out += ',';
    out += FormatRecordNumber(segment.Frequency, 15);
    out += ',';
    out += FormatRecordNumber(segment.Note, 15);
    out += "\r\n";
}

void AppendNoteRecord(std::string& out, const QuantizedNote& note) {
    AppendInteger(out, note.Start);
    out += ',';
    AppendInteger(out, note.End);
    out += ',';
    AppendInteger(out, note.Frequency);
    out += ',';
    out += FormatRecordNumber(note.Note, 7);
    out += "\r\n";
}

std::vector<PitchSegment> ParsePitchRecords(const QByteArray& text) {
    std::vector<PitchSegment> records;
    for (const QByteArray& line : SplitLines(text)) {
        if (const auto f = Fields(line, 4)) {
            records.push_back({(*f)[0], (*f)[1], (*f)[2], (*f)[3]});
        }
    }
    return records;
}

std::optional<std::vector<PitchSegment>> ReadPitchRecords(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return ParsePitchRecords(file.readAll());
}

std::optional<std::vector<CycleRecord>> ReadCycleRecords(const QString& path) {
    const auto lines = ReadLines(path);
    if (!lines) {
        return std::nullopt;
    }
    std::vector<CycleRecord> records;
    for (const QByteArray& line : *lines) {
        const auto f = Fields(line, 10);
        if (!f) {
            continue;
        }
        CycleRecord record;
        record.CycleStart = static_cast<qint64>((*f)[0]);
        for (std::size_t k = 0; k < 9; ++k) {
            record.Span[k] = static_cast<qint64>((*f)[k + 1]);
        }
        records.push_back(record);
    }
    return records;
}

}  // namespace nuvelo
