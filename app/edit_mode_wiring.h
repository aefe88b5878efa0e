#pragma once
#include <QObject>

#include <functional>

#include "edit/edit_mode_switch.h"

namespace nuvelo {

class Application;
class Form1;
class ReferencePicture;
struct EditContext;

// The main window as the edit-mode switch and the title box see it.
class Form1EditModeWindow final : public EditModeWindow {
public:
    Form1EditModeWindow(Form1& form, ReferencePicture& reference);  // not owned

    void ShowReferencePictureFor(int editorMode) override;
    void SetEditorFrameLeft(double left) override;
    void SetEditorFrameVisible(bool visible) override;
    TitleBoxGeometry TitleLabel() const override;
    QString TitleCaption() const override;
    void SetTitleCaption(const QString& caption) override;
    void SetTitleLabelVisible(bool visible) override;
    QString TitleBoxText() const override;
    void SetTitleBoxText(const QString& text) override;
    void SetTitleBoxGeometry(const TitleBoxGeometry& box) override;
    void SetTitleBoxHeight(double height) override;
    void SetTitleBoxVisible(bool visible) override;
    void SetTitleBoxBorder(bool border) override;
    bool HelpBoxVisible() const override;
    void SetHelpBoxVisible(bool visible) override;
    void SetHelpText(const QString& text) override;
    void CentreHelpBox() override;
    void ResetPalettePointers() override;

private:
    // An open title box keeps room for its label's lines whole, and for its
    // horizontal bar below them; open or a strip, it lies inside the part of
    // the picture that shows.
    void PlaceTitleBox(TitleBoxGeometry box);

    Form1& form_;
    ReferencePicture& reference_;
};

// The edit-mode switch on the running program: the "Edit" image, and the
// title box's and help box's events. Ctrl+E and the file commands reach it
// through Click. Made by the application's wiring after the editing
// operations and the reference picture; dies before them.
class EditModeWiring {
public:
    // Nothing is owned. prepareScoreView and autoBeam: the window's redraw
    // and the beaming of the score.
    EditModeWiring(Application& app, EditContext& edit, ReferencePicture& reference,
                   std::function<void()> prepareScoreView, std::function<void()> autoBeam);
    ~EditModeWiring();
    EditModeWiring(const EditModeWiring&) = delete;
    EditModeWiring& operator=(const EditModeWiring&) = delete;

    // Form1.EditorCh.Click.
    void Click() { EditorCh_Click(ctx_); }
    EditModeContext& Context() { return ctx_; }

private:
    void ConnectTitleBox();

    Application& app_;
    Form1EditModeWindow window_;
    EditModeContext ctx_;
    // Context of this object's connections and filters: they end with it.
    QObject connections_;
};

}  // namespace nuvelo
