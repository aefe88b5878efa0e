/*
 * Implements the line readings declared in line_text.h without building text. Column comparisons
 * read byte by byte through Column, so columns past the line read as blanks. ColumnsNumber tries a
 * short whole-number parse before ReadLenientNumber. LineKeyword keeps a trimmed, upper-cased copy
 * of at most 16 bytes, and FillLineBuf pads each line into a reused buffer.
 */
#include "score/line_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "score/line_kinds.h"
#include "score/score_document.h"

namespace nuvelo {

bool ColumnsAre(QByteArrayView line, int first, QByteArrayView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (Column(line, first + static_cast<int>(i)) != text[i]) {
            return false;
        }
    }
    return true;
}

bool ColumnsAreAnyCase(QByteArrayView line, int first, QByteArrayView upperText) {
    for (qsizetype i = 0; i < upperText.size(); ++i) {
        // Only the line's bytes are upper-cased, so upperText must already be upper case: a
        // lower-case letter in it never matches.
        if (UpperAscii(Column(line, first + static_cast<int>(i))) != upperText[i]) {
            return false;
        }
    }
    return true;
}

bool StartsAnyCase(QByteArrayView line, QByteArrayView upperText) {
    // The length check makes "L" fail against "L ", although its column 2 would read as a blank.
    return line.size() >= upperText.size() && ColumnsAreAnyCase(line, 1, upperText);
}

bool IsTextLine(QByteArrayView line) {
    return TextLineOption(line) >= 0;
}

namespace {

// A whole number as the lenient reading reads it, or nothing where the text
// holds a decimal point or too many digits for this short way.
std::optional<double> WholeNumber(QByteArrayView line, int first, int last) {
    // Columns past last read as '\0', which ends the digit run and is no '.'.
    const auto at = [&](int column) { return column <= last ? Column(line, column) : '\0'; };
    int column = first;
    while (at(column) == ' ') {
        ++column;
    }
    bool negative = false;
    if (at(column) == '+' || at(column) == '-') {
        negative = at(column) == '-';
        ++column;
    }
    // Up to 15 digits every double holds exactly.
    constexpr int MaxDigits = 15;
    double value = 0.0;
    int digits = 0;
    for (char c = at(column); c >= '0' && c <= '9'; c = at(++column)) {
        // A 16th digit hands the whole text to ReadLenientNumber.
        if (++digits > MaxDigits) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (at(column) == '.') {
        return std::nullopt;
    }
    // So "-0" gives 0.0, not -0.0.
    if (value == 0.0) {
        return 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

double ColumnsNumber(QByteArrayView line, int first, int last) {
    if (const std::optional<double> whole = WholeNumber(line, first, last)) {
        return *whole;
    }
    return ReadLenientNumber(Columns(line, first, last));
}

LineKeyword::LineKeyword(QByteArrayView line) {
    qsizetype end = line.size();
    // Most of a line buffer is its padding: eight blanks at a time first.
    static constexpr char Blanks[] = "        ";
    while (end >= 8 && std::memcmp(line.data() + end - 8, Blanks, 8) == 0) {
        end -= 8;
    }
    while (end > 0 && line[end - 1] == ' ') {
        --end;
    }
    size_ = end;
    // A longer line keeps its size but none of its bytes; operator== then fails on size_ before it
    // reads text_.
    if (end <= KeptLength) {
        for (qsizetype i = 0; i < end; ++i) {
            text_[i] = UpperAscii(line[i]);
        }
    }
}

bool LineKeyword::operator==(QByteArrayView upperWord) const {
    return size_ == upperWord.size() && size_ <= KeptLength &&
           (size_ == 0 || std::memcmp(text_, upperWord.data(), static_cast<std::size_t>(size_)) == 0);
}

void FillLineBuf(QByteArray& buffer, QByteArrayView line) {
    const qsizetype n = std::min<qsizetype>(line.size(), LineBufLength);
    buffer.resize(LineBufLength);
    char* out = buffer.data();
    // An empty line copies nothing, and the memset then blanks all 32 bytes; a longer line is cut
    // at 32.
    if (n > 0) {
        std::memcpy(out, line.data(), static_cast<std::size_t>(n));
    }
    std::memset(out + n, ' ', static_cast<std::size_t>(LineBufLength - n));
}

}  // namespace nuvelo
