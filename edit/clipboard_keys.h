#pragma once
#include <QString>
#include <functional>

namespace nuvelo {

class Clipboard;
class DialogService;
class LabelLayer;
class UndoFile;
struct EditState;
struct PaletteState;
struct PlaybackState;
struct ScoreDocument;

// What the edit-mode keys Ctrl+Z, Ctrl+Y, Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V
// work on. Nothing is owned; everything must outlive the use of the context,
// including a key that waits for a playback to end.
struct ClipboardKeyContext {
    ScoreDocument& Document;
    EditState& Edit;
    // CopyPending, CutPending and the overlays 68..70, which the window shows
    // at the next relight.
    PaletteState& Palette;
    UndoFile& Undo;
    // PlayEndIndex, and the running playback a change of the lines waits for.
    PlaybackState& Playback;
    // The element labels, coloured by select-all.
    LabelLayer& Labels;
    Clipboard& clipboard;
    // "Memory full!" and an unreadable undo snapshot.
    DialogService& Dialogs;
    // The full rebuild that a replaced score needs (PrepareScoreView, the
    // cursor clamped to the count, the cursor refresh). Run by a key that had
    // to wait for a playback to end, since its caller has returned by then; a
    // key that runs at once leaves the rebuild to its caller.
    std::function<void()> RebuildAfterWait;
    // The paste buffer; empty for "Paste.tmp" in the work folder.
    QString PasteFile;
};

// What the key handler does after one of these keys.
enum class ClipboardKeyOutcome {
    // Nothing more than for any handled key (the pen goes to the raw-text box).
    Unchanged,
    // New lines are in place and snapshotted: run the full rebuild.
    ScoreReplaced,
    // "Memory full!" was shown: end the key handling at once, no relight.
    EndKeyHandling,
    // A playback runs: it has been asked to stop, and the key runs (with its
    // rebuild) right after it has unwound.
    AfterPlayback,
};

// Ctrl+Z: back to the previous undo snapshot. Nothing at the first snapshot;
// an unreadable or damaged snapshot is reported and changes nothing. The
// cursor, the pen, the marks and the redo limit are not restored; a
// selection that reaches past the restored lines is dropped.
ClipboardKeyOutcome UndoKey(ClipboardKeyContext& c);
// Ctrl+Y: forward to the next snapshot, as far as the last one written.
ClipboardKeyOutcome RedoKey(ClipboardKeyContext& c);
// Ctrl+A: selects every element (lines 4..count) and colours their labels
// yellow; the marks and the overlays stay, nothing is redrawn.
ClipboardKeyOutcome SelectAllKey(ClipboardKeyContext& c);
// Ctrl+C: with a valid selection, marks it for copying (CopyPending, overlay
// 70 lit, 68 and 69 dark) and writes it to the paste buffer, announced on
// the clipboard. Without one, nothing.
ClipboardKeyOutcome CopyKey(ClipboardKeyContext& c);
// Ctrl+X: with a valid selection, marks it to be moved by the next paste
// (CutPending, overlays as for a copy). Nothing is removed or written yet.
ClipboardKeyOutcome CutKey(ClipboardKeyContext& c);
// Ctrl+V: inserts before the cursor line the marked selection (a move then
// removes the originals and drops the mark and the selection), or else the
// paste buffer when the clipboard holds exactly its marker and overlay 70 is
// dark (the clipboard is then cleared). A paste that would pass the score's
// capacity shows "Memory full!" first and changes nothing. The cursor index
// stays; every paste ends with an undo snapshot.
ClipboardKeyOutcome PasteKey(ClipboardKeyContext& c);

// 4 <= SelFirst <= SelLast <= count: the only selection cut, copy and the
// paste of a marked selection act on.
bool HasValidSelection(const EditState& edit, const ScoreDocument& doc);

}  // namespace nuvelo
