#pragma once
#include <QObject>

#include <memory>

#include "keys/key_dispatcher.h"
#include "keys/key_ports.h"

namespace nuvelo {

class AppWiring;
class Application;
class PaletteWindow;

// The key handler on the running program: every key of the score picture
// (translated by its physical key), every palette click and the end of New
// enter the one dispatcher. Made by the application's wiring after the
// editing operations; dies before them.
class KeyWiring final : public KeyCommands {
public:
    KeyWiring(Application& app, AppWiring& wiring);
    ~KeyWiring() override;
    KeyWiring(const KeyWiring&) = delete;
    KeyWiring& operator=(const KeyWiring&) = delete;

    // Form1.Pic.KeyDown.
    void KeyDown(int keyCode, int shift) { dispatcher_.KeyDown(keyCode, shift); }
    KeyDispatcher& Dispatcher() { return dispatcher_; }
    PaletteWindow& Palette() { return *palette_; }

    void PrepareScoreView() override;
    void StopPlaybackThen(std::function<void()> action) override;
    void PlayCmdClick() override;
    void PauseCmdClick() override;
    void StopCmdClick() override;
    int WavePosition() const override;
    QString ClipboardText() const override;
    void SetClipboardText(const QString& text) override;
    void ClearClipboard() override;
    void PumpEvents() override;
    void OpenScore() override;
    void ExitProgram() override;
    QString ScorePath() const override;
    void SwitchEditMode() override;
    void PlayWavClick() override;
    void HideRecentList() override;
    void AllNotesOff() override;
    void ToggleMidiInShown() override;
    void ToggleMicInShown() override;
    void PlaceEditorFrameAndHelpBox() override;
    void FocusTextTool() override;
    void FocusCommandTool() override;
    void ShowPaletteHelp(bool on) override;

private:
    void ConnectPicture();
    void ConnectPalette();

    Application& app_;
    AppWiring& wiring_;
    KeyDispatcher dispatcher_;
    std::unique_ptr<PaletteWindow> palette_;
    // Context of this object's connections: they end with it.
    QObject connections_;
};

}  // namespace nuvelo
