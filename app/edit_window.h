#pragma once
#include "edit/edit_ports.h"

namespace nuvelo {

class Form1;
struct PaletteState;
struct PlaybackHost;

// The main window as the editing operations see it: Form1's controls behind
// the editing layer's window port.
class Form1EditWindow final : public EditWindow {
public:
    Form1EditWindow(Form1& form, PlaybackHost& host);  // not owned

    void SetPicVisible(bool visible) override;
    bool PicVisible() const override;
    void FocusPic() override;
    double PicFontSize() const override;
    QByteArray RawText() const override;
    void SetRawText(const QByteArray& text) override;
    bool RawTextVisible() const override;
    void SetRawTextVisible(bool visible) override;
    void SetTextToolVisible(bool visible) override;
    void SetTextF6(const QByteArray& text) override;
    void CheckOptF6(int k) override;
    void SetCommandToolVisible(bool visible) override;
    void SetTxtCom(const QByteArray& text) override;
    void SelectListLCRow(int r) override;
    ScrollBarState PicScroll() const override;
    void SetPicScrollValue(int value) override;
    double PicTop() const override;
    double FormHeight() const override;
    void TransportChanged() override;

    // The overlays MIR(0..72) shown as the palette state has them, and the
    // palette's pointers as its help mode has them.
    void ShowOverlays(const PaletteState& palette);

private:
    Form1& form_;
    PlaybackHost& host_;
    // Help mode as the palette's pointers last showed it.
    bool helpPointers_ = false;
};

}  // namespace nuvelo
