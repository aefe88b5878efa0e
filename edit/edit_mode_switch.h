#pragma once
#include <QString>

#include <functional>

#include "picture/view_chrome.h"

namespace nuvelo {

class Clock;
struct EditContext;

// Where the title label and box stand on the picture, in twips.
using TitleBoxGeometry = ViewChrome::Box;

// What the edit-mode switch and the title box change on the main window
// beyond the editing context: the reference picture, the edit tools frame,
// the title label and box, and the help box with the palette's pointers. The
// main window implements it; tests use a plain model.
class EditModeWindow {
public:
    virtual ~EditModeWindow() = default;

    // PicJpg: shown in edit mode when a reference picture is set, hidden in view mode.
    virtual void ShowReferencePictureFor(int editorMode) = 0;
    // EditorFrame, the palette and the text and command tools.
    virtual void SetEditorFrameLeft(double left) = 0;
    virtual void SetEditorFrameVisible(bool visible) = 0;

    // ---- DescriptLabel: sizes itself to its caption ----
    virtual TitleBoxGeometry TitleLabel() const = 0;
    virtual QString TitleCaption() const = 0;
    virtual void SetTitleCaption(const QString& caption) = 0;
    virtual void SetTitleLabelVisible(bool visible) = 0;

    // ---- DescriptText, the box the title is typed in ----
    virtual QString TitleBoxText() const = 0;
    virtual void SetTitleBoxText(const QString& text) = 0;
    virtual void SetTitleBoxGeometry(const TitleBoxGeometry& box) = 0;
    virtual void SetTitleBoxHeight(double height) = 0;
    virtual void SetTitleBoxVisible(bool visible) = 0;
    // A fixed single border, or none.
    virtual void SetTitleBoxBorder(bool border) = 0;

    // ---- HpLb, the help box over the picture ----
    virtual bool HelpBoxVisible() const = 0;
    virtual void SetHelpBoxVisible(bool visible) = 0;
    virtual void SetHelpText(const QString& text) = 0;
    // Centred horizontally over the score picture.
    virtual void CentreHelpBox() = 0;
    // Every palette image (MIR and MarkImage 0..72) with the default pointer again.
    virtual void ResetPalettePointers() = 0;
};

// Everything the switch and the title box act on. Nothing is owned.
struct EditModeContext {
    EditContext& Edit;
    EditModeWindow& Window;
    // The seconds clock a note wait of the running player measures from.
    Clock& clock;
    // The full re-layout and redraw (it leaves the transport stopped).
    std::function<void()> PrepareScoreView;
    // The beam markers of the whole score recomputed from the meter.
    std::function<void()> AutoBeam;
};

// Form1.EditorCh.Click (the "Edit" image, Ctrl+E, New, Open and Save): view
// mode to edit mode or back. Entering clears the beam markers and opens the
// title box; leaving takes the title from the box, ends palette help and
// beams the score again. Both redraw the whole score keeping the scroll
// position and a running playback, whose next Space still pauses or resumes.
void EditorCh_Click(EditModeContext& ctx);

// Clears column 7 (the beam marker) of every element line but the tempo,
// rhythm and "L" lines, and of lines of 7 characters or fewer.
void ClearBeamMarkersForEditing(EditContext& ctx);

// DescriptText.Change and DescriptText.Click: in edit mode, or while the
// picture is hidden, the box opens to its full height; else the keys go back
// to the picture.
void DescriptText_Change(EditModeContext& ctx);
void DescriptText_Click(EditModeContext& ctx);
// DescriptText.DblClick: in view mode with the picture shown, the keys go back to it.
void DescriptText_DblClick(EditModeContext& ctx);
// DescriptText.KeyPress: Esc in edit mode with the picture shown commits the
// title. True when the key was taken; every other key types into the box.
bool DescriptText_KeyPress(EditModeContext& ctx, int keyAscii);
// DescriptText.MouseMove and HpLb.MouseMove: their help sentences in help mode.
void DescriptText_MouseMove(EditModeContext& ctx);
void HpLb_MouseMove(EditModeContext& ctx);

QString TitleBoxHelpText();
QString HelpBoxHelpText();

}  // namespace nuvelo
