#pragma once
// Keys that the Shift and Ctrl blocks of edit mode share beyond the pen: the
// cursor to the same place one staff system up or down, and the stop.

#include "keys/key_dispatcher.h"

namespace nuvelo {

// The cursor to the nearest earlier line drawn within three staff units of
// the cursor bar and more than one system spacing above it; line 4 when
// there is none.
void CursorToSystemAbove(KeyContext& ctx, KeyCall& call);
// The cursor to the nearest later line drawn within three staff units of the
// cursor bar and more than half a system spacing below its lower end; the
// line before the last when there is none (the last line is never reached).
void CursorToSystemBelow(KeyContext& ctx, KeyCall& call);

// The running playback asked to stop, with the transport shown stopped at
// once; pending events run once so that the player sees the request.
void StopPlaybackKey(KeyContext& ctx);

}  // namespace nuvelo
