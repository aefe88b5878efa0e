/*
 * Shows a chosen JPEG in the holder PicJpg above the score picture Pic and keeps the image's
 * placement in box_, in holder units. Presses and releases on Jmg and PicJpg reach the handlers
 * through eventFilter, which turns Jmg positions into holder units. Each handler changes box_ with
 * ZoomPicture, DragPicture or ResetToOwnSize, and ShowBox then turns it into pixels from the
 * holder's current size. Whenever the holder shows or hides, Pic moves below it or back to its
 * fixed gap.
 */
#include "forms/reference_picture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/dialogs.h"
#include "platform/regular_file.h"

namespace nuvelo {

namespace {

constexpr double kZoomFactor = 1.1;
constexpr double kZoomShift = 0.05;
// Twips from the window's top to Pic while no holder lies above it; with one, it is added to the
// holder's height.
constexpr double kPicTopGap = 150;
constexpr double kHolderBelowBar = 2;
// A scan of a page is a few MB; the toolkit would not decode a picture much
// larger than this anyway.
constexpr qint64 MaxReferencePictureBytes = 64 * 1024 * 1024;

}  // namespace

PictureBox ZoomPicture(const PictureBox& box, bool zoomOut, double scorePictureWidth) {
    PictureBox out = box;
    if (!zoomOut) {
        // Zoom in from width 1.0 with a score width of 1.0: 1.0 < 1.5, so width becomes 1.1 and
        // Left moves left by 0.05 × 1.1 = 0.055; the shift uses the new size, so the picture is
        // not kept exactly centred.
        if (box.Width < 1.5 * scorePictureWidth) {
            out.Width = box.Width * kZoomFactor;
            out.Height = box.Height * kZoomFactor;
            out.Left -= kZoomShift * out.Width;
            out.Top -= kZoomShift * out.Height;
        }
    } else if (box.Width > 0.5 * scorePictureWidth) {
        out.Width = box.Width / kZoomFactor;
        out.Height = box.Height / kZoomFactor;
        out.Left += kZoomShift * out.Width;
        out.Top += kZoomShift * out.Height;
    }
    return out;
}

PictureBox DragPicture(const PictureBox& box, double fromX, double fromY, double toX, double toY) {
    PictureBox out = box;
    // A move of 1.2 units across shifts Left by 1.0, and a move of 13 units down shifts Top by
    // 1.0.
    out.Left += (toX - fromX) / 1.2;
    out.Top += (toY - fromY) / 13;
    return out;
}

ReferencePicture::ReferencePicture(Form1& form, DialogService& dialogs) : form_(form), dialogs_(dialogs) {
    form_.Jmg->installEventFilter(this);
    form_.PicJpg->installEventFilter(this);
    QObject::connect(form_.CmdJpg, &QToolButton::clicked, this, [this] { CmdJpgClick(); });
}

double ReferencePicture::PixelsPerUnitX() const {
    const int px = form_.PicJpg->width();
    // A holder of zero width falls back to one pixel per unit, so the divisions by this value
    // never divide by zero.
    return px > 0 ? px / HolderUnitsAcross : 1.0;
}

double ReferencePicture::PixelsPerUnitY() const {
    const int px = form_.PicJpg->height();
    return px > 0 ? px / HolderUnitsDown : 1.0;
}

double ReferencePicture::ScorePictureWidthInHolderUnits() const { return form_.Pic->width() / PixelsPerUnitX(); }

void ReferencePicture::ShowBox() {
    form_.Jmg->setGeometry(static_cast<int>(std::lround(box_.Left * PixelsPerUnitX())),
                           static_cast<int>(std::lround(box_.Top * PixelsPerUnitY())),
                           static_cast<int>(std::lround(box_.Width * PixelsPerUnitX())),
                           static_cast<int>(std::lround(box_.Height * PixelsPerUnitY())));
}

void ReferencePicture::ResetToOwnSize() {
    const QPixmap picture = form_.Jmg->pixmap();
    box_ = PictureBox{0.0, 0.0, picture.width() / PixelsPerUnitX(), picture.height() / PixelsPerUnitY()};
    ShowBox();
}

// Clearing path_ keeps EditModeChanged from showing the holder again.
void ReferencePicture::Fail() {
    SetTwipsTop(form_.Pic, kPicTopGap);
    form_.PicJpg->hide();
    path_.clear();
}

void ReferencePicture::CmdJpgClick() {
    Form1& f = form_;
    // A click while the holder shows only hides it; path_ stays, so entering edit mode shows it
    // again.
    if (!f.PicJpg->isHidden()) {
        f.PicJpg->hide();
        SetTwipsTop(f.Pic, kPicTopGap);
        return;
    }
    const std::optional<QString> chosen =
        dialogs_.OpenFile(QString(), path_, QString::fromLatin1(ReferencePictureFilter));
    // A cancelled choice also drops the earlier picture's path.
    if (!chosen || chosen->isEmpty()) {
        Fail();
        return;
    }
    path_ = *chosen;
    const QPixmap picture = ReadRegularPixmap(path_, MaxReferencePictureBytes);
    // A null pixmap fails as a cancel does, and the path just stored is cleared again.
    if (picture.isNull()) {
        Fail();
        return;
    }
    f.CM.FileName = path_;
    // The new picture at its own size, where the last one stood.
    f.Jmg->setPixmap(picture);
    // The holder takes Pic's width and left before ShowBox, which scales box_ by the holder's
    // size.
    SetTwipsWidth(f.PicJpg, TwipsWidth(f.Pic));
    SetTwipsLeft(f.PicJpg, TwipsLeft(f.Pic));
    SetTwipsTop(f.PicJpg, TwipsHeight(f.pw) + kHolderBelowBar);
    box_.Width = picture.width() / PixelsPerUnitX();
    box_.Height = picture.height() / PixelsPerUnitY();
    ShowBox();
    // Pic moves down by the holder's height plus the gap, so it starts below the holder.
    SetTwipsTop(f.Pic, TwipsHeight(f.PicJpg) + kPicTopGap);
    f.PicJpg->show();
}

void ReferencePicture::JmgMouseDown(int button, int shift, double x, double y) {
    if (button == 2) {
        form_.Jmg->hide();
        // Any of Shift, Ctrl or Alt held makes the right click zoom out.
        box_ = ZoomPicture(box_, shift != 0, ScorePictureWidthInHolderUnits());
        ShowBox();
        form_.Jmg->show();
    } else if (button == 1) {
        form_.Jmg->setCursor(Qt::SizeAllCursor);
        PictureDragX = static_cast<float>(x);
        // Y is rounded to a whole holder unit, a twentieth of the holder's height, while x keeps
        // its fraction.
        PictureDragY = static_cast<qint32>(std::lround(y));
    } else if (button == 4) {
        ResetToOwnSize();
    }
}

void ReferencePicture::JmgMouseUp(int button, int /*shift*/, double x, double y) {
    if (button != 1) {
        return;
    }
    form_.Jmg->hide();
    // The move is measured from the last stored press, which starts at (0, 0) before any left
    // press.
    box_ = DragPicture(box_, PictureDragX, PictureDragY, x, y);
    ShowBox();
    form_.Jmg->show();
}

void ReferencePicture::PicJpgMouseDown(int button) {
    if (button == 4) {
        ResetToOwnSize();
    }
}

void ReferencePicture::EditModeChanged(int editorMode) {
    Form1& f = form_;
    // Mode 1 enters edit mode; every other value leaves it.
    if (editorMode == 1) {
        if (!path_.isEmpty()) {
            f.PicJpg->show();
            SetTwipsTop(f.Pic, TwipsHeight(f.PicJpg) + kPicTopGap);
        }
    } else if (!f.PicJpg->isHidden()) {
        f.PicJpg->hide();
        SetTwipsTop(f.Pic, kPicTopGap);
    }
}

bool ReferencePicture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Other events reach the watched widgets untouched.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Buttons other than left, right and middle map to 0 and match no handler branch.
    const int button = LegacyMouseButton(mouse->button());
    const int shift = LegacyShiftMask(mouse->modifiers());
    if (watched == form_.Jmg) {
        // Within the image, in holder units.
        const QPointF at = mouse->position();
        const double x = at.x() / PixelsPerUnitX();
        const double y = at.y() / PixelsPerUnitY();
        if (type == QEvent::MouseButtonPress) {
            JmgMouseDown(button, shift, x, y);
        } else {
            JmgMouseUp(button, shift, x, y);
        }
        // Every press and release on Jmg is consumed, so the holder under it never gets them.
        return true;
    }
    // Releases on the holder, and every press not on the middle button, do nothing here but are
    // still consumed.
    if (watched == form_.PicJpg && type == QEvent::MouseButtonPress) {
        PicJpgMouseDown(button);
        return true;
    }
    return false;
}

}  // namespace nuvelo
