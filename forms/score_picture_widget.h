#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "edit/selection_rect.h"
#include "picture/label_layer.h"

namespace nuvelo {

class ScorePicture;

// The mouse as the old controls reported it: Button 1 left, 2 right, 4 middle;
// Shift 1 Shift, 2 Ctrl, 4 Alt; X and Y in twips relative to the control that
// gets the event (the label, or the picture).
enum class MouseAction { Down, Up, Move, Click, DblClick };

struct PictureMouse {
    MouseAction action = MouseAction::Move;
    int button = 0;
    int shift = 0;
    double x = 0.0;
    double y = 0.0;
};

// The score picture Form1.Pic on the screen: paints the part of the display
// list and the label layer that is in view, and routes mouse events to the
// label under the pointer, as a control array raises its events with the
// member's index, or to the picture itself when no label is hit. A label that
// takes a press keeps the mouse until the button is released.
class ScorePictureWidget final : public QWidget {
    Q_OBJECT
public:
    // picture, labels: not owned; they outlive the widget.
    ScorePictureWidget(ScorePicture& picture, LabelLayer& labels, QWidget* parent = nullptr);

    ScorePicture& Picture() { return picture_; }
    LabelLayer& Labels() { return labels_; }

    std::function<void(LabelKind kind, int index, const PictureMouse& mouse)> onLabelMouse;
    std::function<void(const PictureMouse& mouse)> onPictureMouse;
    std::function<void(QKeyEvent* event)> onKeyDown;
    std::function<void(QKeyEvent* event)> onKeyUp;

    // The rubber band, painted dotted over the labels while visible; whoever
    // changes it calls update().
    SelectionRect SelSh;

    // Twips of the picture at a pixel of the widget, and back.
    QPointF ToTwips(QPointF pixel) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    struct Target {
        std::optional<LabelHit> label;  // empty: the picture itself
    };
    Target TargetAt(QPointF pixel) const;
    // Scrolling moves the picture, a render resizes and shows it: each time it
    // goes back under the window's other controls.
    void StayUnderTheWindowControls();
    void Send(const Target& target, MouseAction action, int button, int shift, QPointF pixel);

    ScorePicture& picture_;
    LabelLayer& labels_;
    std::optional<Target> captured_;
    // The target of the last press: a double click belongs to the press that
    // began its gesture, whatever that press put under the pointer.
    std::optional<Target> pressed_;
    int pressedButton_ = 0;
    bool inDoubleClick_ = false;
};

// The button and shift codes of a Qt mouse event.
int LegacyMouseButton(Qt::MouseButton button);
int LegacyMouseButtons(Qt::MouseButtons buttons);
int LegacyShiftMask(Qt::KeyboardModifiers modifiers);

}  // namespace nuvelo
