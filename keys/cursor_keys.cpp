/*
 * Holds the cursor moves and commit keys shared by the edit-mode key blocks. Each one marks the
 * key as handled. Moves set the cursor index through MovedTo, which requests the CursorMoved
 * follow-up; commits hand off to the commit operations and end the handler.
 */
#include "keys/cursor_keys.h"

#include "edit/commit_operations.h"
#include "edit/edit_context.h"
#include "edit/line_positions.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// The lowest index the cursor reaches with Home or Left.
constexpr int HeaderTempoIndex = 2;

// Every move goes through here so that the follow-up after the key sees the new cursor.
void MovedTo(KeyContext& ctx, KeyCall& call, int index) {
    ctx.Edit.Edit.CursorIndex = index;
    call.PostKeyAction = FollowUp::CursorMoved;
}

}  // namespace

void CursorToHeaderTempo(KeyContext& ctx, KeyCall& call) {
    ctx.KeyHandled = true;
    MovedTo(ctx, call, HeaderTempoIndex);
}

void CursorToLastDrawnLine(KeyContext& ctx, KeyCall& call) {
    ctx.KeyHandled = true;
    EditContext& e = ctx.Edit;
    int c = e.Doc.ScoreLineCount;
    // Walks back from the last line while the line has no positive x position, skipping undrawn
    // lines, and stops at FirstElementIndex even when nothing is drawn.
    while (c > FirstElementIndex && LineXOf(e.Drawing, c) <= 0) {
        --c;
    }
    MovedTo(ctx, call, c);
}

bool CursorHomeOrEnd(KeyContext& ctx, KeyCall& call) {
    if (call.KeyCode == keycode::Home) {
        CursorToHeaderTempo(ctx, call);
        return true;
    }
    if (call.KeyCode == keycode::End) {
        CursorToLastDrawnLine(ctx, call);
        return true;
    }
    return false;
}

void CursorRight(KeyContext& ctx, KeyCall& call) {
    ctx.KeyHandled = true;
    const int c = ctx.Edit.Edit.CursorIndex;
    // At the last line Right is still handled, but the cursor stays put and no follow-up is
    // requested.
    if (c < ctx.Edit.Doc.ScoreLineCount) {
        MovedTo(ctx, call, c + 1);
    }
}

void CursorLeft(KeyContext& ctx, KeyCall& call) {
    ctx.KeyHandled = true;
    const int c = ctx.Edit.Edit.CursorIndex;
    // At the header tempo line Left is handled without moving the cursor.
    if (c > HeaderTempoIndex) {
        MovedTo(ctx, call, c - 1);
    }
}

// Returning EndHandler keeps the caller from running its own follow-up after the commit.
BlockEnd CommitReplace(KeyContext& ctx) {
    ctx.KeyHandled = true;
    ReplaceCursorLine(ctx.Edit);
    return BlockEnd::EndHandler;
}

BlockEnd CommitInsert(KeyContext& ctx) {
    ctx.KeyHandled = true;
    CmdInsert_Click(ctx.Edit);
    return BlockEnd::EndHandler;
}

BlockEnd CommitDelete(KeyContext& ctx) {
    ctx.KeyHandled = true;
    DeleteCursorLine(ctx.Edit);
    return BlockEnd::EndHandler;
}

}  // namespace nuvelo
