#include "forms/text_area_press.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace nuvelo {

namespace {

// Sees each press before the text area does. The text area arms its drag for
// a press on the selection unless Shift alone is held, and extends the
// selection only for Shift alone.
class SelectingPresses final : public QObject {
public:
    explicit SelectingPresses(QPlainTextEdit& box) : QObject(&box), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) {
            return false;
        }
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) {
            return false;
        }
        if (press->modifiers() & Qt::ShiftModifier) {
            press->setModifiers(Qt::ShiftModifier);
        } else if (box_.textCursor().hasSelection()) {
            Unselect();
        }
        return false;
    }

private:
    // The caret stays where it was, and the lines stay where the press found
    // them: giving the text area its cursor scrolls the caret into view.
    void Unselect() {
        const int across = box_.horizontalScrollBar()->value();
        const int down = box_.verticalScrollBar()->value();
        QTextCursor caret = box_.textCursor();
        caret.clearSelection();
        box_.setTextCursor(caret);
        box_.horizontalScrollBar()->setValue(across);
        box_.verticalScrollBar()->setValue(down);
    }

    QPlainTextEdit& box_;
};

}  // namespace

void SelectOnEveryPress(QPlainTextEdit& box) { box.viewport()->installEventFilter(new SelectingPresses(box)); }

}  // namespace nuvelo
