/*
 * Sends keyboard and palette input into one KeyDispatcher and implements the dispatcher's
 * KeyCommands over the application: transport clicks, clipboard, event pumping, open, exit, edit
 * mode and a few layout changes on the form. The constructor sets the dispatcher's clipboard keys,
 * hooks the score picture's key handlers, builds the palette window and installs PicKeyDown in the
 * file commands' hooks. The destructor clears the picture handlers and that hook, so neither calls
 * into a destroyed object. Transport commands do nothing while the application has no transport
 * context.
 */
#include "app/key_wiring.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QKeyEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QScrollBar>

#include "app/app_wiring.h"
#include "app/application.h"
#include "app/edit_wiring.h"
#include "forms/command_palette.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "keys/key_translation.h"
#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/wave_player.h"
#include "playback/score_player.h"
#include "playback/transport.h"

namespace nuvelo {

KeyWiring::KeyWiring(Application& app, AppWiring& wiring)
    : app_(app), wiring_(wiring), dispatcher_(wiring.Editing().Context(), *this) {
    // The dispatcher's context holds a pointer into the application, so the application must
    // outlive this object.
    dispatcher_.Context().ClipboardKeys = &app.ClipboardKeys();
    ConnectPicture();
    ConnectPalette();
    // File commands, New among them, reach the same dispatcher through this hook.
    wiring_.FileCommands().Hooks.PicKeyDown = [this](int keyCode, int shift) { KeyDown(keyCode, shift); };
}

KeyWiring::~KeyWiring() {
    ScorePictureWidget* pic = app_.Form().Pic;
    // Cleared before the members die, since the lambdas capture this.
    pic->onKeyDown = nullptr;
    pic->onKeyUp = nullptr;
    wiring_.FileCommands().Hooks.PicKeyDown = nullptr;
}

void KeyWiring::ConnectPicture() {
    Form1& f = app_.Form();
    ScorePictureWidget* pic = f.Pic;
    pic->onKeyDown = [this](QKeyEvent* event) {
        // Accepted so the event does not propagate to the parent. The key is then translated into
        // a key code and shift state.
        event->accept();
        const TranslatedKey key = TranslateKeyEvent(*event);
        KeyDown(key.KeyCode, key.Shift);
    };
    // Only presses are keys of the score.
    pic->onKeyUp = [](QKeyEvent* event) { event->accept(); };
    // Input methods are off, so each press arrives as a key event and not as composed text.
    pic->setAttribute(Qt::WA_InputMethodEnabled, false);
    // A click on a button or a bar must leave the keys with the picture, so
    // that Space or Enter after it reach the score and not the button.
    for (QAbstractButton* button : f.findChildren<QAbstractButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);
    }
    for (QScrollBar* bar : f.findChildren<QScrollBar*>()) {
        bar->setFocusPolicy(Qt::NoFocus);
    }
    for (ToggleImage* image : f.findChildren<ToggleImage*>()) {
        image->setFocusPolicy(Qt::NoFocus);
    }
    // Lists are chosen from by a click; only the text boxes keep the keys.
    for (QListWidget* list : f.findChildren<QListWidget*>()) {
        list->setFocusPolicy(Qt::NoFocus);
    }
}

void KeyWiring::ConnectPalette() {
    // Palette clicks feed the same KeyDown as the keyboard.
    palette_ = std::make_unique<PaletteWindow>(app_.Form(), wiring_.Editing().Context(),
                                               [this](int keyCode, int shift) { KeyDown(keyCode, shift); });
}

void KeyWiring::PrepareScoreView() { wiring_.Redraw().PrepareScoreView(); }

void KeyWiring::StopPlaybackThen(std::function<void()> action) {
    nuvelo::StopPlaybackThen(app_.Playback, std::move(action));
}

void KeyWiring::PlayCmdClick() {
    // Without a transport context the click does nothing; the same holds for Pause, Stop and Play
    // Wav.
    if (TransportContext* t = app_.Transport()) {
        PlayCmd_Click(*t);
    }
}

void KeyWiring::PauseCmdClick() {
    if (TransportContext* t = app_.Transport()) {
        PauseCmd_Click(*t);
    }
}

void KeyWiring::StopCmdClick() {
    if (TransportContext* t = app_.Transport()) {
        StopCmd_Click(*t);
    }
}

int KeyWiring::WavePosition() const { return app_.Recording.PositionMs(); }

QString KeyWiring::ClipboardText() const { return app_.SystemClipboard().Text(); }

void KeyWiring::SetClipboardText(const QString& text) { app_.SystemClipboard().SetText(text); }

void KeyWiring::ClearClipboard() { app_.SystemClipboard().Clear(); }

void KeyWiring::PumpEvents() { app_.Pump.PumpOnce(PumpPoint::Other); }

// Shift 0 is the dialog variant of Open, which asks to save first; the button value is not used.
void KeyWiring::OpenScore() { LoadFileMouseDown(wiring_.FileCommands(), 0, 0); }

void KeyWiring::ExitProgram() { ExitImageClick(wiring_.Exit()); }

QString KeyWiring::ScorePath() const { return app_.Files.ScorePath; }

void KeyWiring::SwitchEditMode() {
    // When the hook is unset, the key does nothing.
    if (const auto& click = wiring_.FileCommands().Hooks.EditorChClick) {
        click();
    }
}

void KeyWiring::PlayWavClick() {
    if (TransportContext* t = app_.Transport()) {
        PlayWav_Click(*t);
    }
}

// Hides the list directly on the form, not through the file window.
void KeyWiring::HideRecentList() {
    app_.Form().RecentList->hide();
}

void KeyWiring::AllNotesOff() { app_.Midi.AllNotesOff(); }

void KeyWiring::ToggleMidiInShown() {
    QWidget* box = app_.Form().ChMidiIn;
    // Each call flips the visibility.
    box->setHidden(!box->isHidden());
}

void KeyWiring::ToggleMicInShown() {
    QWidget* button = app_.Form().MicInCmd;
    button->setHidden(!button->isHidden());
}

void KeyWiring::PlaceEditorFrameAndHelpBox() {
    Form1& f = app_.Form();
    SetTwipsLeft(f.EditorFrame, 1);
    // EditorFrame is centred vertically on ComPic and raised 20 twips. Example: ComPic at top 3000
    // and height 1200 with a frame 800 tall gives 200 + 3000 - 20 = 3180.
    SetTwipsTop(f.EditorFrame, (TwipsHeight(f.ComPic) - TwipsHeight(f.EditorFrame)) / 2 + TwipsTop(f.ComPic) - 20);
    // HpLb is centred horizontally over the score picture Pic.
    SetTwipsLeft(f.HpLb, TwipsLeft(f.Pic) + TwipsWidth(f.Pic) / 2 - TwipsWidth(f.HpLb) / 2);
}

void KeyWiring::FocusTextTool() { app_.Form().TextF6->setFocus(); }

void KeyWiring::FocusCommandTool() { app_.Form().TxtCom->setFocus(); }

void KeyWiring::ShowPaletteHelp(bool on) {
    Form1& f = app_.Form();
    // The palette pointers and the help label are shown or hidden together.
    ShowPalettePointers(f, on);
    f.HpLb->setVisible(on);
}

}  // namespace nuvelo
