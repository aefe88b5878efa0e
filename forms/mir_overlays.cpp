#include "forms/mir_overlays.h"

#include "forms/form1.h"

namespace nuvelo {

namespace {

ToggleImage* Overlay(const Form1& form, int index) {
    if (index < 0 || index >= static_cast<int>(form.MIR.size())) {
        return nullptr;
    }
    return form.MIR[static_cast<std::size_t>(index)];
}

}  // namespace

// Whether the overlay is set to show, also while its palette frame is hidden.
bool MirOverlays::Shown(int index) const {
    const ToggleImage* overlay = Overlay(form_, index);
    return overlay != nullptr && !overlay->isHidden();
}

void MirOverlays::SetShown(int index, bool shown) {
    if (ToggleImage* overlay = Overlay(form_, index)) {
        overlay->setVisible(shown);
    }
}

}  // namespace nuvelo
