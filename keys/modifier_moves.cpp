/*
 * Moves the edit cursor one staff system up or down to a line drawn in the same column as the
 * follow-line bar, and stops playback from the keyboard. Both moves scan line indices outward from
 * the cursor. Each compares the line's drawn position, scaled by TwipsPerUnit, with the bar's twip
 * coordinates, then hands the index it stopped on to Moved. The stop sets the transport flags and
 * host buttons first, pumps events, and only then shows the stopped state.
 */
#include "keys/modifier_moves.h"

#include <algorithm>
#include <cmath>

#include "edit/edit_context.h"
#include "edit/line_positions.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/transport.h"
#include "picture/label_layer.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// Line i lies under the cursor bar, whose lower end is at x1 (twips).
bool InBarColumn(const DrawingState& d, int i, double x1, double s) {
    // The line's x in twips, floored plus one, must lie within three units of x1. For example,
    // with s = 150 and LineX = 10 the value is 1501; a bar at x1 = 1800 is 299 away, which is
    // under 450, so the line counts.
    return std::abs(std::floor(LineXOf(d, i) * s) + 1.0 - x1) < 3.0 * s;
}

// Every cursor move ends here: the key is marked handled, the index stored, and a cursor-moved
// follow-up requested.
void Moved(KeyContext& ctx, KeyCall& call, int index) {
    ctx.KeyHandled = true;
    ctx.Edit.Edit.CursorIndex = index;
    call.PostKeyAction = FollowUp::CursorMoved;
}

}  // namespace

void CursorToSystemAbove(KeyContext& ctx, KeyCall& call) {
    const EditContext& e = ctx.Edit;
    const DrawingState& d = e.Drawing;
    const OverlayLine& bar = e.Labels.FollowLine();
    const double s = TwipsPerUnit(d);
    // A match must lie strictly higher than one full system spacing above the bar's y1.
    const double limit = bar.y1 - d.SystemSpacing * s;
    int c = e.Edit.CursorIndex;
    // With no match the loop still stops at FirstElementIndex, so the cursor lands there.
    while (c > FirstElementIndex) {
        --c;
        if (InBarColumn(d, c, bar.x1, s) && LineYOf(d, c) * s < limit) {
            break;
        }
    }
    Moved(ctx, call, c);
}

void CursorToSystemBelow(KeyContext& ctx, KeyCall& call) {
    const EditContext& e = ctx.Edit;
    const DrawingState& d = e.Drawing;
    const OverlayLine& bar = e.Labels.FollowLine();
    const double s = TwipsPerUnit(d);
    // Downward the threshold is only half a system spacing below y1.
    const double limit = bar.y1 + 0.5 * d.SystemSpacing * s;
    // The search never runs past the capacity of the line positions.
    const int stop = std::min(e.Doc.ScoreLineCount, ScoreLineCapacity) - 1;
    int c = e.Edit.CursorIndex;
    // Without a match c ends at stop and the cursor is moved there.
    while (c < stop) {
        ++c;
        if (InBarColumn(d, c, bar.x1, s) && LineYOf(d, c) * s > limit) {
            break;
        }
    }
    Moved(ctx, call, c);
}

void StopPlaybackKey(KeyContext& ctx) {
    ctx.KeyHandled = true;
    PlaybackHost& host = ctx.Edit.Host;
    TransportState& t = ctx.Edit.Playback.Transport;
    ShowPauseLabel(host, false);
    // The flags are set before PumpEvents so that a player polling during the pump already sees
    // the stop request.
    t.StopRequested = true;
    t.IsPaused = false;
    t.IsPlaying = false;
    host.PlayEnabled = true;
    host.PauseEnabled = false;
    host.StopEnabled = false;
    ctx.Commands.PumpEvents();
    // The stopped state is applied only after pending events have run.
    SetTransportStoppedState(host);
}

}  // namespace nuvelo
