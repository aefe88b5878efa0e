#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"

namespace nuvelo {

// Ctrl alone: annotation codes, key signature, undo, redo, select all and the
// clipboard, the edit-mode switch. Bound so far: Home and End.
BlockEnd EditCtrlKeys(KeyContext& ctx, KeyCall& call) {
    switch (call.KeyCode) {
        case keycode::Home:
            CursorToHeaderTempo(ctx, call);
            break;
        case keycode::End:
            CursorToLastDrawnLine(ctx, call);
            break;
        default:
            break;
    }
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
