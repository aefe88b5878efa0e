/*
 * Provides the window's custom controls and control helpers. ToggleImage is a QLabel that
 * remembers a 0/1 border style and reports presses, releases and moves in the old controls' form,
 * with twip coordinates, plus a clicked signal. SlideToggle stacks two tool buttons over one area
 * and offers one at a time. The remaining functions keep a numeric colour in a widget property and
 * load a control's picture from a folder by its object name.
 */
#include "forms/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/regular_file.h"
#include "platform/twips.h"

namespace nuvelo {

ToggleImage::ToggleImage(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
    setWordWrap(true);
    SetBorderStyle(0);
}

void ToggleImage::SetBorderStyle(int style) {
    // Any non-zero style is stored as 1 and drawn as a box frame.
    borderStyle_ = style == 0 ? 0 : 1;
    setFrameShape(borderStyle_ == 1 ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

void ToggleImage::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // Until it has its picture, a faint outline shows where the image lies.
    if (borderStyle_ == 0 && pixmap().isNull()) {
        QPainter painter(this);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

namespace {
QPointF LocalTwips(const QWidget* w, QPointF pixel) {
    // Pixel positions are converted to twips at the widget's own DPI.
    const double dpi = WidgetDpi(w);
    return {PixelsToTwips(pixel.x(), dpi), PixelsToTwips(pixel.y(), dpi)};
}
}  // namespace

void ToggleImage::mousePressEvent(QMouseEvent* event) {
    // Set on a press of any button; only a later full release clears it.
    pressed_ = true;
    const QPointF p = LocalTwips(this, event->position());
    emit mouseDown(LegacyMouseButton(event->button()), LegacyShiftMask(event->modifiers()), p.x(), p.y());
}

void ToggleImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = LocalTwips(this, event->position());
    emit mouseUp(LegacyMouseButton(event->button()), LegacyShiftMask(event->modifiers()), p.x(), p.y());
    // clicked fires only when no button is still held and the release point lies inside the image.
    // A press dragged off the image gives mouseUp but no click. With two buttons down, only the
    // last release can click.
    if (pressed_ && event->buttons() == Qt::NoButton) {
        pressed_ = false;
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
        }
    }
}

void ToggleImage::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = LocalTwips(this, event->position());
    // A move reports the whole set of held buttons, where a press or release reports only the one
    // button that changed.
    emit mouseMove(LegacyMouseButtons(event->buttons()), LegacyShiftMask(event->modifiers()), p.x(), p.y());
}

SlideToggle::SlideToggle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MM3"));
    // Both buttons are children of this widget, so Qt deletes them with it.
    slideIn_ = new QToolButton(this);
    slideIn_->setObjectName(QStringLiteral("SlideIn"));
    slideIn_->setArrowType(Qt::LeftArrow);
    slideOut_ = new QToolButton(this);
    slideOut_->setObjectName(QStringLiteral("SlideOut"));
    slideOut_->setArrowType(Qt::RightArrow);
    connect(slideIn_, &QToolButton::clicked, this, &SlideToggle::slideInClicked);
    connect(slideOut_, &QToolButton::clicked, this, &SlideToggle::slideOutClicked);
    // The pane starts fully in view, so the slide-out button is offered first.
    OfferSlideOut();
}

// isHidden reflects this button's own hide state, regardless of whether the toggle itself is
// shown.
bool SlideToggle::OffersSlideOut() const { return !slideOut_->isHidden(); }

void SlideToggle::OfferSlideOut() {
    slideOut_->setVisible(true);
    slideOut_->setEnabled(true);
    slideIn_->setVisible(false);
    slideIn_->setEnabled(false);
}

void SlideToggle::OfferSlideIn() {
    slideIn_->setVisible(true);
    slideIn_->setEnabled(true);
    slideOut_->setVisible(false);
    slideOut_->setEnabled(false);
}

// Both buttons cover the whole widget; which one is seen depends only on which is visible.
void SlideToggle::resizeEvent(QResizeEvent*) {
    slideIn_->setGeometry(rect());
    slideOut_->setGeometry(rect());
}

// The number is kept in the dynamic property "ForeColor".
void SetForeColorNumber(QWidget* widget, int number) { widget->setProperty("ForeColor", number); }

// A widget that never had the property set reads 0, as an invalid QVariant converts to 0.
int ForeColorNumber(const QWidget* widget) { return widget->property("ForeColor").toInt(); }

QPixmap ControlPicture(const QString& folder, const QString& objectName) {
    // The largest of the pictures is some 70 KB.
    constexpr qint64 MaxControlPictureBytes = 4 * 1024 * 1024;
    QString name = objectName;
    // Parentheses are removed, so "OptQuan(4)" looks for "OptQuan4.png".
    name.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return ReadRegularPixmap(folder + QLatin1Char('/') + name + QStringLiteral(".png"), MaxControlPictureBytes);
}

}  // namespace nuvelo
