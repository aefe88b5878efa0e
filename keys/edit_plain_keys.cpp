#include "edit/edit_context.h"
#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

// No modifier (and every combination of modifiers): building the pen line,
// the cursor, the commits and the tools. Bound so far: the cursor keys and
// the commits.
BlockEnd EditPlainKeys(KeyContext& ctx, KeyCall& call) {
    EditContext& e = ctx.Edit;
    // Every key of this block may write the pen's columns up to the sixth.
    QByteArray& pen = e.Doc.PenLine();
    if (pen.size() < 6) {
        pen.append("   ");
    }
    if (CursorHomeOrEnd(ctx, call)) {
        return BlockEnd::FollowUp;
    }
    switch (call.KeyCode) {
        case keycode::Right:
            CursorRight(ctx, call);
            break;
        case keycode::Left:
            CursorLeft(ctx, call);
            break;
        case keycode::Enter:
            return CommitReplace(ctx);
        case keycode::Insert:
            return CommitInsert(ctx);
        case keycode::Delete:
            return CommitDelete(ctx);
        case keycode::Backspace:
            // On the first element there is no line before it to delete.
            ctx.KeyHandled = true;
            if (e.Edit.CursorIndex > FirstElementIndex) {
                --e.Edit.CursorIndex;
                return CommitDelete(ctx);
            }
            return BlockEnd::EndHandler;
        default:
            break;
    }
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
