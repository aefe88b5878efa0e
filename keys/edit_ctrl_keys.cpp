#include "edit/clipboard_keys.h"
#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"

namespace nuvelo {

namespace {

// Undo, redo, select all, copy, cut and paste, and what the frame does after them.
bool ClipboardKey(KeyContext& ctx, KeyCall& call, BlockEnd& end) {
    if (ctx.ClipboardKeys == nullptr) {
        return false;
    }
    ClipboardKeyContext& c = *ctx.ClipboardKeys;
    ClipboardKeyOutcome outcome{};
    switch (call.KeyCode) {
        case 'Z':
            outcome = UndoKey(c);
            break;
        case 'Y':
            outcome = RedoKey(c);
            break;
        case 'A':
            outcome = SelectAllKey(c);
            break;
        case 'C':
            outcome = CopyKey(c);
            break;
        case 'X':
            outcome = CutKey(c);
            break;
        case 'V':
            outcome = PasteKey(c);
            break;
        default:
            return false;
    }
    ctx.KeyHandled = true;
    end = BlockEnd::FollowUp;
    if (outcome == ClipboardKeyOutcome::ScoreReplaced) {
        call.PostKeyAction = FollowUp::ScoreReplaced;
    } else if (outcome == ClipboardKeyOutcome::EndKeyHandling) {
        end = BlockEnd::EndHandler;
    }
    return true;
}

}  // namespace

// Ctrl alone: annotation codes, key signature, undo, redo, select all and the
// clipboard, the edit-mode switch. Bound so far: undo, redo, select all, the
// clipboard, Home and End.
BlockEnd EditCtrlKeys(KeyContext& ctx, KeyCall& call) {
    BlockEnd end = BlockEnd::FollowUp;
    if (ClipboardKey(ctx, call, end)) {
        return end;
    }
    CursorHomeOrEnd(ctx, call);
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
