/*
 * Gives the score line array its out-of-range fallbacks, and gives every reader and writer of
 * score lines its shared byte helpers for padding, cutting, column reads, upper case and blank
 * tests. It also holds the lenient number reader and the half-even rounding for numeric fields.
 * AssignInPlace and ClearInPlace keep a line's buffer only while no other QByteArray shares it, so
 * refilling the same lines file after file reuses storage.
 */
#include "score/score_document.h"

#include <QtDebug>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace nuvelo {

// outside_ is emptied on every stray access, so a write through it is dropped by the next one and
// never shows up in a later read.
QByteArray& ScoreLineArray::Outside(int index) {
    qWarning("score line index %d outside 0..%d", index, ScoreLineCapacity);
    outside_.clear();
    return outside_;
}

const QByteArray& ScoreLineArray::OutsideConst(int index) {
    qWarning("score line index %d outside 0..%d", index, ScoreLineCapacity);
    static const QByteArray empty;
    return empty;
}

bool ScoreLineArray::operator==(const ScoreLineArray& other) const { return lines_ == other.lines_; }

// Cut first, then padded: a 40-byte text keeps its first 32 bytes, and "abc" gains 29 blanks.
QByteArray LineBuf(QByteArrayView text) {
    return PadLine(text.first(std::min<qsizetype>(text.size(), LineBufLength)), LineBufLength);
}

QByteArray PadLine(QByteArrayView text, int length) {
    QByteArray line = text.toByteArray();
    if (line.size() < length) {
        line.append(length - line.size(), ' ');
    }
    return line;
}

// The larger of padTo and the text wins: "L" with padTo 22 becomes "L" and 21 blanks. A shared
// buffer is replaced rather than written, since writing through data() would first copy the old
// contents.
void AssignInPlace(QByteArray& line, QByteArrayView text, qsizetype padTo) {
    const qsizetype size = std::max(padTo, text.size());
    if (!line.isDetached() || line.capacity() < size) {
        line = QByteArray();
        line.reserve(size);
    }
    if (line.size() != size) {
        line.resize(size);
    }
    char* out = line.data();
    std::copy(text.begin(), text.end(), out);
    std::fill(out + text.size(), out + size, ' ');
}

void ClearInPlace(QByteArray& bytes) {
    if (bytes.isDetached()) {
        bytes.truncate(0);
    } else {
        bytes = QByteArray();
    }
}

QByteArray Columns(QByteArrayView line, int first, int last) {
    QByteArray out;
    for (int n = first; n <= last; ++n) {
        out.append(Column(line, n));
    }
    return out;
}

// A negative n gives an empty line, and an n past the end gives the whole line.
QByteArray LineStart(QByteArrayView line, int n) {
    return line.first(std::clamp<qsizetype>(n, 0, line.size())).toByteArray();
}

QByteArray AsciiUpper(QByteArrayView text) {
    QByteArray out = text.toByteArray();
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Only trailing blanks go; leading blanks stay and take part in the comparison.
QByteArray UpperTrimmed(QByteArrayView line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == ' ') {
        --end;
    }
    return AsciiUpper(line.first(end));
}

bool IsBlankLine(QByteArrayView line) {
    for (char c : line) {
        if (c != ' ') {
            return false;
        }
    }
    return true;
}

QByteArray LineCountText(int count) { return LineBuf(QByteArray::number(count)); }

namespace {

template <typename Char>
double ReadLenient(const Char* text, qsizetype size) {
    // at() reads 0 past the end, which stops every scanning loop without a separate bounds check.
    auto at = [&](qsizetype i) -> int { return i < size ? static_cast<int>(text[i]) : 0; };
    auto isDigit = [&](qsizetype i) { return at(i) >= '0' && at(i) <= '9'; };
    qsizetype i = 0;
    while (at(i) == ' ') {
        ++i;
    }
    // Collect the number's own text and let a correctly rounding conversion
    // read it ("0.3" must be the double nearest 0.3).
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
        negative = at(i) == '-';
        ++i;
    }
    QByteArray number;
    bool digits = false;
    // Records whether the whole part had a non-zero digit, which decides whether an out-of-range
    // result is read as huge or as zero.
    bool wholeNonZero = false;
    while (isDigit(i)) {
        wholeNonZero = wholeNonZero || at(i) != '0';
        number.append(static_cast<char>(at(i)));
        digits = true;
        ++i;
    }
    if (at(i) == '.') {
        number.append('.');
        ++i;
        while (isDigit(i)) {
            number.append(static_cast<char>(at(i)));
            digits = true;
            ++i;
        }
    }
    // A sign or a lone "." with no digits reads 0. "  -12.5x" collects "12.5" and returns -12.5.
    if (!digits) {
        return 0.0;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too many digits: the largest value for a big number, 0 for a tiny one.
        value = wholeNonZero ? std::numeric_limits<double>::max() : 0.0;
    }
    if (value == 0.0) {
        return 0.0;  // no negative zero from "-0"
    }
    return negative ? -value : value;
}

}  // namespace

double ReadLenientNumber(QByteArrayView text) {
    return ReadLenient(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

double ReadLenientNumber(QStringView text) { return ReadLenient(text.utf16(), text.size()); }

int RoundHalfEven(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // std::round sends halves away from zero, so an exact half is redone on value/2: 2.5 gives 2,
    // 3.5 gives 4, -2.5 gives -2.
    double r = std::round(value);
    if (std::fabs(r - value) == 0.5) {
        r = 2.0 * std::round(value / 2.0);
    }
    // Clamped while still a double, because casting an out-of-range double to int is undefined.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(r, lo, hi));
}

// 40000.4 rounds to 40000 and is held to 32767.
qint16 ToInt16Field(double value) {
    return static_cast<qint16>(std::clamp(RoundHalfEven(value), -32768, 32767));
}

}  // namespace nuvelo
