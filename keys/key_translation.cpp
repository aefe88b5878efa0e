#include "keys/key_translation.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace nuvelo {

namespace {

// Keys that are the same key whatever the layout, by Qt's key.
constexpr std::array<std::pair<int, int>, 21> kNamedKeys{{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},   {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_Shift, 16},   {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
    {Qt::Key_Clear, 12},
}};

// The typing block by XKB key code: the grave key, the digit row, the three
// letter rows, comma and period.
int CodeByXkbKeycode(quint32 keycode) {
    static constexpr std::array<int, 10> kTopLetters{81, 87, 69, 82, 84, 89, 85, 73, 79, 80};   // Q..P
    static constexpr std::array<int, 9> kHomeLetters{65, 83, 68, 70, 71, 72, 74, 75, 76};       // A..L
    static constexpr std::array<int, 7> kBottomLetters{90, 88, 67, 86, 66, 78, 77};             // Z..M
    if (keycode == 49) {
        return keycode::Grave;
    }
    if (keycode >= 10 && keycode <= 18) {
        return int(keycode) - 10 + '1';
    }
    if (keycode == 19) {
        return '0';
    }
    if (keycode == 20) {
        return keycode::Minus;
    }
    if (keycode == 21) {
        return keycode::Equals;
    }
    if (keycode >= 24 && keycode <= 33) {
        return kTopLetters[keycode - 24];
    }
    if (keycode >= 38 && keycode <= 46) {
        return kHomeLetters[keycode - 38];
    }
    if (keycode >= 52 && keycode <= 58) {
        return kBottomLetters[keycode - 52];
    }
    if (keycode == 59) {
        return keycode::Comma;
    }
    if (keycode == 60) {
        return keycode::Period;
    }
    return 0;
}

// Without a scan code: the Latin key, a shifted US symbol read as its key.
int CodeByLatinKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return key;  // Qt's letters are their upper-case codes
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return key;
    }
    switch (key) {
    case Qt::Key_AsciiTilde:
    case Qt::Key_QuoteLeft:
        return keycode::Grave;
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return keycode::Equals;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return keycode::Minus;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return keycode::Comma;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return keycode::Period;
    default:
        return 0;
    }
}

// The numeric keypad keeps its own codes; with NumLock off its navigation
// keys are the main ones.
int CodeOnKeypad(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return 96 + (key - Qt::Key_0);
    }
    switch (key) {
    case Qt::Key_Plus:
        return keycode::KeypadPlus;
    case Qt::Key_Minus:
        return keycode::KeypadMinus;
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Slash:
        return 111;
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case 0x066B:  // the Arabic decimal separator of a Persian keypad
        return 110;
    default:
        return 0;
    }
}

int NamedKeyCode(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return 112 + (key - Qt::Key_F1);
    }
    for (const auto& [qtKey, code] : kNamedKeys) {
        if (qtKey == key) {
            return code;
        }
    }
    return 0;
}

bool PlatformScanCodesAreXkb() {
    const QString platform = QGuiApplication::platformName();
    // The headless platform of the tests carries the scan codes of the events
    // they make, which are X11's.
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
           platform == QLatin1String("offscreen");
}

}  // namespace

int KeyShiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? KeyShiftMask : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? KeyCtrlMask : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? KeyAltMask : 0);
}

TranslatedKey TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, bool scanCodeIsXkb) {
    const int shift = KeyShiftState(modifiers);
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const int code = CodeOnKeypad(qtKey)) {
            return {code, shift};
        }
    }
    if (const int code = NamedKeyCode(qtKey)) {
        return {code, shift};
    }
    if (scanCodeIsXkb && nativeScanCode != 0) {
        if (const int code = CodeByXkbKeycode(nativeScanCode)) {
            return {code, shift};
        }
    }
    return {CodeByLatinKey(qtKey), shift};
}

TranslatedKey TranslateKeyEvent(const QKeyEvent& event) {
    return TranslateKey(event.key(), event.modifiers(), event.nativeScanCode(), PlatformScanCodesAreXkb());
}

}  // namespace nuvelo
