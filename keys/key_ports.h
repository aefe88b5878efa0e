#pragma once
#include <QString>

#include <functional>

namespace nuvelo {

struct EditContext;

// What the keys ask of the program beyond the editing operations: the full
// redraw, the transport, the clipboard, the event pump, the file and exit
// commands and the window's own chrome. The running program implements it
// over its window and commands; tests use a recording fake.
class KeyCommands {
public:
    virtual ~KeyCommands() = default;

    // The full re-layout and redraw of the score; leaves the transport stopped.
    virtual void PrepareScoreView() = 0;
    // Runs `action` once no playback runs: at once when none runs, else after
    // the running one has been asked to stop and has returned.
    virtual void StopPlaybackThen(std::function<void()> action) = 0;

    // ---- The transport images ----
    // PlayCmd.Click: returns when the playback it starts is over.
    virtual void PlayCmdClick() = 0;
    virtual void PauseCmdClick() = 0;
    virtual void StopCmdClick() = 0;
    // The position of the transcription window's wave player, ms; 0 when none.
    virtual int WavePosition() const = 0;

    // ---- Clipboard text ----
    virtual QString ClipboardText() const = 0;
    virtual void SetClipboardText(const QString& text) = 0;
    virtual void ClearClipboard() = 0;

    // Lets pending events run once.
    virtual void PumpEvents() = 0;

    // ---- Commands of the window ----
    // LoadFile.MouseDown(0, 0, 1, 1): Open, with its save question. Like exit,
    // it waits for a running playback to unwind by itself.
    virtual void OpenScore() = 0;
    // ExitImage.Click: exit, with its save or exit question.
    virtual void ExitProgram() = 0;
    // The score last opened (Open's ScorePath), which names the score's
    // recording; empty while none has been opened.
    virtual QString ScorePath() const = 0;
    // EditorCh.Click: the edit-mode switch.
    virtual void SwitchEditMode() = 0;
    // InsImage_Click(10): playing the score's recording along, on or off.
    virtual void PlayWavClick() = 0;
    // RecentList hidden when it is shown.
    virtual void HideRecentList() = 0;
    // Note off for every key of the playing channels.
    virtual void AllNotesOff() = 0;
    // The hidden entries of the MIDI import ("Midi In") and of the
    // audio-to-notation window ("Mic In"): shown when hidden, else hidden.
    virtual void ToggleMidiInShown() = 0;
    virtual void ToggleMicInShown() = 0;

    // The edit frame put back at the left beside the tool pane, and the help
    // box centred over the score picture.
    virtual void PlaceEditorFrameAndHelpBox() = 0;

    // ---- The tools and the palette help ----
    // The keyboard focus into the Text Tool's box TextF6, or the Command
    // Tool's box TxtCom.
    virtual void FocusTextTool() = 0;
    virtual void FocusCommandTool() = 0;
    // Palette help on: every palette image (MIR and MarkImage) takes the
    // question-arrow pointer and the help box HpLb is shown; off: the default
    // pointers back and the box hidden.
    virtual void ShowPaletteHelp(bool on) = 0;
};

}  // namespace nuvelo
