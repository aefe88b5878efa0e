/*
 * Maps clicks on the palette's buttons and overlays to actions and runs them. PaletteClickAction
 * turns an image and index into a key press, a preview switch or the help switch: for overlays it
 * tries OverlayAction first, and otherwise it uses the ButtonKeys table. PaletteHelpSlot picks the
 * help sentence for an image. CommandPalette::MouseDown shows help while help mode is on, then
 * runs the action through the key callback or the palette state, and then gives the focus back to
 * the picture. MouseMove only updates the help box, and only in help mode, which is kept in the
 * edit context's PaletteState.
 */
#include "keys/command_palette.h"

#include <array>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "edit/palette_indicators.h"
#include "keys/key_dispatcher.h"
#include "score/palette_state.h"
#include "score/startup_tables.h"

namespace nuvelo {

namespace {

constexpr int ShiftState = KeyShiftMask;
constexpr int CtrlState = KeyCtrlMask;
// Stands in the table for "the modifiers of the click".
constexpr int ClickState = -1;

// One table entry: a key code and a fixed shift state, or ClickState to take the click's
// modifiers; key code 0 means the button does nothing.
struct PaletteKey {
    int KeyCode;
    int Shift;
};

constexpr int Grave = keycode::Grave;
constexpr int EqualsSign = keycode::Equals;
// Function key n as a key code, usable inside the constexpr table.
constexpr int F(int n) { return keycode::FKey(n); }

// The key each button stands for, by index. Buttons 58-60 are the commit keys
// Enter, Insert and Delete, so that they pass the key handler's guard like the
// typed keys; 70-72 stand for nothing (their overlays do).
constexpr std::array<PaletteKey, PaletteImageCount> ButtonKeys{{
    {Grave, 0},          {Grave, ShiftState}, {'1', ShiftState},   {'2', ShiftState},   {'3', ShiftState},
    {'4', ShiftState},   {'5', ShiftState},   {'6', ShiftState},   {'7', ShiftState},   {'8', ShiftState},
    {'9', ShiftState},   {'0', ShiftState},   {'D', ClickState},   {'B', ClickState},   {'S', ClickState},
    {'K', ClickState},   {'N', ClickState},   {'A', 0},            {F(6), ClickState},  {F(2), 0},
    {F(3), 0},           {F(4), 0},           {F(5), 0},           {F(1), 0},           {F(7), 0},
    {F(8), 0},           {F(9), 0},           {F(10), 0},          {F(11), 0},          {F(12), 0},
    {F(7), CtrlState},   {F(1), CtrlState},   {F(2), CtrlState},   {F(3), CtrlState},   {F(4), CtrlState},
    {F(5), CtrlState},   {F(6), CtrlState},   {F(8), CtrlState},   {F(9), CtrlState},   {F(10), CtrlState},
    {F(11), CtrlState},  {F(12), CtrlState},  {'6', CtrlState},    {'7', CtrlState},    {'8', CtrlState},
    {'9', CtrlState},    {Grave, CtrlState},  {EqualsSign, CtrlState}, {'0', CtrlState}, {'1', CtrlState},
    {'2', CtrlState},    {'3', CtrlState},    {'4', CtrlState},    {'5', CtrlState},    {'R', 0},
    {'T', 0},            {'V', 0},            {'C', 0},            {keycode::Enter, 0}, {keycode::Insert, 0},
    {keycode::Delete, 0}, {'1', 0},           {'2', 0},            {'3', 0},            {'4', 0},
    {'5', 0},            {'6', 0},            {'7', 0},            {'X', CtrlState},    {'C', CtrlState},
    {0, 0},              {0, 0},              {0, 0},
}};

// Overlay indices with an action of their own in OverlayAction; every other overlay falls back to
// its button's key.
constexpr int PreviewOnOverlay = 58;
constexpr int PreviewOffOverlay = 59;
constexpr int HelpOverlay = 60;
constexpr int BeamBreak = 18;
constexpr int Paste = 70;
constexpr int Undo = 71;
constexpr int Redo = 72;

// Valid indices run from 0 to PaletteImageCount-1; each public entry point checks this first.
bool InRange(int index) { return index >= 0 && index < PaletteImageCount; }

PaletteAction Key(int keyCode, int shift) { return {PaletteAction::Kind::Key, keyCode, shift}; }

// Kind::Nothing here tells PaletteClickAction to fall back to the button table. Overlay 58 yields
// PreviewOff and overlay 59 yields PreviewOn.
PaletteAction OverlayAction(int index) {
    switch (index) {
        case PreviewOnOverlay:
            return {PaletteAction::Kind::PreviewOff, 0, 0};
        case PreviewOffOverlay:
            return {PaletteAction::Kind::PreviewOn, 0, 0};
        case HelpOverlay:
            return {PaletteAction::Kind::HelpSwitch, 0, 0};
        case BeamBreak:
            // The lit beam-break overlay is the plain key whatever the click holds.
            return Key(F(6), 0);
        case Paste:
            return Key('V', CtrlState);
        case Undo:
            return Key('Z', CtrlState);
        case Redo:
            return Key('Y', CtrlState);
        default:
            return {};
    }
}

}  // namespace

PaletteAction PaletteClickAction(PaletteImage image, int index, int clickShift) {
    if (!InRange(index)) {
        return {};
    }
    // An overlay's own action wins over its button's key, so overlay 70 gives Ctrl+V even though
    // button 70 has no key.
    if (image == PaletteImage::Overlay) {
        const PaletteAction own = OverlayAction(index);
        if (own.What != PaletteAction::Kind::Nothing) {
            return own;
        }
    }
    const PaletteKey key = ButtonKeys[static_cast<std::size_t>(index)];
    // Entries 70-72 hold key code 0, so these buttons produce no action.
    if (key.KeyCode == 0) {
        return {};
    }
    // Example: button 13 clicked with Ctrl (2) gives Key('B', 2), while button 19 gives Key(F2, 0)
    // whatever modifiers the click holds.
    return Key(key.KeyCode, key.Shift == ClickState ? clickShift : key.Shift);
}

int PaletteHelpSlot(PaletteImage image, int index) {
    if (!InRange(index)) {
        return -1;
    }
    // The commit buttons and the clipboard images have sentences of their own
    // past the palette's indices; the overlays 58-60 (the switches) keep theirs.
    const bool shifted = (index >= 68 && index <= 70) || (image == PaletteImage::Button && index >= 58 && index <= 60);
    return shifted ? index + 10 : index;
}

void SwitchPaletteHelpMode(PaletteState& palette, PaletteView& view) {
    // The state flips first so the pointers follow the new mode; the help box is hidden whichever
    // way the mode goes.
    palette.HelpMode = !palette.HelpMode;
    view.SetHelpPointers(palette.HelpMode);
    view.SetHelpBoxVisible(false);
}

CommandPalette::CommandPalette(EditContext& ctx, PaletteView& view, KeyDown keyDown)
    : ctx_(ctx), view_(view), keyDown_(std::move(keyDown)) {}

void CommandPalette::ShowHelp(PaletteImage image, int index) {
    view_.SetHelpText(PaletteHelpDisplayText(PaletteHelpSlot(image, index)));
}

void CommandPalette::MouseDown(PaletteImage image, int index, int clickShift) {
    if (!InRange(index)) {
        return;
    }
    // Help mode does not block the action, which still runs below. Only a button press shows the
    // box; an overlay press just updates its text.
    if (ctx_.Palette.HelpMode) {
        ShowHelp(image, index);
        if (image == PaletteImage::Button) {
            view_.SetHelpBoxVisible(true);
        }
    }
    const PaletteAction action = PaletteClickAction(image, index, clickShift);
    switch (action.What) {
        case PaletteAction::Kind::Key:
            // Without a key handler, a key action has no effect.
            if (keyDown_) {
                keyDown_(action.KeyCode, action.Shift);
            }
            break;
        case PaletteAction::Kind::PreviewOff:
        case PaletteAction::Kind::PreviewOn:
            // The clicked index is passed along to tell the switch which overlay was pressed, and
            // then the overlays are relit.
            SoundPreviewSwitchDown(ctx_.Palette, index);
            RelightPalette(ctx_);
            break;
        case PaletteAction::Kind::HelpSwitch:
            SwitchPaletteHelpMode(ctx_.Palette, view_);
            break;
        case PaletteAction::Kind::Nothing:
            break;
    }
    // This runs for every kind, Nothing included.
    FocusPicture(ctx_);
}

void CommandPalette::MouseMove(PaletteImage image, int index) {
    // Outside help mode, moving the mouse changes nothing.
    if (!InRange(index) || !ctx_.Palette.HelpMode) {
        return;
    }
    view_.SetHelpBoxVisible(true);
    ShowHelp(image, index);
}

}  // namespace nuvelo
