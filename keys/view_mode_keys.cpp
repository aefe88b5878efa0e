#include <QColor>

#include <algorithm>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "edit/paste_buffer.h"
#include "edit/play_range.h"
#include "keys/key_dispatcher.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/sound_controls.h"
#include "playback/transport.h"
#include "picture/label_layer.h"
#include "render/prepare_view.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

constexpr int KeyE = 69;
constexpr int KeyL = 76;
constexpr int KeyM = 77;
constexpr int KeyO = 79;
constexpr int KeyP = 80;
constexpr int KeyQ = 81;
// MeasLabel.MouseDown as a left click without modifier.
constexpr int LeftButton = 1;

void ShowHost(PlaybackHost& host) {
    if (host.View != nullptr) {
        host.View->ControlsChanged();
    }
}

// Shift+Space and Ctrl+Space: the player, here or in an outer key, ends at
// its next poll; the window shows stopped at once.
void StopKey(KeyContext& ctx) {
    EditContext& e = ctx.Edit;
    TransportState& t = e.Playback.Transport;
    t.StopRequested = true;
    t.IsPaused = false;
    t.IsPlaying = false;
    SetTransportState(e.Host, TransportMode::Stopped);
    // A player running in an outer key sees the request now.
    ctx.Commands.PumpEvents();
    ShowPauseLabel(e.Host, false);
}

void PauseShown(EditContext& e) {
    e.Playback.Transport.IsPaused = true;
    ShowPauseLabel(e.Host, true);
}

// Space: play from stopped, pause while playing, resume while paused.
void SpaceKey(KeyContext& ctx) {
    EditContext& e = ctx.Edit;
    TransportState& t = e.Playback.Transport;
    PlaybackHost& host = e.Host;
    if (host.PlayEnabled) {
        // A second player never starts while one runs, even one that is
        // already stopping.
        if (!t.IsPlaying && t.PlayerActive) {
            return;
        }
        SetTransportState(host, TransportMode::Playing);
        if (t.IsPlaying && !t.IsPaused) {
            PauseShown(e);
        } else if (!t.IsPlaying) {
            t.IsPlaying = true;
            t.StopRequested = false;
            ctx.Commands.PlayCmdClick();
        } else {
            t.IsPaused = false;
            ShowPauseLabel(host, false);
        }
        return;
    }
    if (host.PauseEnabled) {
        SetTransportState(host, TransportMode::Paused);
        PauseShown(e);
    }
}

// Esc: a stop request and every mark of a selection gone. The flags stay for
// the player, which resets them when it sees the request.
void EscKey(KeyContext& ctx) {
    EditContext& e = ctx.Edit;
    ShowPauseLabel(e.Host, false);
    e.Playback.Transport.StopRequested = true;
    // Only our own paste mark is taken back; text another program put there stays.
    if (ctx.Commands.ClipboardText() == QLatin1String(PasteMarker)) {
        ctx.Commands.ClearClipboard();
    }
    ctx.Commands.HideRecentList();
    e.Edit.SelLast = 0;
    e.Edit.SelFirst = 0;
    e.Palette.CopyPending = false;
    // A cancelled cut must not move lines at the next paste.
    e.Palette.CutPending = false;
    e.Labels.L(0).SetForeColor(Qt::black);
    const int last = std::min(e.Doc.ScoreLineCount, ScoreLineCapacity);
    for (int i = FirstElementIndex; i <= last; ++i) {
        ScoreLabel& label = e.Labels.L(i);
        label.SetForeColor(ElementLabelColor(e.Edit, i));
        label.SetBorderStyle(0);
    }
}

void PedalKey(KeyContext& ctx) {
    PlaybackHost& host = ctx.Edit.Host;
    host.PedalBorder = host.PedalBorder != 0 ? 0 : 1;
    ShowHost(host);
    ctx.Commands.AllNotesOff();
}

void LoopKey(KeyContext& ctx) {
    PlaybackHost& host = ctx.Edit.Host;
    host.LoopBorder = host.LoopBorder != 0 ? 0 : 1;
    ShowHost(host);
}

// The speed bar one step on, within its range; its change handler rescales
// the playing tempo at once, and the knob follows.
void SpeedKey(KeyContext& ctx, int step) {
    EditContext& e = ctx.Edit;
    const int value = e.Host.SpeedBar + step;
    if (value < SpeedBarMin || value > SpeedBarMax) {
        return;
    }
    SetSpeedBar(e.Playback.Tempo, e.Host, value, ctx.Commands.ScorePath());
    PlaceSpeedKnob(e.Host);
}

void ScrollTo(EditContext& e, int value) { e.Window.SetPicScrollValue(value); }

// PicScroll back or on by one change, landing on its end when less is left.
void ScrollBy(EditContext& e, int change) {
    const ScrollBarState bar = e.Window.PicScroll();
    if (change < 0) {
        ScrollTo(e, bar.Value >= bar.Minimum - change ? bar.Value + change : bar.Minimum);
    } else {
        ScrollTo(e, bar.Value <= bar.Maximum - change ? bar.Value + change : bar.Maximum);
    }
}

bool ScrollKey(EditContext& e, int code) {
    using namespace keycode;
    const ScrollBarState bar = e.Window.PicScroll();
    switch (code) {
        case End: ScrollTo(e, bar.Maximum); return true;
        case Home: ScrollTo(e, bar.Minimum); return true;
        case PageUp: ScrollBy(e, -bar.LargeChange); return true;
        case PageDown: ScrollBy(e, bar.LargeChange); return true;
        case Up: ScrollBy(e, -bar.SmallChange); return true;
        case Down: ScrollBy(e, bar.SmallChange); return true;
        default: return false;
    }
}

void NoModifierKey(KeyContext& ctx, int code) {
    using namespace keycode;
    EditContext& e = ctx.Edit;
    switch (code) {
        case Esc: EscKey(ctx); return;
        case KeyP: PedalKey(ctx); return;
        case KeyL: LoopKey(ctx); return;
        case Space: SpaceKey(ctx); return;
        case Right:
        case keycode::Period: SpeedKey(ctx, 1); return;
        case Left:
        case keycode::Comma: SpeedKey(ctx, -1); return;
        case keycode::KeypadPlus: MeasLabelDblClick(e, e.Chrome.VScrollEndMess.Value + 1); return;
        case keycode::KeypadMinus: MeasLabelDblClick(e, e.Chrome.VScrollStartMess.Value - 1); return;
        default: ScrollKey(e, code); return;
    }
}

void ShiftKey(KeyContext& ctx, int code) {
    EditContext& e = ctx.Edit;
    const ViewChrome::PlayRangeBar& start = e.Chrome.VScrollStartMess;
    const ViewChrome::PlayRangeBar& end = e.Chrome.VScrollEndMess;
    switch (code) {
        case keycode::KeypadPlus:
            if (end.Value < end.Max) {
                MeasLabelMouseDown(e, end.Value + 1, LeftButton, 0);
            }
            return;
        case keycode::KeypadMinus:
            if (start.Value > start.Min) {
                MeasLabelMouseDown(e, start.Value - 1, LeftButton, 0);
            }
            return;
        case keycode::Space: StopKey(ctx); return;
        default: return;
    }
}

void CtrlKey(KeyContext& ctx, int code) {
    switch (code) {
        case KeyE: ctx.Commands.SwitchEditMode(); return;
        case KeyM: ctx.Commands.PlayWavClick(); return;
        // Open and exit wait for a running playback themselves, one at a time.
        case KeyO: ctx.Commands.OpenScore(); return;
        case KeyQ: ctx.Commands.ExitProgram(); return;
        case keycode::Space: StopKey(ctx); return;
        default: return;
    }
}

}  // namespace

// The remote control of view mode: playback, pedal and loop, speed,
// scrolling, the play range, edit mode, open and exit. The frame requests the
// focus afterwards; no follow-up, no relight.
BlockEnd ViewModeKeys(KeyContext& ctx, KeyCall& call) {
    switch (call.Shift) {
        case 0: NoModifierKey(ctx, call.KeyCode); break;
        case KeyShiftMask: ShiftKey(ctx, call.KeyCode); break;
        case KeyCtrlMask: CtrlKey(ctx, call.KeyCode); break;
        default: break;
    }
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
