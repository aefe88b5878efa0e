#pragma once
// The keys a press in a text box may come with: none, each one alone, and
// Shift with each of the others, which the text area would take for no Shift.

#include <Qt>
#include <array>

namespace nuvelo::test {

struct HeldKeys {
    const char* name;
    Qt::KeyboardModifiers modifiers;
};

inline const std::array<HeldKeys, 8> kHeldKeySets{{
    {"NoKey", Qt::NoModifier},
    {"Shift", Qt::ShiftModifier},
    {"Ctrl", Qt::ControlModifier},
    {"Alt", Qt::AltModifier},
    {"Meta", Qt::MetaModifier},
    {"CtrlShift", Qt::ControlModifier | Qt::ShiftModifier},
    {"AltShift", Qt::AltModifier | Qt::ShiftModifier},
    {"MetaShift", Qt::MetaModifier | Qt::ShiftModifier},
}};

}  // namespace nuvelo::test
