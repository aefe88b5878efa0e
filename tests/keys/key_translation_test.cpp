// Key events become the handlers' key codes by the physical key: a Persian
// layout types the same commands as a Latin one.
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "keys/key_translation.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    TranslatedKey expected;
};

// The expected shift value works as bits: Shift gives 1, Ctrl 2 and Alt 4, so Ctrl+Shift+Space
// gives 3, while GroupSwitch and Meta add nothing.
TEST(KeyTranslationTest, KeysAreReadByTheirPlaceOnTheKeyboard) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // A scan code picks the key at that place whatever character the layout gives, as 40 gives 68
    // for the Persian 0x06CC. Keypad keys get codes of their own (107, 109, 101). With scan code 0
    // the Latin Qt key decides, and a non-Latin key then gives 0.
    const Case cases[] = {
        {"digit 1", Qt::Key_1, none, 10, {49, 0}},
        {"Shift+1 gives !", Qt::Key_Exclam, Qt::ShiftModifier, 10, {49, 1}},
        {"the D key under the Persian layout", 0x06CC, none, 40, {68, 0}},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, 40, {68, 2}},
        {"layout switch and Meta do not count", Qt::Key_D, Qt::GroupSwitchModifier | Qt::MetaModifier, 40, {68, 0}},
        {"the O key under the Persian layout", 0x062E, none, 32, {79, 0}},
        {"Shift+O under the Persian layout", 0x062E, Qt::ShiftModifier, 32, {79, 1}},
        {"grave key, Persian", 0x200D, none, 49, {192, 0}},
        {"Shift+grave", Qt::Key_AsciiTilde, Qt::ShiftModifier, 49, {192, 1}},
        {"Shift+= is the = key", Qt::Key_Plus, Qt::ShiftModifier, 21, {187, 1}},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 21, {187, 2}},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, 86, {107, 0}},
        {"keypad - with Shift", Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier, 82, {109, 1}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 104, {13, 0}},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, 84, {101, 0}},
        {"keypad decimal point", Qt::Key_Period, Qt::KeypadModifier, 91, {110, 0}},
        {"keypad Home", Qt::Key_Home, Qt::KeypadModifier, 79, {36, 0}},
        {"Ctrl+F7", Qt::Key_F7, Qt::ControlModifier, 73, {118, 2}},
        {"Ctrl+Shift+Space", Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, 65, {32, 3}},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, 113, {37, 4}},
        {"Shift+comma gives <", Qt::Key_Less, Qt::ShiftModifier, 59, {188, 1}},
        {"without a scan code: the Latin key", Qt::Key_Exclam, Qt::ShiftModifier, 0, {49, 1}},
        {"without a scan code: O", Qt::Key_O, none, 0, {79, 0}},
        {"an unknown key", 0x06CC, none, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        // Each failure then names the case it came from.
        SCOPED_TRACE(c.name);
        // Every case passes true; only the next test passes false.
        const TranslatedKey got = TranslateKey(c.key, c.modifiers, c.scanCode, true);
        EXPECT_EQ(got.KeyCode, c.expected.KeyCode);
        EXPECT_EQ(got.Shift, c.expected.Shift);
    }
}

// With false the scan code is not used: Key_P with code 32 gives 80, and the Persian character,
// having no Latin key, gives 0.
TEST(KeyTranslationTest, ScanCodesOfAnotherKindAreNotReadAsX11s) {
    // Another platform's scan code 32 is no O: the Latin key decides.
    EXPECT_EQ(TranslateKey(Qt::Key_P, Qt::NoModifier, 32, false), (TranslatedKey{80, 0}));
    EXPECT_EQ(TranslateKey(0x062E, Qt::NoModifier, 32, false), (TranslatedKey{0, 0}));
}

TEST(KeyTranslationTest, AnEventIsTranslatedWithItsScanCode) {
    // The Qt application is set up before a real QKeyEvent is built and read.
    test::EnsureQtApplication();
    // The event carries native scan code 32 along with the Persian character, so TranslateKeyEvent
    // has to take the scan code from the event to reach 79.
    const QKeyEvent persianO(QEvent::KeyPress, 0x062E, Qt::NoModifier, 32, 0x062E, 0, QStringLiteral("\u062E"));
    EXPECT_EQ(TranslateKeyEvent(persianO), (TranslatedKey{79, 0}));
}

}  // namespace
}  // namespace nuvelo
