/*
 * Reads fixed columns of score lines: exact or case-blind comparisons, numbers over a column span,
 * a trimmed upper-case keyword for whole-line matches, and a blank-padded fixed-width line buffer.
 */
#include "render/line_text.h"

#include <algorithm>
#include <cstring>

#include "score/score_document.h"

namespace nuvelo {

bool ColumnsAre(QByteArrayView line, int first, QByteArrayView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every position goes through Column, so text may run past the line's end and is compared
        // with whatever Column returns there.
        if (Column(line, first + static_cast<int>(i)) != text[i]) {
            return false;
        }
    }
    return true;
}

bool ColumnsAreAnyCase(QByteArrayView line, int first, QByteArrayView upperText) {
    for (qsizetype i = 0; i < upperText.size(); ++i) {
        if (UpperAscii(Column(line, first + static_cast<int>(i))) != upperText[i]) {
            return false;
        }
    }
    return true;
}

bool StartsAnyCase(QByteArrayView line, QByteArrayView upperText) {
    // The length test fails a line shorter than the text, even where Column would supply matching
    // blanks.
    return line.size() >= upperText.size() && ColumnsAreAnyCase(line, 1, upperText);
}

double ColumnsNumber(QByteArrayView line, int first, int last) {
    // The layout reads at most a few columns at a time; longer spans take the general way.
    constexpr int Kept = 40;
    if (last - first + 1 > Kept) {
        return ReadLenientNumber(Columns(line, first, last));
    }
    // Spans of up to 40 columns are copied to the stack; last below first leaves n at 0 and reads
    // an empty view.
    char text[Kept];
    int n = 0;
    for (int column = first; column <= last; ++column) {
        text[n++] = Column(line, column);
    }
    return ReadLenientNumber(QByteArrayView(text, n));
}

LineKeyword::LineKeyword(QByteArrayView line) {
    qsizetype end = line.size();
    // Trailing blanks are dropped, so "rep}  " keeps size 4 and text "REP}".
    while (end > 0 && line[end - 1] == ' ') {
        --end;
    }
    size_ = end;
    for (qsizetype i = 0; i < std::min(end, KeptLength); ++i) {
        text_[i] = UpperAscii(line[i]);
    }
}

bool LineKeyword::operator==(QByteArrayView upperWord) const {
    // A line longer than KeptLength is only partly stored, so it equals no word.
    return size_ == upperWord.size() && size_ <= KeptLength &&
           (size_ == 0 || std::memcmp(text_, upperWord.data(), static_cast<std::size_t>(size_)) == 0);
}

void FillLineBuf(QByteArray& buffer, QByteArrayView line) {
    const qsizetype n = std::min<qsizetype>(line.size(), LineBufLength);
    // Longer lines are cut at LineBufLength, and shorter ones are padded with blanks up to it.
    buffer.resize(LineBufLength);
    char* out = buffer.data();
    if (n > 0) {
        std::memcpy(out, line.data(), static_cast<std::size_t>(n));
    }
    std::memset(out + n, ' ', static_cast<std::size_t>(LineBufLength - n));
}

}  // namespace nuvelo
