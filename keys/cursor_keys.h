#pragma once
// The cursor moves and commit keys that more than one block of keys shares.

#include "keys/key_dispatcher.h"

namespace nuvelo {

// Home: the cursor to the header tempo line.
void CursorToHeaderTempo(KeyContext& ctx, KeyCall& call);
// End: the cursor to the last drawn line, never before the first element.
void CursorToLastDrawnLine(KeyContext& ctx, KeyCall& call);
// Home or End, as every block of edit mode has them; false for any other key.
bool CursorHomeOrEnd(KeyContext& ctx, KeyCall& call);
// Right: one line on, up to the last.
void CursorRight(KeyContext& ctx, KeyCall& call);
// Left: one line back, down to the header tempo line.
void CursorLeft(KeyContext& ctx, KeyCall& call);

// Enter, Insert and Delete: the commit refreshes and takes the focus itself,
// so the handler ends after it.
BlockEnd CommitReplace(KeyContext& ctx);
BlockEnd CommitInsert(KeyContext& ctx);
BlockEnd CommitDelete(KeyContext& ctx);

}  // namespace nuvelo
