/*
 * Stands in for the window around the edit-mode switch. It keeps each call's effect as a plain
 * field, and it counts the calls that have nothing to keep. Only the caption setter changes two
 * fields.
 */
#pragma once
#include <QString>

#include <vector>

#include "edit/edit_mode_switch.h"

namespace nuvelo::test {

// The window around the edit-mode switch and the title box as plain values.
// The title label sizes itself to its caption at 100 twips a character.
class FakeEditModeWindow final : public EditModeWindow {
public:
    // Every mode asked for is kept in order, repeats included.
    void ShowReferencePictureFor(int editorMode) override { referenceFor.push_back(editorMode); }
    void SetEditorFrameLeft(double left) override { frameLeft = left; }
    void SetEditorFrameVisible(bool visible) override { frameVisible = visible; }
    TitleBoxGeometry TitleLabel() const override { return label; }
    QString TitleCaption() const override { return caption; }
    void SetTitleCaption(const QString& text) override {
        caption = text;
        // The label starts with its own geometry. Only after a caption is set does Width follow
        // the caption, e.g. 900 for "Old title".
        label.Width = 100.0 * text.size();
    }
    void SetTitleLabelVisible(bool visible) override { labelVisible = visible; }
    QString TitleBoxText() const override { return boxText; }
    void SetTitleBoxText(const QString& text) override { boxText = text; }
    void SetTitleBoxGeometry(const TitleBoxGeometry& g) override { box = g; }
    void SetTitleBoxHeight(double height) override { box.Height = height; }
    void SetTitleBoxVisible(bool visible) override { boxVisible = visible; }
    void SetTitleBoxBorder(bool on) override { boxBorder = on; }
    bool HelpBoxVisible() const override { return helpVisible; }
    void SetHelpBoxVisible(bool visible) override { helpVisible = visible; }
    void SetHelpText(const QString& text) override { helpText = text; }
    // The centring and pointer resets leave nothing to store, so tests check how many times they
    // were asked for.
    void CentreHelpBox() override { ++helpCentred; }
    void ResetPalettePointers() override { ++pointerResets; }

    std::vector<int> referenceFor;
    double frameLeft = 500.0;
    bool frameVisible = false;
    TitleBoxGeometry label{1000.0, 80.0, 2000.0, 400.0};
    QString caption = QStringLiteral("Old title");
    bool labelVisible = true;
    QString boxText = QStringLiteral("Old title");
    TitleBoxGeometry box;
    bool boxVisible = false;
    bool boxBorder = false;
    bool helpVisible = false;
    QString helpText;
    int helpCentred = 0;
    int pointerResets = 0;
};

}  // namespace nuvelo::test
