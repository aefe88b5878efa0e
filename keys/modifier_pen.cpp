/*
 * Reads and rewrites the fixed columns of score lines and the pen. Columns are 1-based throughout,
 * so column n is byte n − 1. Inserts go through CmdInsert_Click, and a refused insert puts the
 * cursor line back into the pen and the raw-text box. The octave shift rewrites column 2 of each
 * selected line in place and copies the cursor line into the pen only when it changed.
 */
#include "keys/modifier_pen.h"

#include <algorithm>

#include "edit/commit_operations.h"
#include "edit/edit_context.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// Line 4 is the first element; the octave shift of a selection starts after it.
constexpr int FirstShiftedLine = FirstElementIndex + 1;

// Up turns 2..4 into 3..5 and leaves 1, 5 and higher alone; down lowers anything above 1. For
// example, 4 becomes 5 going up, while 5 stays 5.
int ShiftedOctave(int octave, OctaveShift shift) {
    if (shift == OctaveShift::Up) {
        return octave > 1 && octave < 5 ? octave + 1 : octave;
    }
    return octave > 1 ? octave - 1 : octave;
}

}  // namespace

void WriteColumns(QByteArray& line, int first, QByteArrayView text) {
    // end is the last 1-based column written. For example, first = 3 with a 3-byte text gives end
    // = 5, so a line shorter than 5 bytes is padded to 5.
    const int end = first - 1 + static_cast<int>(text.size());
    if (line.size() < end) {
        line = PadLine(line, end);
    }
    for (qsizetype k = 0; k < text.size(); ++k) {
        line[first - 1 + k] = text[k];
    }
}

int DigitColumn(QByteArrayView line, int n) {
    const char c = Column(line, n);
    // A digit column returns its value; any other byte reads 0.
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool PenTakesNoteColumns(const EditContext& ctx) {
    const char c = Column(ctx.Doc.PenLine(), 1);
    // Only an ASCII letter in column 1 refuses note columns; a digit, blank or other byte accepts
    // them.
    return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

void ReloadPenFromCursorLine(EditContext& ctx) {
    const QByteArray& line = ctx.Doc.ScoreLines[ctx.Edit.CursorIndex];
    ctx.Doc.PenLine() = line;
    ctx.Window.SetRawText(line);
}

bool InsertPenLine(EditContext& ctx) {
    // Only a Committed outcome counts as inserted; any other outcome reloads the pen.
    if (CmdInsert_Click(ctx) == CommitOutcome::Committed) {
        return true;
    }
    ReloadPenFromCursorLine(ctx);
    return false;
}

void ShiftSelectedOctaves(EditContext& ctx, OctaveShift shift) {
    const EditState& e = ctx.Edit;
    // SelLast of 0 or less means there is no selection, and nothing changes.
    if (e.SelLast <= 0) {
        return;
    }
    // The range is clamped so the first element line and anything beyond ScoreLineCount are never
    // shifted.
    const int first = std::max(e.SelFirst, FirstShiftedLine);
    const int last = std::min(e.SelLast, ctx.Doc.ScoreLineCount);
    bool cursorLineShifted = false;
    for (int i = first; i <= last; ++i) {
        QByteArray& line = ctx.Doc.ScoreLines[i];
        const int octave = DigitColumn(line, 2);
        const int shifted = ShiftedOctave(octave, shift);
        // A line whose digit would not change, including one reading 0, is never written.
        if (shifted == octave) {
            continue;
        }
        // Byte 1 is column 2, the octave digit.
        line[1] = static_cast<char>('0' + shifted);
        cursorLineShifted = cursorLineShifted || i == e.CursorIndex;
    }
    if (cursorLineShifted) {
        // The pen is refreshed only when the cursor line's own digit changed.
        ctx.Doc.PenLine() = ctx.Doc.ScoreLines[e.CursorIndex];
    }
}

}  // namespace nuvelo
