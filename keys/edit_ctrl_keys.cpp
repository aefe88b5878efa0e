#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"

namespace nuvelo {

// Ctrl alone: annotation codes, key signature, undo, redo, select all and the
// clipboard, the edit-mode switch. Bound so far: Home and End.
BlockEnd EditCtrlKeys(KeyContext& ctx, KeyCall& call) {
    CursorHomeOrEnd(ctx, call);
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
