#pragma once
#include <QObject>
#include <QString>

namespace nuvelo {

class DialogService;
class Form1;

inline constexpr char ReferencePictureFilter[] = "JPG Files |*.jpg;*.JPG;*.jpeg;*.JPEG";

// The holder PicJpg measures in a scale of its own: this many units across
// its width and down its height, whatever its size.
inline constexpr double HolderUnitsAcross = 1.316667;
inline constexpr double HolderUnitsDown = 20.0;

// The image Jmg inside the holder, in holder units.
struct PictureBox {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
};

// One right-click on the picture: zoom in by 1.1 while its width is under
// 1.5 × the score picture's, or out (zoomOut: Shift, Ctrl or Alt held) by 1.1
// while it is over half of it. Both widths in holder units across.
PictureBox ZoomPicture(const PictureBox& box, bool zoomOut, double scorePictureWidth);

// A left-button drag from (fromX, fromY) to (toX, toY): the picture follows by
// a share of the move, 1/1.2 across and 1/13 down.
PictureBox DragPicture(const PictureBox& box, double fromX, double fromY, double toX, double toY);

// The reference picture shown above the score in edit mode: chosen with
// CmdJpg, zoomed with the right button, moved with a left-button drag, reset
// with the middle one. Nothing of it is stored. The window and the dialogs
// must outlive it.
class ReferencePicture final : public QObject {
public:
    ReferencePicture(Form1& form, DialogService& dialogs);

    // Form1.CmdJpg.Click: hides a shown picture, or asks for one and shows it.
    void CmdJpgClick();
    // Mouse on the image Jmg and on the holder PicJpg; button 1 left, 2 right,
    // 4 middle; shift mask 1 Shift, 2 Ctrl, 4 Alt; x, y in holder units.
    void JmgMouseDown(int button, int shift, double x, double y);
    void JmgMouseUp(int button, int shift, double x, double y);
    void PicJpgMouseDown(int button);
    // The edit-mode switch: leaving hides the holder, entering shows it again
    // when a picture was chosen.
    void EditModeChanged(int editorMode);

    const QString& ReferencePicturePath() const { return path_; }
    const PictureBox& Box() const { return box_; }
    // The score picture's width in holder units across.
    double ScorePictureWidthInHolderUnits() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBox();
    // The image at its own size in the holder's top-left corner.
    void ResetToOwnSize();
    void Fail();
    double PixelsPerUnitX() const;
    double PixelsPerUnitY() const;

    Form1& form_;
    DialogService& dialogs_;
    QString path_;
    PictureBox box_;
    float PictureDragX = 0.0f;
    qint32 PictureDragY = 0;
};

}  // namespace nuvelo
