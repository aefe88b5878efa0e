#pragma once
#include "edit/palette_overlays.h"

namespace nuvelo {

class Form1;

// The palette's lit overlays as the window shows them: Form1.MIR(0..72).
class MirOverlays final : public PaletteOverlays {
public:
    // form: not owned; must outlive this.
    explicit MirOverlays(Form1& form) : form_(form) {}
    bool Shown(int index) const override;
    void SetShown(int index, bool shown) override;

private:
    Form1& form_;
};

}  // namespace nuvelo
