#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"

namespace nuvelo {

// Shift alone: durations, ready-made lines, moves by system, the stop and
// the play-range ends. Bound so far: the commit keys and Home and End.
BlockEnd EditShiftKeys(KeyContext& ctx, KeyCall& call) {
    if (CursorHomeOrEnd(ctx, call)) {
        return BlockEnd::FollowUp;
    }
    switch (call.KeyCode) {
        case keycode::Enter:
            return CommitReplace(ctx);
        case keycode::Insert:
            return CommitInsert(ctx);
        default:
            break;
    }
    return BlockEnd::FollowUp;
}

// Alt alone: exit and the two hidden entry points. None is bound yet.
BlockEnd EditAltKeys(KeyContext& /*ctx*/, KeyCall& /*call*/) { return BlockEnd::FollowUp; }

}  // namespace nuvelo
