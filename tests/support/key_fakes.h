#pragma once
#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "keys/key_dispatcher.h"
#include "keys/key_ports.h"
#include "support/edit_fakes.h"

namespace nuvelo::test {

// The program around the key handler as counters and plain values. Play runs
// a fake player: it sets PlayerActive and IsPlaying, sends the keys of its
// script to the handler as nested calls (onNested runs after each), then
// ends as the real one does: the transport stopped, PlayerActive cleared and
// the actions queued for after the playback run.
class FakeKeyCommands final : public KeyCommands {
public:
    explicit FakeKeyCommands(EditRig& rig) : rig_(rig) {}

    void PrepareScoreView() override;
    void StopPlaybackThen(std::function<void()> action) override;
    void PlayCmdClick() override;
    void PauseCmdClick() override;
    void StopCmdClick() override { ++stopClicks; }
    int WavePosition() const override { return wavePosition; }
    QString ClipboardText() const override { return clipboard; }
    void SetClipboardText(const QString& text) override { clipboard = text; }
    void ClearClipboard() override { clipboard.clear(); }
    void PumpEvents() override { ++pumps; }
    void OpenScore() override { ++opens; }
    void ExitProgram() override { ++exits; }
    QString ScorePath() const override { return scorePath; }
    void SwitchEditMode() override;
    void PlayWavClick() override { ++playWavClicks; }
    void HideRecentList() override { ++recentListHides; }
    void AllNotesOff() override { ++allNotesOff; }
    void ToggleMidiInShown() override { midiInShown = !midiInShown; }
    void ToggleMicInShown() override { micInShown = !micInShown; }
    void PlaceEditorFrameAndHelpBox() override { ++framePlacements; }
    void FocusTextTool() override { focusedTool = "TextF6"; }
    void FocusCommandTool() override { focusedTool = "TxtCom"; }
    void ShowPaletteHelp(bool on) override { paletteHelpShown = on; ++paletteHelpSwitches; }

    // The handler the player's script is sent to.
    KeyDispatcher* dispatcher = nullptr;
    std::vector<std::pair<int, int>> script;
    std::function<void()> onNested;
    // Runs in place of SwitchEditMode's plain toggle of EditorMode when set.
    std::function<void()> onSwitchEditMode;
    // Runs inside PauseCmdClick (to do what the real Pause does).
    std::function<void()> onPause;

    int prepareCalls = 0;
    int playEntered = 0;
    int pauseClicks = 0;
    int stopClicks = 0;
    int wavePosition = 0;
    QString clipboard;
    int pumps = 0;
    int opens = 0;
    int exits = 0;
    QString scorePath;
    int framePlacements = 0;
    int playWavClicks = 0;
    int recentListHides = 0;
    int allNotesOff = 0;
    // "Midi In" and "Mic In", hidden when the program starts.
    bool midiInShown = false;
    bool micInShown = false;
    // The box the keyboard focus was sent into; empty while none.
    QString focusedTool;
    bool paletteHelpShown = false;
    int paletteHelpSwitches = 0;

private:
    EditRig& rig_;
};

// The default new score in edit mode: the header, a rest, a text line and
// four eighths; count 9.
std::vector<QByteArray> DefaultNewScore();

// An editing rig with the key handler over it.
struct KeyRig : EditRig {
    explicit KeyRig(KeyBlocks blocks = {});
    void Key(int code, int shift = 0) {
        const std::size_t relights = lights.relitWith.size();
        keys.KeyDown(code, shift);
        if (overlaysFollowPen && lights.relitWith.size() > relights) {
            LightOverlays(lights.relitWith.back());
        }
    }

    // When set, the palette's overlays follow each relight as the program's
    // palette lights them, so that the keys that read them back see them.
    bool overlaysFollowPen = false;
    // The overlays lit for this pen line as the program lights them.
    void LightOverlays(const QByteArray& pen);
    // The pen and the raw-text box set to a line, with the overlays of it lit,
    // as when the cursor has come to such a line.
    void SetPen(const QByteArray& pen);

    FakeKeyCommands commands{*this};
    KeyDispatcher keys;
};

}  // namespace nuvelo::test
