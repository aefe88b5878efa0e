#pragma once
// Keyboard events as the key handlers read them: a key code of the old
// virtual-key set (65 for A, 49 for 1, 187 for the "=" key, 107 for the
// keypad's "+") and a shift mask (Shift 1, Ctrl 2, Alt 4). Letters, digits and
// the punctuation keys are read by their place on the keyboard, not by the
// character the layout gives them, so that every key does the same under a
// Persian layout as under a Latin one.

#include <QtGlobal>
#include <Qt>

#include "keys/key_codes.h"

class QKeyEvent;

namespace nuvelo {

struct TranslatedKey {
    int KeyCode = 0;  // 0: a key the handlers do not know
    int Shift = 0;
    bool operator==(const TranslatedKey&) const = default;
};

// Shift 1 + Ctrl 2 + Alt 4; Meta, the keypad flag and the layout switch do not count.
int KeyShiftState(Qt::KeyboardModifiers modifiers);

// The translation from an event's parts. scanCodeIsXkb: nativeScanCode is an
// XKB key code (evdev code + 8), as on X11 and Wayland; otherwise, and for a
// scan code of 0, the typing keys are read from the Latin key Qt reports.
TranslatedKey TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, bool scanCodeIsXkb);

// The translation of a key event on the running platform.
TranslatedKey TranslateKeyEvent(const QKeyEvent& event);

}  // namespace nuvelo
