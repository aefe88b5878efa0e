#pragma once

namespace nuvelo {

struct EditContext;

// What a commit did.
enum class CommitOutcome {
    // The score lines changed, with one undo snapshot and one redraw.
    Committed,
    // "Memory full!" was shown: a full score takes no further line.
    MemoryFull,
    // Not on these lines (the header, or no score yet): nothing changed.
    Ignored,
    // Asked for while a commit or a redraw was still under way: nothing changed.
    Busy,
};

// The pen's note, sounded by the insert and the replace while the player is
// idle: one 32nd of the pen's pitch, then one 32nd of silence (a rest pen gives
// two of silence; a pen not led by a digit gives nothing). The time passes
// without letting events run. clearActiveLine: no label is marked as playing.
void SoundPenLine(EditContext& ctx, bool clearActiveLine);

// Removes the selection (any SelLast > 0) or else the cursor line, never the
// first element nor the last remaining one; clears the selection. Nothing at
// all while the cursor stands before the first element.
CommitOutcome DeleteCursorLine(EditContext& ctx);

// Inserts the raw-text box's line before the cursor line, then moves the
// cursor on by CursorStep (1: it stays on the element it was on). Refused on
// a full score, and before the first element.
CommitOutcome CmdInsert_Click(EditContext& ctx);

// Stores the raw-text box's line in the cursor line, then moves the cursor on
// by CursorStep; at the last line a copy is appended and the cursor moves onto
// it. Refused on the pen and the key-signature line.
CommitOutcome ReplaceCursorLine(EditContext& ctx);

}  // namespace nuvelo
