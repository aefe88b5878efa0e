#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>

namespace nuvelo {

// The last usable index of ScoreLines.
inline constexpr int ScoreLineCapacity = 2048;

// Every line is exactly this long on file and in the undo snapshots.
inline constexpr int LineBufLength = 32;

// Index of the line the pen edits; never saved, never played.
inline constexpr int PenLineIndex = 0;
inline constexpr int KeySignatureLineIndex = 1;
inline constexpr int TempoLineIndex = 2;
inline constexpr int RhythmLineIndex = 3;
inline constexpr int FirstElementIndex = 4;

// Shown when a line would be added to a full score (and by a file that does
// not fit).
inline constexpr char MemoryFullText[] = "Memory full!";

// The 2049 score lines, indices 0..ScoreLineCapacity, as Windows-1256 bytes,
// one byte per column. An index outside the array never crashes: reading it
// gives an empty line and writing it goes nowhere (a warning is logged, since
// it is always a fault of the caller).
class ScoreLineArray {
public:
    static constexpr int Size = ScoreLineCapacity + 1;

    QByteArray& operator[](int index) { return IsValidIndex(index) ? lines_[index] : Outside(index); }
    const QByteArray& operator[](int index) const {
        return IsValidIndex(index) ? lines_[index] : OutsideConst(index);
    }

    static constexpr bool IsValidIndex(int index) { return index >= 0 && index < Size; }

    auto begin() { return lines_.begin(); }
    auto end() { return lines_.end(); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    // Compares the lines only.
    bool operator==(const ScoreLineArray& other) const;

private:
    QByteArray& Outside(int index);
    static const QByteArray& OutsideConst(int index);

    std::array<QByteArray, Size> lines_;
    QByteArray outside_;  // target of writes past either end
};

// The score document. Plain data: commands take it by reference; loading
// builds a new one and replaces the current one only when loading succeeded.
struct ScoreDocument {
    // 0 is PenLine, 1 the key-signature line, 2 the header tempo line, 3 the
    // header rhythm line, 4..ScoreLineCount the elements in playing order.
    // Lines above the count keep whatever they last held.
    ScoreLineArray ScoreLines;
    // Index of the last line in use; 0 until the first New or Open.
    int ScoreLineCount = 0;
    // Full path of the score's file: empty at start, "Untitled" after New.
    QString ScoreFileName;
    // Changed since opened or saved.
    bool ScoreModified = false;
    // The score's title as the title box holds it, line breaks as "\n".
    // It is Windows-1256 text on file.
    QString Description;
    // Font of the title and of text lines.
    QString TextFontName;

    QByteArray& PenLine() { return ScoreLines[PenLineIndex]; }
    const QByteArray& PenLine() const { return ScoreLines[PenLineIndex]; }

    // A command that adds a line refuses (with MemoryFullText) when this is false.
    bool HasRoomForLine() const { return ScoreLineCount < ScoreLineCapacity; }

    friend bool operator==(const ScoreDocument&, const ScoreDocument&) = default;
};

// ---- Line helpers shared by every reader and writer of score lines ----

// The text cut at 32 bytes or padded with blanks to 32.
QByteArray LineBuf(QByteArrayView text);

// The text padded with blanks to at least `length` bytes; never cut.
QByteArray PadLine(QByteArrayView text, int length);

// Column n (from 1); a column past the end (or before the start) reads as a blank.
// Inline: readers and the renderer ask it of every line.
inline char Column(QByteArrayView line, int n) { return (n >= 1 && n <= line.size()) ? line[n - 1] : ' '; }

// Columns first..last (from 1, inclusive), blanks past the end.
QByteArray Columns(QByteArrayView line, int first, int last);

// Sets `line` to `text` padded with blanks to `padTo` bytes (never cut),
// writing into the line's own buffer when nothing else shares it and it has
// room: a reader that fills the same lines file after file then allocates
// almost nothing.
void AssignInPlace(QByteArray& line, QByteArrayView text, qsizetype padTo = 0);

// Empties `bytes`, keeping its buffer when nothing else shares it.
void ClearInPlace(QByteArray& bytes);

// The first n bytes (fewer when the line is shorter).
QByteArray LineStart(QByteArrayView line, int n);

// ASCII upper case with trailing blanks removed: the form keyword lines are
// compared in by the readers that ignore letter case.
QByteArray UpperTrimmed(QByteArrayView line);

// ASCII upper case only.
QByteArray AsciiUpper(QByteArrayView text);

// True when the text is empty or only blanks.
bool IsBlankLine(QByteArrayView line);

// The line count as text, left-aligned and blank-padded to 32: what the loader
// and the undo writer leave in PenLine.
QByteArray LineCountText(int count);

// ---- Numbers in score lines ----

// Lenient reading: leading blanks skipped, an optional sign, digits and one
// decimal point; reading stops at the first character that cannot continue the
// number; a text that does not begin with a number reads 0.
double ReadLenientNumber(QByteArrayView text);
double ReadLenientNumber(QStringView text);

// Nearest whole number, halves to even; clamped to the int range (NaN gives 0).
int RoundHalfEven(double value);

// A value stored in a 16-bit field: rounded as RoundHalfEven, clamped to
// -32768..32767 so that an out-of-range value never fails.
qint16 ToInt16Field(double value);

}  // namespace nuvelo
