/*
 * Stands in for the program around the key handler: PrepareScoreView renders and stops the
 * transport, and PlayCmdClick runs a fake playback that sends its scripted keys back into the
 * dispatcher as nested calls, then stops as the real player does and runs the queued
 * after-playback actions. KeyRig joins this rig's dispatcher to these commands and lights the
 * palette's overlays for a pen line.
 */
#include "support/key_fakes.h"

#include "edit/palette_indicators.h"
#include "playback/score_player.h"
#include "playback/transport.h"

namespace nuvelo::test {

void FakeKeyCommands::PrepareScoreView() {
    ++prepareCalls;
    rig_.renderer.RenderScore();
    rig_.playback.Transport.IsPlaying = false;
    SetTransportStoppedState(rig_.host);
}

void FakeKeyCommands::StopPlaybackThen(std::function<void()> action) {
    nuvelo::StopPlaybackThen(rig_.playback, std::move(action));
}

void FakeKeyCommands::PlayCmdClick() {
    ++playEntered;
    TransportState& t = rig_.playback.Transport;
    // A Play sent while the fake player runs, as from a scripted key, is counted in playEntered
    // and otherwise ignored.
    if (t.PlayerActive) {
        return;
    }
    t.PlayerActive = true;
    t.IsPlaying = true;
    t.StopRequested = false;
    // The script is taken and emptied before sending, so each script runs once; keys added to it
    // during the run wait for the next Play.
    const auto keys = std::exchange(script, {});
    for (const auto& [code, shift] : keys) {
        if (dispatcher != nullptr) {
            dispatcher->KeyDown(code, shift);
        }
        if (onNested) {
            onNested();
        }
    }
    t.IsPlaying = false;
    t.IsPaused = false;
    SetTransportStoppedState(rig_.host);
    // PlayerActive is cleared and the queue taken out before any action runs, so an action that
    // calls Play finds a stopped player, and one it queues waits for the next run.
    t.PlayerActive = false;
    const auto after = std::exchange(t.AfterPlayback, {});
    for (const auto& action : after) {
        action();
    }
}

void FakeKeyCommands::PauseCmdClick() {
    ++pauseClicks;
    if (onPause) {
        onPause();
    }
}

void FakeKeyCommands::SwitchEditMode() {
    if (onSwitchEditMode) {
        onSwitchEditMode();
        return;
    }
    // Values 1 and 0 swap; any other value becomes 1.
    rig_.edit.EditorMode = rig_.edit.EditorMode == 1 ? 0 : 1;
}

std::vector<QByteArray> DefaultNewScore() {
    return {"       G  ",      "TEMPO60",   "RHYTM4/4",  QByteArray("03 -1") + QByteArray(17, ' '),
            "L^Ms=1",          "03  8    ", "03  8    ", "03  8    ",
            "03  8    "};
}

// The dispatcher is only known once built, so the fake player gets it here; from then on its
// script reaches this rig's handler.
KeyRig::KeyRig(KeyBlocks blocks) : keys(ctx, commands, std::move(blocks)) { commands.dispatcher = &keys; }

void KeyRig::LightOverlays(const QByteArray& pen) {
    ShowElementProperties(palette, pen, undo.undoPos, undo.redoLimit, NoteSamplePlayers{});
}

void KeyRig::SetPen(const QByteArray& pen) {
    doc.PenLine() = pen;
    window.rawText = pen;
    LightOverlays(pen);
}

}  // namespace nuvelo::test
