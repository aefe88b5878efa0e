#pragma once

namespace nuvelo {

// The lit overlays MIR(0..72) of the edit palette, as the editing commands
// read and set them. A shown overlay means the property or command is there.
class PaletteOverlays {
public:
    static constexpr int Count = 73;
    // Cut and copy are available (a selection was made with the rectangle).
    static constexpr int Cut = 68;
    static constexpr int Copy = 69;
    // This window has marked a selection of its own for its next paste; while
    // shown, a paste never comes from the paste file.
    static constexpr int Paste = 70;

    virtual ~PaletteOverlays() = default;
    // An index outside 0..72 reads as hidden.
    virtual bool Shown(int index) const = 0;
    // An index outside 0..72 is ignored.
    virtual void SetShown(int index, bool shown) = 0;
};

// The overlays as plain flags: for headless runs and tests.
class OverlayFlags final : public PaletteOverlays {
public:
    bool Shown(int index) const override { return index >= 0 && index < Count && shown_[index]; }
    void SetShown(int index, bool shown) override {
        if (index >= 0 && index < Count) {
            shown_[index] = shown;
        }
    }

private:
    bool shown_[Count] = {};
};

}  // namespace nuvelo
