// A press on the selected text of a text area that selects on every press,
// whatever keys are held, with the selection's caret out of view, the lines
// scrolled down or across: the lines stay where the press found them, a press
// with Shift extends the selection to the press as Shift alone does, any
// other press starts a new selection there, and the move that follows selects
// on to the pointer instead of dragging the selected text away.
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "forms/text_area_press.h"
#include "support/held_keys.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

enum class Lines { ManyDown, OneAcross };

struct PressCase {
    Lines lines;
    bool readOnly;
    const char* keysName;
    Qt::KeyboardModifiers keys;
};

std::string Name(const PressCase& c) {
    return std::string(c.lines == Lines::ManyDown ? "ManyLinesDown" : "OneLineAcross") +
           (c.readOnly ? "ReadOnly" : "") + "With" + c.keysName;
}

void PrintTo(const PressCase& c, std::ostream* os) { *os << Name(c); }

std::vector<PressCase> PressCases() {
    std::vector<PressCase> cases;
    for (Lines lines : {Lines::ManyDown, Lines::OneAcross}) {
        for (bool readOnly : {false, true}) {
            for (const auto& k : test::kHeldKeySets) {
                cases.push_back({lines, readOnly, k.name, k.modifiers});
            }
        }
    }
    return cases;
}

class TextAreaPressTest : public ::testing::TestWithParam<PressCase> {
protected:
    void SetUp() override {
        test::EnsureQtApplication();
        box = std::make_unique<QPlainTextEdit>();
        box->resize(240, 120);
        QString text;
        if (GetParam().lines == Lines::ManyDown) {
            for (int i = 1; i <= 60; ++i) {
                text += QStringLiteral("line %1\n").arg(i);
            }
        } else {
            box->setLineWrapMode(QPlainTextEdit::NoWrap);
            for (int i = 0; i < 12; ++i) {
                text += QStringLiteral("word%1 and more ").arg(i);
            }
        }
        box->setPlainText(text);
        box->setReadOnly(GetParam().readOnly);
        SelectOnEveryPress(*box);
        box->show();
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* area = box->viewport();
        QMouseEvent event(type, QPointF(at), QPointF(area->mapToGlobal(at)), button, buttons, GetParam().keys);
        QApplication::sendEvent(area, &event);
    }

    std::unique_ptr<QPlainTextEdit> box;
};

TEST_P(TextAreaPressTest, SelectsFromThePressOrExtendsWithShiftAndKeepsTheLinesInPlace) {
    const PressCase& c = GetParam();
    box->selectAll();
    // The caret at the text's end; the lines scrolled to the middle.
    QScrollBar* bar = c.lines == Lines::ManyDown ? box->verticalScrollBar() : box->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int across = box->horizontalScrollBar()->value();
    const int down = box->verticalScrollBar()->value();
    // The middle of the view; on the one line across.
    QPoint press = box->viewport()->rect().center();
    if (c.lines == Lines::OneAcross) {
        press.ry() = box->cursorRect().center().y();
    }
    const QPoint moved = press + (c.lines == Lines::ManyDown ? QPoint(0, 30) : QPoint(40, 0));
    const int underPress = box->cursorForPosition(press).position();
    const int underMove = box->cursorForPosition(moved).position();
    ASSERT_NE(underPress, underMove);

    Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(box->horizontalScrollBar()->value(), across);
    EXPECT_EQ(box->verticalScrollBar()->value(), down);
    const bool shift = c.keys & Qt::ShiftModifier;
    EXPECT_EQ(box->textCursor().anchor(), shift ? 0 : underPress);
    EXPECT_EQ(box->textCursor().position(), underPress);

    Send(QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(box->textCursor().anchor(), shift ? 0 : underPress);
    EXPECT_EQ(box->textCursor().position(), underMove);
    EXPECT_EQ(box->horizontalScrollBar()->value(), across);
    EXPECT_EQ(box->verticalScrollBar()->value(), down);
}

INSTANTIATE_TEST_SUITE_P(Table, TextAreaPressTest, ::testing::ValuesIn(PressCases()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace nuvelo
