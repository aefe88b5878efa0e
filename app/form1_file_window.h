#pragma once
#include "app/file_commands.h"

namespace nuvelo {

class Form1;

// The file commands' view of the main window: its title label and box, status
// label, pen marker and element labels, recent list, transport images and the
// file pane.
class Form1FileWindow final : public FileCommandWindow {
public:
    // form: not owned.
    explicit Form1FileWindow(Form1& form);

    void ShowTitleLabel() override;
    void ClearTitleLabel() override;
    void RestoreTitleLabel() override;
    void SetTitle(const QString& title) override;
    QString TitleBoxText() const override;
    void ShowStatus(const QString& caption, const QColor& color) override;
    void HideStatus() override;
    void ClearPenMarker() override;
    void HidePenMarker() override;
    void ResetElementLabels() override;
    void ShowRecentList(const QStringList& entries) override;
    void HideRecentList() override;
    void SetTransportStopped() override;
    void DisableTransport() override;
    void RememberChosenFile(const QString& path) override;
    void ShowPicScroll() override;
    void SetScorePictureVisible(bool visible) override;
    void ShowLogo() override;
    void SetCaption(const QString& caption) override;
    void EnableScoreCommands() override;
    void EnableTempoControls() override;
    void SetNewImageBusy(bool busy) override;

private:
    Form1& form_;
};

// Wires the file pane to the commands: LoadFile.MouseDown (Shift and Ctrl
// choose the variant), a click in RecentList, NewImage and SaveImage. The
// context must outlive the window.
void ConnectFileCommands(Form1& form, FileCommandContext& ctx);

}  // namespace nuvelo
