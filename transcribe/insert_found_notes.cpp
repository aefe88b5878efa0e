/*
 * Turns the records of the last analysis into score lines and inserts them at the cursor.
 * FoundNotesWriter walks the records in order, turning each gap into a rest and each segment into
 * a note, both measured in eighths of a beat at the shown tempo. A value that no single piece
 * covers is split into tied pieces by FoundNotePiece, and what rounding leaves over is carried, as
 * bytes, into the next value. FoundNoteHead names the pitch either from the key grid or with
 * explicit accidentals. InsertFoundNotes inserts only when the score has room for every line, then
 * shifts the later lines down, fills the gap, saves an undo snapshot and renders.
 */
#include "transcribe/insert_found_notes.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <optional>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "playback/playback_state.h"
#include "score/edit_state.h"

namespace nuvelo {

namespace {

// How one quarter-tone pitch class (0 = C) is named: with explicit
// accidentals, or by the key's boxes, the second box possibly lying across
// the B-C boundary.
struct PitchNaming {
    // Step 1..7 and letter used when exact notes are chosen; the Kind/Step pairs are the grid
    // boxes tried otherwise.
    int ExactStep;
    char ExactLetter;
    KeyKind FirstKind;
    int FirstStep;
    // An optional fallback box. SecondOctaveShift moves the octave when that box lies across the
    // B–C boundary.
    std::optional<KeyKind> SecondKind;
    int SecondStep;
    int SecondOctaveShift;
};

using K = KeyKind;
constexpr std::optional<KeyKind> kNone = std::nullopt;

// Indexed by quarter tones above C, 0..23. For example, index 2 (one semitone up) has exact step 1
// with letter 'D', then a sharp box on step 1, then a flat box on step 2.
const std::array<PitchNaming, 24> kNaming{{
    {1, 'N', K::Natural, 1, K::Sharp, 7, -1},  // C, or B sharp below
    {1, 'S', K::Sori, 1, kNone, 0, 0},
    {1, 'D', K::Sharp, 1, K::Flat, 2, 0},
    {2, 'K', K::Koron, 2, kNone, 0, 0},
    {2, 'N', K::Natural, 2, kNone, 0, 0},
    {2, 'S', K::Sori, 2, kNone, 0, 0},
    {2, 'D', K::Sharp, 2, K::Flat, 3, 0},
    {3, 'K', K::Koron, 3, kNone, 0, 0},
    {3, 'N', K::Natural, 3, K::Flat, 4, 0},
    {3, 'S', K::Sori, 3, K::Koron, 4, 0},
    {4, 'N', K::Sharp, 3, K::Natural, 4, 0},
    {4, 'S', K::Sori, 4, kNone, 0, 0},
    {4, 'D', K::Sharp, 4, K::Flat, 5, 0},
    {5, 'K', K::Koron, 5, kNone, 0, 0},
    {5, 'N', K::Natural, 5, kNone, 0, 0},
    {5, 'S', K::Sori, 5, kNone, 0, 0},
    {5, 'D', K::Sharp, 5, K::Flat, 6, 0},
    {6, 'K', K::Koron, 6, kNone, 0, 0},
    {6, 'N', K::Natural, 6, kNone, 0, 0},
    {6, 'S', K::Sori, 6, kNone, 0, 0},
    {6, 'D', K::Sharp, 6, K::Flat, 7, 0},
    {7, 'K', K::Koron, 7, kNone, 0, 0},
    {7, 'N', K::Natural, 7, K::Flat, 1, 1},  // B, or C flat above
    {7, 'S', K::Sori, 7, K::Koron, 1, 1},    // B sori, or C koron above
}};

// Right-justified in three columns, so 8 becomes "  8".
QByteArray Duration(int duration) { return QByteArray::number(duration).rightJustified(3, ' '); }

// Rest head: step digit '0', the octave digit, the duration and a blank in the letter column.
QByteArray RestHead(char octaveDigit, int duration) { return QByteArray(1, '0') + octaveDigit + Duration(duration) + ' '; }

// A note number far outside any octave would overflow the arithmetic.
constexpr double kNoteLimit = 1.0e6;

QString AnalysisFile(const QString& folder, const char* name) {
    const QString file = QString::fromLatin1(name);
    return folder.isEmpty() ? WorkFile(file) : QDir(folder).filePath(file);
}

// An empty file counts as having no records.
std::optional<std::vector<PitchSegment>> ReadRecords(const QString& path) {
    std::optional<std::vector<PitchSegment>> records = ReadPitchRecords(path);
    if (!records || records->empty()) {
        return std::nullopt;
    }
    return records;
}

}  // namespace

// Gives the largest piece not above v, with small pieces dropped or raised by the minimum
// duration. For example, v = 13 with VSMinDur 8 gives 8, and v = 3 with VSMinDur 8 gives 0,
// leaving that value to the carry.
int FoundNotePiece(int v, int vsMinDur) {
    if (v >= 32) return 32;
    if (v >= 24) return 24;
    if (v >= 16) return 16;
    if (v >= 12) return vsMinDur >= 8 ? 8 : 12;
    if (v >= 8) return 8;
    if (v >= 6) return vsMinDur >= 8 ? 8 : vsMinDur >= 4 ? 4 : 6;
    if (v >= 4) return vsMinDur >= 8 ? 8 : 4;
    if (v >= 3) return vsMinDur >= 8 ? 0 : vsMinDur >= 4 ? 4 : 3;
    if (v >= 2) return vsMinDur >= 8 ? 0 : vsMinDur >= 4 ? 4 : 2;
    if (v >= 1) return vsMinDur >= 4 ? 0 : vsMinDur >= 2 ? 2 : 1;
    return 0;
}

QByteArray FoundNoteHead(double n, int duration, const FoundNotesOptions& options, const KeyGrid& grid) {
    if (!std::isfinite(n) || std::abs(n) > kNoteLimit) {
        return RestHead('0', duration);
    }
    // Example: n = 61.5 with OctIns 3 gives octave 37/12 − 3 + 2 = 2, and p = 123 mod 24 = 3.
    const int whole = static_cast<int>(std::floor(n));
    // Division of ints truncates toward zero, as the octave must.
    int octave = std::max(0, (whole - 24) / 12 - options.OctIns + 2);
    // Folded into 0..23 even for negative n, where % keeps the sign.
    const int p = ((static_cast<int>(std::floor(2 * n)) % 24) + 24) % 24;
    if (octave > 9) {
        // Two digits would shift every column after it.
        return RestHead('0', duration);
    }
    const QByteArray rest = RestHead(static_cast<char>('0' + octave), duration);
    if (octave == 0) {
        return rest;
    }
    const PitchNaming& name = kNaming[static_cast<std::size_t>(p)];
    int step = 0;
    char letter = ' ';
    // Exact names ignore the key grid. Otherwise the first listed box that is on in the grid gives
    // the step, and a pitch that neither box holds is written as a rest.
    if (options.ChExactNote) {
        step = name.ExactStep;
        letter = name.ExactLetter;
    } else if (grid.IsOn(name.FirstStep, name.FirstKind)) {
        step = name.FirstStep;
    } else if (name.SecondKind && grid.IsOn(name.SecondStep, *name.SecondKind)) {
        step = name.SecondStep;
        octave += name.SecondOctaveShift;
    } else {
        return rest;
    }
    // Checked again because the second box's shift can move octave 9 to 10 or octave 1 to 0.
    if (octave < 1 || octave > 9) {
        return rest;
    }
    return QByteArray(1, static_cast<char>('0' + step)) + static_cast<char>('0' + octave) + Duration(duration) +
           letter;
}

FoundNotesWriter::FoundNotesWriter(const FoundNotesOptions& options, const KeyGrid& grid)
    : options_(options), grid_(grid) {
    const double tempo = options_.ShownTempo;
    // k_ is bytes per eighth of a beat and turns leftover value back into bytes; BitRate 44100 at
    // tempo 120 gives 44100·60/960 = 2756.25.
    k_ = tempo > 0 ? options_.BitRate * 60 / (8 * tempo) : 0;
}

int FoundNotesWriter::Value(double bytes) {
    // The previous carry is added in bytes before converting. The 0.01 lets a value a hair below a
    // whole count as that whole. Example: 22050 bytes at 44100 and tempo 120 with no carry give 8,
    // and the carry is reset to the remainder.
    const double raw = 8 * (bytes + carry_) * options_.ShownTempo / (60 * options_.BitRate);
    const double whole = std::floor(raw + 0.01);
    // More 32nds than a score can hold lines is refused later anyway.
    const int value = static_cast<int>(std::clamp(whole, -1.0e8, 1.0e8));
    carry_ = (raw + 0.01 - whole) * k_;
    return value;
}

void FoundNotesWriter::WritePieces(int value, double note, bool rest) {
    int total = value;
    int written = 0;
    // Stops once more lines are queued than the score can hold; InsertFoundNotes then refuses the
    // whole insertion.
    while (total > 0 && static_cast<int>(lines_.size()) <= ScoreLineCapacity) {
        const int piece = FoundNotePiece(total, options_.VSMinDur);
        if (piece == 0) {
            break;
        }
        QByteArray line = rest ? RestHead('0', piece) : FoundNoteHead(note, piece, options_, grid_);
        const int remainder = total - piece;
        // A tie needs a piece to tie to: a remainder below the smallest
        // value is left to the carry.
        if (remainder > 0 && FoundNotePiece(remainder, options_.VSMinDur) > 0) {
            line += " TI";
        }
        lines_.push_back(PadLine(line, FoundNoteLineLength));
        written += piece;
        total = remainder;
    }
    // Value that was not written, from a dropped piece or a capacity stop, returns to the carry as
    // rounded bytes; one eighth at k_ 2756.25 adds 2756.
    carry_ += std::floor(0.5 + static_cast<double>(value - written) * k_);
}

void FoundNotesWriter::Add(const PitchSegment& record) {
    double start = record.Start;
    double end = record.End;
    // With silence trimming on, both ends move back by SilentInd bytes.
    if (options_.ChSilent && options_.SilentInd > 0) {
        start -= static_cast<double>(options_.SilentInd);
        end -= static_cast<double>(options_.SilentInd);
    }
    // A gap since the written position becomes rest pieces. After the rest and again after the
    // note, the position moves to this record's end plus the carry, so the next gap is measured
    // from there.
    if (start - writePosition_ > 0) {
        WritePieces(Value(start - writePosition_), 0, true);
        writePosition_ = RoundHalfEven(end + carry_);
    }
    if (end - start > 0) {
        WritePieces(Value(end - start), record.Note, false);
        writePosition_ = RoundHalfEven(end + carry_);
    }
}

InsertFoundNotesOutcome InsertFoundNotes(EditContext& ctx, KeyGrid& grid, const InsertFoundNotesRequest& request) {
    const FoundNotesOptions& options = request.Options;
    if (options.BitRate < 1) {
        return InsertFoundNotesOutcome::NothingToDo;
    }
    // Refused while another commit runs or the renderer is busy, since both work on the score
    // lines.
    if (ctx.CommitRunning || ctx.Renderer.Busy()) {
        return InsertFoundNotesOutcome::Busy;
    }
    ScoreDocument& doc = ctx.Doc;
    if (doc.ScoreLineCount < FirstElementIndex) {
        return InsertFoundNotesOutcome::NothingToDo;
    }
    // The insertion point is clamped into the element lines, and the key in force there loads the
    // grid used to name pitches.
    const int cursor = std::clamp(ctx.Edit.CursorIndex, FirstElementIndex, doc.ScoreLineCount);
    LoadKeyInForce(grid, doc.ScoreLines, cursor);

    // An empty segment file means the last analysis found nothing, whatever
    // an older note file still holds.
    const std::optional<std::vector<PitchSegment>> segments =
        ReadRecords(AnalysisFile(request.Folder, SegmentFileName));
    if (!segments) {
        return InsertFoundNotesOutcome::NoNotes;
    }
    // Unquantised inserts the segments themselves; otherwise the note file is read and must also
    // be non-empty.
    const std::optional<std::vector<PitchSegment>> records =
        request.Unquantised ? segments : ReadRecords(AnalysisFile(request.Folder, NoteFileName));
    if (!records) {
        return InsertFoundNotesOutcome::NoNotes;
    }

    FoundNotesWriter writer(options, grid);
    for (const PitchSegment& record : *records) {
        writer.Add(record);
    }
    std::vector<QByteArray> lines;
    const bool tempoLine = request.ChTempoToSheet;
    const QByteArray tempoText = "TEMPO" + QByteArray::number(request.Tempo);
    // At the first element the tempo belongs to the score's own tempo line.
    const bool tempoReplaces = tempoLine && cursor == FirstElementIndex;
    if (tempoLine && !tempoReplaces) {
        lines.push_back(tempoText);
    }
    lines.insert(lines.end(), writer.Lines().begin(), writer.Lines().end());
    const int n = static_cast<int>(lines.size());
    // Example: with a capacity of 1000 and 990 lines in use there is room for 10 lines, so 11 new
    // lines refuse the insertion.
    if (n > ScoreLineCapacity - doc.ScoreLineCount) {
        // All or nothing: a part of the notes would be worse than none.
        ctx.Dialogs.Message(QString::fromLatin1(MemoryFullText), ctx.ProgramTitle, MsgButtons::Ok);
        return InsertFoundNotesOutcome::MemoryFull;
    }

    // CommitRunning stays set until the last step, so an insertion started meanwhile returns Busy.
    ctx.CommitRunning = true;
    const PictureShownAtExit shown(ctx);
    HidePicture(ctx);
    if (tempoReplaces) {
        doc.ScoreLines[TempoLineIndex] = tempoText;
    }
    if (tempoLine) {
        ctx.Playback.Tempo.FileTempo = request.Tempo;
    }
    // Works from the end down to the cursor so that no line is overwritten before it has moved;
    // with n = 3, the line at the cursor goes to cursor + 3.
    for (int i = doc.ScoreLineCount; i >= cursor; --i) {
        doc.ScoreLines[i + n] = doc.ScoreLines[i];
    }
    for (int j = 0; j < n; ++j) {
        doc.ScoreLines[cursor + j] = lines[static_cast<std::size_t>(j)];
    }
    doc.ScoreLineCount += n;
    ctx.Playback.Player.PlayEndIndex = doc.ScoreLineCount;
    // The cursor lands just after the inserted lines, and the last inserted line becomes the pen
    // line and the raw text.
    ctx.Edit.CursorIndex = cursor + n;
    if (n > 0) {
        ctx.Window.SetRawText(lines.back());
        doc.PenLine() = lines.back();
    }
    doc.ScoreModified = true;

    ctx.Undo.SaveUndoSnapshot(doc);
    ctx.Renderer.RenderScore();

    HidePicture(ctx);
    CopyPenPosition(ctx);
    PlacePenMarker(ctx, PenMarkerFont::InsertedLine);
    TakeCursorLineIntoPen(ctx);
    // The text and command tools stay as they are.
    ShowAroundCursorLine(ctx);
    ctx.CommitRunning = false;
    return InsertFoundNotesOutcome::Inserted;
}

}  // namespace nuvelo
