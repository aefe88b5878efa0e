#include "forms/score_picture_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "forms/twips_geometry.h"
#include "keys/key_translation.h"
#include "platform/twips.h"
#include "picture/picture_painter.h"
#include "picture/score_picture.h"

namespace nuvelo {

int LegacyMouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

int LegacyMouseButtons(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & Qt::MiddleButton) mask |= 4;
    return mask;
}

int LegacyShiftMask(Qt::KeyboardModifiers modifiers) { return KeyShiftState(modifiers); }

ScorePictureWidget::ScorePictureWidget(ScorePicture& picture, LabelLayer& labels, QWidget* parent)
    : QWidget(parent), picture_(picture), labels_(labels) {
    setObjectName(QStringLiteral("Pic"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Not marked opaque: a move of an opaque widget may be done by copying
    // its pixels on the screen, which would carry the score over the tool
    // pane that lies across the picture's right edge. Painted in full anyway.
    picture_.SetChangeListener([this] { update(); });
    labels_.SetChangeListener([this] { update(); });
}

void ScorePictureWidget::StayUnderTheWindowControls() {
    // The picture is the window's background: every other control (the tool
    // pane, the scroll bars, the title) lies over it, whatever stacked it before.
    const QWidget* parent = parentWidget();
    if (parent != nullptr && !parent->children().isEmpty() && parent->children().constFirst() != this) {
        lower();
    }
}

void ScorePictureWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    StayUnderTheWindowControls();
}

void ScorePictureWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    StayUnderTheWindowControls();
}

void ScorePictureWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    StayUnderTheWindowControls();
}

QPointF ScorePictureWidget::ToTwips(QPointF pixel) const {
    const double dpi = WidgetDpi(this);
    return {PixelsToTwips(pixel.x(), dpi), PixelsToTwips(pixel.y(), dpi)};
}

void ScorePictureWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double dpi = WidgetDpi(this);
    const QRect r = event->rect();
    const QRectF visible(ToTwips(r.topLeft()), ToTwips(QPointF(r.right() + 1, r.bottom() + 1)));
    painter.setClipRect(r);
    PaintPicture(painter, picture_, dpi, visible);
    PaintLabels(painter, labels_, dpi, visible);
    if (SelSh.Visible) {
        QPen dotted(Qt::black);
        dotted.setStyle(Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(TwipsToPixels(SelSh.Left, dpi), TwipsToPixels(SelSh.Top, dpi),
                                TwipsToPixels(SelSh.Width, dpi), TwipsToPixels(SelSh.Height, dpi)));
    }
}

ScorePictureWidget::Target ScorePictureWidget::TargetAt(QPointF pixel) const {
    return Target{labels_.HitTest(ToTwips(pixel))};
}

void ScorePictureWidget::Send(const Target& target, MouseAction action, int button, int shift, QPointF pixel) {
    const QPointF twips = ToTwips(pixel);
    PictureMouse mouse{action, button, shift, twips.x(), twips.y()};
    if (target.label) {
        const ScoreLabel& label = target.label->kind == LabelKind::Element ? labels_.L(target.label->index)
                                                                           : labels_.MeasLabel(target.label->index);
        mouse.x -= label.Left();
        mouse.y -= label.Top();
        if (onLabelMouse) {
            onLabelMouse(target.label->kind, target.label->index, mouse);
        }
    } else if (onPictureMouse) {
        onPictureMouse(mouse);
    }
}

void ScorePictureWidget::mousePressEvent(QMouseEvent* event) {
    // The first button of a gesture starts afresh: a release swallowed by a
    // modal prompt must not keep the old capture.
    if ((event->buttons() & ~event->button()) == Qt::NoButton) {
        captured_.reset();
        inDoubleClick_ = false;
    }
    const Target target = captured_ ? *captured_ : TargetAt(event->position());
    captured_ = target;
    pressed_ = target;
    pressedButton_ = LegacyMouseButton(event->button());
    Send(target, MouseAction::Down, pressedButton_, LegacyShiftMask(event->modifiers()), event->position());
}

void ScorePictureWidget::mouseReleaseEvent(QMouseEvent* event) {
    const Target target = captured_ ? *captured_ : TargetAt(event->position());
    const int shift = LegacyShiftMask(event->modifiers());
    Send(target, MouseAction::Up, LegacyMouseButton(event->button()), shift, event->position());
    if (event->buttons() == Qt::NoButton) {
        captured_.reset();
        const bool endsDoubleClick = inDoubleClick_;
        inDoubleClick_ = false;
        // A click is a press and a release on the same control; the release
        // that ends a double click makes none (down, up, click, dblclick, up).
        const Target under = TargetAt(event->position());
        if (!endsDoubleClick && under.label == target.label) {
            Send(target, MouseAction::Click, 0, shift, event->position());
        }
    }
}

void ScorePictureWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const Target target = pressed_ ? *pressed_ : TargetAt(event->position());
    captured_ = target;
    inDoubleClick_ = true;
    Send(target, MouseAction::DblClick, 0, LegacyShiftMask(event->modifiers()), event->position());
}

void ScorePictureWidget::mouseMoveEvent(QMouseEvent* event) {
    const Target target = captured_ ? *captured_ : TargetAt(event->position());
    Send(target, MouseAction::Move, LegacyMouseButtons(event->buttons()), LegacyShiftMask(event->modifiers()),
         event->position());
}

void ScorePictureWidget::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown) {
        onKeyDown(event);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void ScorePictureWidget::keyReleaseEvent(QKeyEvent* event) {
    if (onKeyUp) {
        onKeyUp(event);
    } else {
        QWidget::keyReleaseEvent(event);
    }
}

// Tab belongs to the score's key handler, not to focus traversal.
bool ScorePictureWidget::focusNextPrevChild(bool) { return false; }

bool ScorePictureWidget::event(QEvent* event) {
    // Every key with the picture focused is a key of the score: no shortcut
    // of the window takes Ctrl+C, Ctrl+Z or any other from it.
    if (event->type() == QEvent::ShortcutOverride && onKeyDown) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace nuvelo
