#include "score/score_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "score/legacy_text.h"
#include "score/line_kinds.h"
#include "platform/cp1256.h"
#include "platform/file_commit.h"
#include "platform/regular_file.h"

namespace nuvelo {
namespace {

constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr char Quote = '"';
// What a double quote in the title is written as: the closing curly quote of
// Windows-1256, since the reader ends the item at the first straight quote.
constexpr char TitleQuote = '\x94';
// A blank record among the elements is a forced system break.
constexpr char ForcedBreakLine[] = "L        ";
// Elements are padded to this length when loaded.
constexpr int LoadedElementLength = 22;
// The speed bar's range.
constexpr int SpeedBarMin = 20;
constexpr int SpeedBarMax = 320;

bool IsLineEnd(char c) { return c == Cr || c == Lf; }

// Reads the items and records of a score file. Line ends are CR LF, LF or CR.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    // One item. Leading blanks are skipped. A quoted item runs to the next
    // double quote, line breaks included; the rest of its record is skipped.
    // An unquoted item runs to the next comma or line end; after a comma the
    // rest of the record is skipped too. Empty when the file ends before the
    // item or inside its quotes.
    std::optional<QByteArray> ReadItem() {
        while (!AtEnd() && bytes_[pos_] == ' ') {
            ++pos_;
        }
        if (AtEnd()) {
            return std::nullopt;
        }
        QByteArray item;
        if (bytes_[pos_] == Quote) {
            const qsizetype close = bytes_.indexOf(Quote, pos_ + 1);
            if (close < 0) {
                return std::nullopt;
            }
            item = bytes_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
        } else {
            const qsizetype start = pos_;
            while (!AtEnd() && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) {
                ++pos_;
            }
            item = bytes_.mid(start, pos_ - start);
        }
        SkipRestOfRecord();
        return item;
    }

    // Everything up to the next line end, as a view into the file's bytes.
    // The last record needs no line end, and a final line end opens no
    // further record.
    std::optional<QByteArrayView> ReadRecord() {
        if (AtEnd()) {
            return std::nullopt;
        }
        const qsizetype start = pos_;
        pos_ = NextLineEnd();
        const QByteArrayView record(bytes_.constData() + start, pos_ - start);
        SkipLineEnd();
        return record;
    }

private:
    void SkipRestOfRecord() {
        while (!AtEnd() && !IsLineEnd(bytes_[pos_])) {
            ++pos_;
        }
        SkipLineEnd();
    }

    void SkipLineEnd() {
        if (!AtEnd() && bytes_[pos_] == Cr) {
            ++pos_;
            if (!AtEnd() && bytes_[pos_] == Lf) {
                ++pos_;
            }
        } else if (!AtEnd() && bytes_[pos_] == Lf) {
            ++pos_;
        }
    }

    // The next CR and the next LF are each found once and remembered, so the
    // records are found in one pass whatever line ends the file uses.
    qsizetype NextLineEnd() {
        if (nextCr_ < pos_) {
            nextCr_ = Find(Cr);
        }
        if (nextLf_ < pos_) {
            nextLf_ = Find(Lf);
        }
        return std::min(nextCr_, nextLf_);
    }

    // From pos_; the end of the bytes when there is none.
    qsizetype Find(char c) const {
        const char* data = bytes_.constData();
        const void* at = std::memchr(data + pos_, c, static_cast<std::size_t>(bytes_.size() - pos_));
        return at != nullptr ? static_cast<const char*>(at) - data : bytes_.size();
    }

    const QByteArray& bytes_;
    qsizetype pos_ = 0;
    qsizetype nextCr_ = -1;
    qsizetype nextLf_ = -1;
};

// The durations a note or rest line carries in columns 3-5: " -1", "  1",
// "  2", "  3", "  4", "  6", "  8", " 12", " 16", " 20", " 24", " 28", " 32"
// and " 48".
bool IsDurationField(char c3, char c4, char c5) {
    if (c3 != ' ') {
        return false;
    }
    switch (c4) {
    case ' ':
        switch (c5) {
        case '1': case '2': case '3': case '4': case '6': case '8':
            return true;
        default:
            return false;
        }
    case '-':
        return c5 == '1';
    case '1':
        return c5 == '2' || c5 == '6';
    case '2':
        return c5 == '0' || c5 == '4' || c5 == '8';
    case '3':
        return c5 == '2';
    case '4':
        return c5 == '8';
    default:
        return false;
    }
}

bool StartsWithAny(QByteArrayView line, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [line](const char* word) { return line.startsWith(word); });
}

// The loader keeps only lines a reader knows; exact letter case. Decided by
// the first letter before any word is compared: the loader asks this of
// every record.
bool IsAcceptedLine(QByteArrayView line) {
    const char first = Column(line, 1);
    if (first == '0' || first == 'L' || IsDurationField(Column(line, 3), Column(line, 4), Column(line, 5))) {
        return true;
    }
    switch (first) {
    case 'A':
        return line.startsWith("ALL");  // with ALL8U, ALL8D and ALL8N
    case 'R':
        return StartsWithAny(line, {"REP{", "REP}", "REPB1", "REPB2", "REPS{", "REPS}"}) ||
               StartsWithRhythmKeyword(line);
    case 'T':
        return line.startsWith("TEMPO");
    case 'V':
        return StartsWithAny(line, {"VOL{1", "VOL{2"});
    default:
        return false;
    }
}

bool IsTempoLine(QByteArrayView line) {
    if (line.size() < 5) {
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        const char c = line[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != "TEMPO"[i]) {
            return false;
        }
    }
    return true;
}

// Lines whose column 7 is not a beam marker. Asked of every loaded element,
// so the first letter rules most lines out before any word is compared.
bool KeepsColumn7(QByteArrayView line) {
    if (line.size() <= 7) {
        return true;
    }
    switch (line[0]) {
    case 'L':
        return true;
    case 'T':
        return line.startsWith("TEMPO");
    case 'R':
        return StartsWithRhythmKeyword(line);
    default:
        return false;
    }
}

// An element as it is loaded: padded to LoadedElementLength, its column 7
// cleared unless the line keeps it.
void AssignElement(QByteArray& line, QByteArrayView text) {
    AssignInPlace(line, text, LoadedElementLength);
    if (!KeepsColumn7(line)) {
        line[6] = ' ';
    }
}

// Title bytes as the title box holds them: CR LF, CR and LF become "\n".
QString TitleFromBytes(QByteArray bytes) {
    bytes.replace("\r\n", "\n");
    bytes.replace(Cr, Lf);
    return DecodeCp1256(bytes);
}

QByteArray TitleToBytes(QString title) {
    title.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    title.replace(QChar(Cr), QChar(Lf));
    QByteArray bytes = EncodeCp1256(title);
    bytes.replace(Quote, TitleQuote);
    bytes.replace("\n", "\r\n");
    return bytes;
}

ScoreLoad Failure(ScoreLoadStatus status) {
    ScoreLoad load;
    load.Status = status;
    return load;
}

QString FailureMessage(ScoreLoadStatus status, const QString& path) {
    switch (status) {
    case ScoreLoadStatus::CantOpen:
        return QString::fromLatin1(CantOpenFileText) + "\n" + path;
    case ScoreLoadStatus::MemoryFull:
        return QString::fromLatin1(MemoryFullText);
    case ScoreLoadStatus::Ok:
    case ScoreLoadStatus::NoPath:
        break;
    }
    return {};
}

}  // namespace

ScoreLoad ParseScoreFile(const QByteArray& bytes) {
    ScoreLoad load;
    ParseScoreFile(bytes, load);
    return load;
}

void ParseScoreFile(const QByteArray& bytes, ScoreLoad& load) {
    // A parse writes no line above its final count + 1 (a rejected record
    // borrows the next index only until the next record), and a failed one
    // leaves the count at the last line it wrote; so only those lines need
    // emptying for the load to read as a fresh one.
    ScoreDocument& doc = load.Document;
    const int used = std::clamp(doc.ScoreLineCount + 1, 0, ScoreLineCapacity);
    for (int i = 0; i <= used; ++i) {
        ClearInPlace(doc.ScoreLines[i]);
    }
    doc.ScoreLineCount = 0;
    doc.ScoreFileName.clear();
    doc.ScoreModified = false;
    doc.Description.clear();
    doc.TextFontName.clear();
    load.Status = ScoreLoadStatus::CantOpen;
    load.Message.clear();
    load.Legacy = false;

    RecordReader reader(bytes);
    const std::optional<QByteArray> first = reader.ReadItem();
    if (!first) {
        return;
    }
    // The signature is recognised after the conversion, which leaves plain
    // ASCII such as the signature unchanged; a file that starts with it as
    // written needs no conversion.
    const bool signedAsWritten = *first == FileSignature;
    const QByteArray converted = signedAsWritten ? QByteArray() : DecodeLegacyPersianText(*first);
    if (signedAsWritten || converted == FileSignature) {
        const std::optional<QByteArray> title = reader.ReadItem();
        if (!title) {
            return;
        }
        doc.Description = TitleFromBytes(*title);
    } else {
        load.Legacy = true;
        doc.Description = TitleFromBytes(converted);
    }

    // Line 1 becomes the key-signature line only once line 2 shows a tempo
    // line; a rejected record at 1..3 keeps its index, one at 4 or above gives
    // it to the next record.
    // Indexed directly: every index used below is checked against the capacity.
    QByteArray* const lines = &*doc.ScoreLines.begin();
    int count = 0;
    bool keySignatureTaken = false;
    QByteArrayView firstRecord;
    QByteArrayView lastRecord;  // what PenLine is left holding
    while (const std::optional<QByteArrayView> record = reader.ReadRecord()) {
        const QByteArrayView raw = *record;
        ++count;
        if (count == 1) {
            firstRecord = raw;
        }
        if (!keySignatureTaken && count == 2 && IsTempoLine(raw)) {
            AssignInPlace(doc.ScoreLines[KeySignatureLineIndex],
                          firstRecord.first(std::min<qsizetype>(firstRecord.size(), LineBufLength)), LineBufLength);
            keySignatureTaken = true;
        }
        const QByteArrayView line =
            count >= FirstElementIndex && IsBlankLine(raw) ? QByteArrayView(ForcedBreakLine) : raw;
        lastRecord = line;
        if (IsAcceptedLine(line)) {
            if (count > ScoreLineCapacity) {
                // Loading a cut-off copy would let a later Save destroy the rest.
                AssignInPlace(doc.PenLine(), line);
                load.Status = ScoreLoadStatus::MemoryFull;
                doc.ScoreLineCount = ScoreLineCapacity;
                return;
            }
            if (count >= FirstElementIndex) {
                AssignElement(lines[count], line);
            } else {
                AssignInPlace(lines[count], line);
            }
        } else {
            // Once the key signature is taken a rejected record still lands
            // on its index, until the next record takes that index over.
            if (keySignatureTaken && count <= ScoreLineCapacity) {
                AssignInPlace(lines[count], raw);
            }
            if (count >= FirstElementIndex) {
                --count;
            }
        }
    }
    if (count > 0) {
        AssignInPlace(doc.PenLine(), lastRecord);
    }
    doc.ScoreLineCount = count;
    doc.ScoreModified = false;
    load.Status = ScoreLoadStatus::Ok;
}

ScoreLoad LoadScoreFile(const QString& path) {
    if (path.isEmpty()) {
        return Failure(ScoreLoadStatus::NoPath);
    }
    QString openPath = path;
    while (openPath.endsWith(' ')) {
        openPath.chop(1);
    }
    // Only a regular file is read: a pipe or a device could keep the loader
    // waiting or reading for ever.
    const RegularFileRead file = ReadRegularFile(openPath, MaxScoreFileBytes);
    ScoreLoad load = file.Ok() ? ParseScoreFile(file.Bytes) : Failure(ScoreLoadStatus::CantOpen);
    load.Message = FailureMessage(load.Status, path);
    if (load.Ok()) {
        load.Document.ScoreFileName = path;
    }
    return load;
}

std::optional<HeaderTempo> ReadHeaderTempo(const ScoreDocument& doc) {
    const QByteArray& line = doc.ScoreLines[TempoLineIndex];
    if (!IsTempoLine(line)) {
        return std::nullopt;
    }
    const double v = ReadLenientNumber(Columns(line, 6, 9));
    HeaderTempo tempo;
    tempo.FileTempo = v == -2.0 ? -2.0 : std::abs(v);
    tempo.PlayTempo = tempo.FileTempo;
    if (tempo.PlayTempo > SpeedBarMin) {
        // The bar cannot go past its range, so a faster header tempo plays at
        // the bar's top instead of failing the load.
        const int bar = std::clamp(RoundHalfEven(tempo.PlayTempo), SpeedBarMin, SpeedBarMax);
        tempo.SpeedBarValue = bar;
        tempo.PlayTempo = bar;
    }
    tempo.ShownTempo = tempo.PlayTempo;
    return tempo;
}

QByteArray ScoreFileHeader(const QString& description) {
    QByteArray header;
    header += Quote;
    header += FileSignature;
    header += Quote;
    header += "\r\n";
    header += Quote;
    header += TitleToBytes(description);
    header += Quote;
    header += "\r\n";
    return header;
}

QByteArray SerializeScore(const ScoreDocument& doc) {
    QByteArray bytes;
    SerializeScore(doc, bytes);
    return bytes;
}

void SerializeScore(const ScoreDocument& doc, QByteArray& bytes) {
    const QByteArray header = ScoreFileHeader(doc.Description);
    const int count = std::clamp(doc.ScoreLineCount, 0, ScoreLineCapacity);
    constexpr qsizetype RecordLength = LineBufLength + 2;
    // Sized once and written in place.
    ClearInPlace(bytes);
    bytes.resize(header.size() + count * RecordLength);
    char* out = std::copy(header.begin(), header.end(), bytes.data());
    for (int i = 1; i <= count; ++i) {
        const QByteArrayView line(doc.ScoreLines[i]);
        const QByteArrayView kept = line.first(std::min<qsizetype>(line.size(), LineBufLength));
        char* const end = out + LineBufLength;
        // A CR or LF inside a line is written as a blank, so that it cannot
        // split the record.
        out = std::transform(kept.begin(), kept.end(), out, [](char c) { return IsLineEnd(c) ? ' ' : c; });
        std::fill(out, end, ' ');
        out = end;
        *out++ = Cr;
        *out++ = Lf;
    }
}

ScoreSave WriteScoreFile(const QString& path, const ScoreDocument& doc) {
    const QByteArray bytes = SerializeScore(doc);
    ScoreSave save;
    save.Ok = WriteFileWhole(path, bytes);
    if (!save.Ok) {
        save.Message = QString::fromLatin1(CantSaveFileText) + "\n" + path;
    }
    return save;
}

ScoreSave SaveScoreFile(ScoreDocument& doc, const QString& path) {
    ScoreSave save = WriteScoreFile(path, doc);
    if (save.Ok) {
        doc.ScoreModified = false;
        doc.ScoreFileName = path;
    }
    return save;
}

}  // namespace nuvelo
