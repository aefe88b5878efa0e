#include "edit/clipboard_keys.h"

#include <QColor>
#include <QList>

#include "edit/paste_buffer.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "playback/playback_state.h"
#include "playback/score_player.h"
#include "picture/label_layer.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"
#include "score/undo_file.h"

namespace nuvelo {

namespace {

using Outcome = ClipboardKeyOutcome;
using KeyWork = Outcome (*)(ClipboardKeyContext&);

// The colour of selected labels in edit mode.
const QColor SelectedInEditMode(255, 255, 0);

// Keys that change the score lines never run under a walking player: the
// playback is stopped and the key runs once it has unwound.
Outcome NowOrAfterPlayback(ClipboardKeyContext& c, KeyWork work) {
    if (!PlayerActive(c.Playback)) {
        return work(c);
    }
    StopPlaybackThen(c.Playback, [&c, work] {
        if (work(c) == Outcome::ScoreReplaced && c.RebuildAfterWait) {
            c.RebuildAfterWait();
        }
    });
    return Outcome::AfterPlayback;
}

void ClearSelection(EditState& edit) {
    edit.SelFirst = 0;
    edit.SelLast = 0;
}

// Lines at..count move up by the number of new lines, which then fill the gap.
void InsertLines(ScoreDocument& doc, int at, const QList<QByteArray>& lines) {
    const int n = static_cast<int>(lines.size());
    for (int i = doc.ScoreLineCount; i >= at; --i) {
        doc.ScoreLines[i + n] = doc.ScoreLines[i];
    }
    for (int j = 0; j < n; ++j) {
        doc.ScoreLines[at + j] = lines[j];
    }
    doc.ScoreLineCount += n;
}

// Lines from..from+n-1 go; the later ones move down to close the gap.
void RemoveLines(ScoreDocument& doc, int from, int n) {
    if (n <= 0) {
        return;
    }
    for (int i = from; i + n <= doc.ScoreLineCount; ++i) {
        doc.ScoreLines[i] = doc.ScoreLines[i + n];
    }
    doc.ScoreLineCount -= n;
}

bool RefuseWhenFull(ClipboardKeyContext& c, qsizetype added) {
    if (c.Document.ScoreLineCount + added <= ScoreLineCapacity) {
        return false;
    }
    c.Dialogs.Message(QString::fromLatin1(MemoryFullText), QString(), MsgButtons::Ok);
    return true;
}

// Every paste ends with a snapshot; the snapshot leaves the count in the pen,
// which takes the cursor line back.
Outcome FinishPaste(ClipboardKeyContext& c) {
    c.Playback.Player.PlayEndIndex = c.Document.ScoreLineCount;
    c.Undo.SaveUndoSnapshot(c.Document);
    c.Document.PenLine() = c.Document.ScoreLines[c.Edit.CursorIndex];
    return Outcome::ScoreReplaced;
}

// Ctrl+C and Ctrl+X mark a valid selection alike, one mark replacing the
// other; false (and nothing marked) without one.
bool MarkSelection(ClipboardKeyContext& c, bool cut) {
    if (!HasValidSelection(c.Edit, c.Document)) {
        return false;
    }
    c.Palette.CutPending = cut;
    c.Palette.CopyPending = !cut;
    c.Palette.SetOverlay(PaletteState::PasteOverlay, true);
    c.Palette.SetOverlay(PaletteState::CutOverlay, false);
    c.Palette.SetOverlay(PaletteState::CopyOverlay, false);
    return true;
}

// After the lines were replaced by a snapshot: a selection reaching past
// them would let the delete and the clipboard keys work on lines that are
// not there.
void DropStaleSelection(ClipboardKeyContext& c) {
    const int count = c.Document.ScoreLineCount;
    if (c.Edit.SelFirst > count || c.Edit.SelLast > count) {
        ClearSelection(c.Edit);
    }
}

Outcome StepThroughUndo(ClipboardKeyContext& c, bool back) {
    UndoFile& undo = c.Undo;
    if (back ? !undo.CanUndo() : !undo.CanRedo()) {
        return Outcome::Unchanged;
    }
    if (!(back ? undo.Undo(c.Document) : undo.Redo(c.Document))) {
        c.Dialogs.Message(QString::fromLatin1(CantReadUndoFileText), QString(), MsgButtons::Ok);
        return Outcome::Unchanged;
    }
    DropStaleSelection(c);
    return Outcome::ScoreReplaced;
}

Outcome UndoNow(ClipboardKeyContext& c) { return StepThroughUndo(c, true); }
Outcome RedoNow(ClipboardKeyContext& c) { return StepThroughUndo(c, false); }

Outcome PasteMarkedSelection(ClipboardKeyContext& c) {
    EditState& edit = c.Edit;
    ScoreDocument& doc = c.Document;
    if (!HasValidSelection(edit, doc)) {
        return Outcome::Unchanged;
    }
    const int n = edit.SelLast - edit.SelFirst + 1;
    if (RefuseWhenFull(c, n)) {
        return Outcome::EndKeyHandling;
    }
    QList<QByteArray> block;
    for (int i = edit.SelFirst; i <= edit.SelLast; ++i) {
        block.append(doc.ScoreLines[i]);
    }
    const int at = edit.CursorIndex;
    InsertLines(doc, at, block);
    if (at < edit.SelFirst) {
        edit.SelFirst += n;
        edit.SelLast += n;
    }
    if (c.Palette.CutPending) {
        if (edit.SelFirst < at && at <= edit.SelLast) {
            // The cursor stood inside the block: its originals now stand on
            // both sides of the copy. The later part goes first, so the
            // earlier indexes still hold.
            RemoveLines(doc, at + n, edit.SelLast + n - (at + n) + 1);
            RemoveLines(doc, edit.SelFirst, at - edit.SelFirst);
        } else {
            RemoveLines(doc, edit.SelFirst, n);
        }
        c.Palette.CutPending = false;
        ClearSelection(edit);
        c.Palette.SetOverlay(PaletteState::PasteOverlay, false);
    }
    return FinishPaste(c);
}

Outcome PasteFromBuffer(ClipboardKeyContext& c) {
    const std::optional<QList<QByteArray>> lines = ReadPasteFile(PasteFilePath(c.PasteFile));
    if (!lines) {
        // A missing or damaged buffer pastes nothing and leaves the
        // clipboard as it is.
        return Outcome::Unchanged;
    }
    if (RefuseWhenFull(c, lines->size())) {
        return Outcome::EndKeyHandling;
    }
    InsertLines(c.Document, c.Edit.CursorIndex, *lines);
    // The marker is consumed: the same buffer is pasted only once.
    c.clipboard.Clear();
    return FinishPaste(c);
}

Outcome PasteNow(ClipboardKeyContext& c) {
    // Lines go in before an element, never over the pen or the header.
    const int at = c.Edit.CursorIndex;
    if (at < FirstElementIndex || at > c.Document.ScoreLineCount) {
        return Outcome::Unchanged;
    }
    const PaletteState& palette = c.Palette;
    if (palette.CopyPending || (palette.CutPending && c.Edit.SelLast > 0)) {
        return PasteMarkedSelection(c);
    }
    if (c.clipboard.Text() == QLatin1String(PasteMarker) && !c.Palette.Overlay(PaletteState::PasteOverlay)) {
        return PasteFromBuffer(c);
    }
    return Outcome::Unchanged;
}

}  // namespace

bool HasValidSelection(const EditState& edit, const ScoreDocument& doc) {
    return FirstElementIndex <= edit.SelFirst && edit.SelFirst <= edit.SelLast &&
           edit.SelLast <= doc.ScoreLineCount;
}

Outcome UndoKey(ClipboardKeyContext& c) { return NowOrAfterPlayback(c, UndoNow); }

Outcome RedoKey(ClipboardKeyContext& c) { return NowOrAfterPlayback(c, RedoNow); }

Outcome SelectAllKey(ClipboardKeyContext& c) {
    c.Edit.SelFirst = FirstElementIndex;
    c.Edit.SelLast = c.Document.ScoreLineCount;
    for (int i = FirstElementIndex; i <= c.Document.ScoreLineCount; ++i) {
        c.Labels.L(i).SetForeColor(SelectedInEditMode);
    }
    return Outcome::Unchanged;
}

Outcome CopyKey(ClipboardKeyContext& c) {
    if (MarkSelection(c, false)) {
        // A buffer that cannot be written is not announced; the copy still
        // pastes within this run.
        CopySelectionToPasteFile(c.Document, c.Edit.SelFirst, c.Edit.SelLast, c.clipboard, c.PasteFile);
    }
    return Outcome::Unchanged;
}

Outcome CutKey(ClipboardKeyContext& c) {
    MarkSelection(c, true);
    return Outcome::Unchanged;
}

Outcome PasteKey(ClipboardKeyContext& c) { return NowOrAfterPlayback(c, PasteNow); }

}  // namespace nuvelo
