#pragma once
#include <QByteArray>
#include <QByteArrayView>

namespace nuvelo {

// Readings of a score line for the layout's per-line tests that build no
// text: a render asks them thousands of times. Each gives exactly what the
// line helpers of score_document.h give for the same question; columns count
// from 1 and read as blanks past the end of the line.

inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Columns(line, first, first + size − 1) == text.
bool ColumnsAre(QByteArrayView line, int first, QByteArrayView text);
// AsciiUpper(Columns(line, first, first + size − 1)) == upperText.
bool ColumnsAreAnyCase(QByteArrayView line, int first, QByteArrayView upperText);
// AsciiUpper(LineStart(line, size)) == upperText: the line's first bytes as
// written, a shorter line never matching.
bool StartsAnyCase(QByteArrayView line, QByteArrayView upperText);
// A text line: "L-", "L^", "L_", "Lv", "L<" or "L>" at its start, exact case.
bool IsTextLine(QByteArrayView line);
// ReadLenientNumber(Columns(line, first, last)).
double ColumnsNumber(QByteArrayView line, int first, int last);

// A line in the form keyword lines are compared in (UpperTrimmed): upper case,
// trailing blanks removed. Only its first bytes are kept; a longer line
// equals no keyword.
class LineKeyword {
public:
    explicit LineKeyword(QByteArrayView line);
    bool operator==(QByteArrayView upperWord) const;

private:
    static constexpr qsizetype KeptLength = 16;
    char text_[KeptLength];
    qsizetype size_ = 0;
};

// Line buffer of the render: the line cut or padded to 32 bytes (LineBuf),
// written into `buffer` so that its storage serves line after line.
void FillLineBuf(QByteArray& buffer, QByteArrayView line);

}  // namespace nuvelo
