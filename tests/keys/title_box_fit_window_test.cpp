// The title box on the running window: where it opens over the picture, how a
// title longer than the box scrolls, and the strip that Esc leaves, at every
// view size; and the mouse on the selected text of every text box of the
// window, the help box's too.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_wiring.h"
#include "app/application.h"
#include "edit/edit_mode_switch.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/title_box.h"
#include "startup/startup_fixture.h"
#include "support/held_keys.h"

namespace nuvelo {
namespace {

// How the box came to be open when it is looked at.
enum class OpenedFrom {
    // The title came with the file; Ctrl+E, then a click on the strip.
    File,
    // The title typed into the box, Esc, then a click on the strip Esc left.
    Esc,
    // As after Esc, then Ctrl+E twice (the redraw's strip), then a click.
    CtrlETwice,
};

std::string Name(OpenedFrom from) {
    switch (from) {
        case OpenedFrom::File:
            return "File";
        case OpenedFrom::Esc:
            return "Esc";
        case OpenedFrom::CtrlETwice:
            return "CtrlETwice";
    }
    return {};
}

enum class Script { Latin, Persian };

struct FitCase {
    int viewSize;  // 2, 3 or 4: the buttons ViewFont(3..5)
    int length;    // characters in the title
    OpenedFrom from;
    Script script = Script::Latin;
};

std::string Name(const FitCase& c) {
    return Name(c.from) + "Title" + std::to_string(c.length) + (c.script == Script::Persian ? "Persian" : "") +
           "AtViewSize" + std::to_string(c.viewSize);
}

void PrintTo(const FitCase& c, std::ostream* os) { *os << Name(c); }

// A title of `length` characters, none repeated next to its like.
QString TitleOf(int length, Script script) {
    const QString letters = script == Script::Latin
                                ? QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                : QStringLiteral(
                                      "\u0627\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u062F"
                                      "\u0630\u0631\u0632\u0698\u0633\u0634\u0635\u0636\u0637\u0638"
                                      "\u0639\u063A\u0641\u0642\u06A9\u06AF\u0644\u0645\u0646\u0648");
    QString title;
    for (int i = 0; i < length; ++i) {
        title += letters[i % letters.size()];
    }
    return title;
}

// The window as the user drives it: the mouse and the keys go to the window,
// which hands them on as the toolkit hands on what the system sends.
class TitleBoxWindowTest : public test::WiredAppTest {
protected:
    void MouseWindow(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* window = app->Form().windowHandle();
        const QPointF local(at);
        const QPointF global = window->mapToGlobal(local);
        QMouseEvent event(type, local, global, button, buttons, modifiers);
        QCoreApplication::sendEvent(window, &event);
    }
    // A press and release of the left button at `at` of the window.
    void ClickWindow(QPoint at) {
        MouseWindow(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        MouseWindow(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void KeyWindow(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QWindow* window = app->Form().windowHandle();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(window, &release);
    }
    static void Hold(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The pointer at `at` of the window, where the system puts it, and the
    // move the window hears of it, with the left button held.
    void MoveWindow(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QCursor::setPos(app->Form().windowHandle()->mapToGlobal(at));
        MouseWindow(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
        Hold(10);
    }
    // The strip's middle row, at the caret's place before `position` of its
    // text, on the window.
    QPoint OnStrip(int position) {
        TitleBox* box = app->Form().DescriptText;
        EXPECT_LT(box->height(), app->Form().DescriptLabel->height()) << "a strip";
        QTextCursor at(box->document());
        at.setPosition(position);
        const QPoint onBox(box->viewport()->mapTo(box, box->cursorRect(at).center()).x(), box->height() / 2);
        return box->mapTo(&app->Form(), onBox);
    }
    // The middle of the caret's place before `position` of the text shown in
    // `box`, on the window.
    QPoint OnText(const QPlainTextEdit* box, int position) {
        QTextCursor at(box->document());
        at.setPosition(position);
        return box->viewport()->mapTo(&app->Form(), box->cursorRect(at).center());
    }
    // A score titled `title`, with `notes` notes to play, opened through the
    // window, in edit mode.
    Form1& OpenedWithTitle(const QString& title, int notes) {
        Application& a = Started();
        Form1& f = a.Form();
        QCoreApplication::processEvents();
        QByteArray file =
            "\"Nuvelo4 ZEL File\"\r\n\"" + title.toUtf8() + "\"\r\n       G  \r\nTEMPO 90\r\nRHYTM2/4\r\n";
        for (int i = 0; i < notes; ++i) {
            file += "13  8\r\n";
        }
        const QString path = TempPath(QStringLiteral("titled.zel"));
        EXPECT_TRUE(test::WriteFileBytes(path, file));
        dialogs.QueueOpenFile(path);
        emit f.LoadFile->mouseDown(1, 0, 0, 0);
        KeyWindow(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(a.Edit.EditorMode, 1);
        QApplication::setActiveWindow(&f);
        QCoreApplication::processEvents();
        return f;
    }
};

class TitleBoxFitTest : public TitleBoxWindowTest, public ::testing::WithParamInterface<FitCase> {
protected:
    // Started with a score whose title is `title`, at view size `viewSize`, in edit mode.
    Form1& OpenedInEditMode(const QString& title, int viewSize) {
        Application& a = Started();
        Form1& f = a.Form();
        // The window at the size it was shown at, before the picture is laid out for it.
        QCoreApplication::processEvents();
        const QString path = TempPath(QStringLiteral("titled.zel"));
        EXPECT_TRUE(test::WriteFileBytes(path, "\"Nuvelo4 ZEL File\"\r\n\"" + title.toUtf8() +
                                                   "\"\r\n       G  \r\nTEMPO 90\r\nRHYTM2/4\r\n13  8\r\n"));
        dialogs.QueueOpenFile(path);
        emit f.LoadFile->mouseDown(1, 0, 0, 0);
        f.ViewFont[static_cast<std::size_t>(viewSize + 1)]->click();
        Press(f.Pic, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(a.Edit.EditorMode, 1);
        EXPECT_EQ(f.DescriptText->text(), title);
        return f;
    }

    static void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }

    // A left click where the user sees the middle of the box.
    static void ClickMiddle(TitleBox* box) {
        const QPoint middle = box->rect().center();
        QWidget* target = box->childAt(middle);
        if (target == nullptr) {
            target = box;
        }
        const QPointF local = target->mapFrom(box, middle);
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    // The box inside the picture, and inside the part of it that the window
    // shows and the tool pane leaves uncovered (a pixel's leeway for the
    // rounding of twips to whole pixels).
    static void ExpectInsidePicture(Form1& f) {
        const TitleBox* box = f.DescriptText;
        const QRect onPic = box->geometry();
        EXPECT_GE(onPic.left(), 0);
        EXPECT_LE(onPic.x() + onPic.width(), f.Pic->width() + 1);
        const QRect onForm(box->mapTo(&f, QPoint(0, 0)), box->size());
        const int paneLeft = f.ComPic->mapTo(&f, QPoint(0, 0)).x();
        EXPECT_GE(onForm.left(), 0);
        EXPECT_LE(onForm.x() + onForm.width(), std::min(paneLeft, f.width()) + 1)
            << "box " << onForm.x() << "+" << onForm.width() << ", pane at " << paneLeft;
    }

    // The caret, its line and the character beside it in the text area,
    // clear of the border drawn at its edge.
    static void ExpectCaretShown(TitleBox* box) {
        const QRect area = box->viewport()->rect();
        const QRect caret = box->cursorRect();
        EXPECT_GE(caret.left(), area.left() + 2) << "caret at " << caret.left() << " of " << area.width();
        EXPECT_LE(caret.right(), area.right() - 2) << "caret at " << caret.left() << " of " << area.width();
        EXPECT_GE(caret.top(), area.top() + 1);
        EXPECT_LE(caret.bottom(), area.bottom() - 1)
            << "line " << caret.top() << ".." << caret.bottom() << " of " << area.height();
        const QTextCursor at = box->textCursor();
        const QTextBlock block = at.block();
        if (block.length() <= 1) {
            return;
        }
        // Before the caret, or after it at the line's start.
        const int first = at.positionInBlock() > 0 ? at.position() - 1 : at.position();
        QTextCursor from(box->document());
        from.setPosition(first);
        QTextCursor to(box->document());
        to.setPosition(first + 1);
        const int a = box->cursorRect(from).left();
        const int b = box->cursorRect(to).left();
        EXPECT_GE(std::min(a, b), area.left() + 1) << "character " << a << ".." << b << " of " << area.width();
        EXPECT_LE(std::max(a, b), area.right() - 1) << "character " << a << ".." << b << " of " << area.width();
    }

    // The border as the window shows it: whole at the text area's edge, and
    // no piece of it inside.
    static void ExpectBorderWhole(Form1& f, TitleBox* box) {
        QCoreApplication::processEvents();
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(f.winId()).toImage();
        ASSERT_FALSE(shown.isNull());
        const QRect area(box->viewport()->mapTo(&f, QPoint(0, 0)) * shown.devicePixelRatio(),
                         box->viewport()->size() * shown.devicePixelRatio());
        ASSERT_TRUE(shown.rect().contains(area)) << "the box is off the window";
        const auto dark = [&shown](int x, int y) { return qGray(shown.pixel(x, y)) < 128; };
        int gaps = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            gaps += dark(x, area.top()) ? 0 : 1;
            gaps += dark(x, area.bottom()) ? 0 : 1;
        }
        for (int y = area.top(); y <= area.bottom(); ++y) {
            gaps += dark(area.left(), y) ? 0 : 1;
            gaps += dark(area.right(), y) ? 0 : 1;
        }
        EXPECT_EQ(gaps, 0) << "pixels missing from the border";
        // The lines keep clear of the border, so no letter darkens a whole column.
        for (int x = area.left() + 1; x < area.right(); ++x) {
            bool whole = true;
            for (int y = area.top() + 1; y < area.bottom() && whole; ++y) {
                whole = dark(x, y);
            }
            EXPECT_FALSE(whole) << "a piece of border inside the box at " << x - area.left();
        }
    }

    static void ExpectShownWhole(Form1& f, const char* when) {
        SCOPED_TRACE(when);
        TitleBox* box = f.DescriptText;
        ASSERT_TRUE(box->isVisible());
        ASSERT_GE(box->viewport()->height(), f.DescriptLabel->height());
        ExpectInsidePicture(f);
        ExpectCaretShown(box);
        ExpectBorderWhole(f, box);
    }

    // The box opened from the strip, then the caret at the title's end and start.
    static void ExpectOpensWhole(Form1& f) {
        TitleBox* box = f.DescriptText;
        ASSERT_LT(box->height(), f.DescriptLabel->height()) << "a strip";
        ExpectInsidePicture(f);
        ClickMiddle(box);
        box->setFocus();
        ExpectShownWhole(f, "opened");
        Press(box, Qt::Key_End, Qt::NoModifier);
        EXPECT_EQ(box->textCursor().positionInBlock(), box->textCursor().block().length() - 1);
        ExpectShownWhole(f, "End");
        Press(box, Qt::Key_Home, Qt::NoModifier);
        EXPECT_EQ(box->textCursor().positionInBlock(), 0);
        ExpectShownWhole(f, "Home");
    }

    // The window with the strip that the case leaves over its title.
    void LeaveStrip(const FitCase& c) {
        const QString title = TitleOf(c.length, c.script);
        Form1& f = OpenedInEditMode(c.from == OpenedFrom::File ? title : QStringLiteral("Basic"), c.viewSize);
        TitleBox* box = f.DescriptText;
        if (c.from != OpenedFrom::File) {
            // Typed over the old title, shown as it grows.
            ClickMiddle(box);
            box->setFocus();
            box->selectAll();
            for (int i = 0; i < title.size(); ++i) {
                Press(box, 0, Qt::NoModifier, title.mid(i, 1));
                SCOPED_TRACE("typed " + std::to_string(i + 1));
                ExpectInsidePicture(f);
                ExpectCaretShown(box);
                if (i == 0 || i % 10 == 9) {
                    ExpectBorderWhole(f, box);
                }
            }
            ASSERT_EQ(box->text(), title);
            Press(box, Qt::Key_Escape, Qt::NoModifier);
            ASSERT_EQ(f.DescriptLabel->text(), title);
        }
        if (c.from == OpenedFrom::CtrlETwice) {
            // Esc left the strip and the label where the redraw puts them.
            const QRect strip = box->geometry();
            const QRect label = f.DescriptLabel->geometry();
            Press(f.Pic, Qt::Key_E, Qt::ControlModifier);
            Press(f.Pic, Qt::Key_E, Qt::ControlModifier);
            ASSERT_TRUE(box->isVisible());
            EXPECT_EQ(box->geometry(), strip);
            EXPECT_EQ(f.DescriptLabel->geometry(), label);
        }
    }
};

TEST_P(TitleBoxFitTest, OpensInsideThePictureAndShowsTheCaret) {
    LeaveStrip(GetParam());
    if (HasFatalFailure()) {
        return;
    }
    ExpectOpensWhole(app->Form());
}

std::vector<FitCase> FitCases() {
    std::vector<FitCase> cases;
    for (int viewSize : {2, 3, 4}) {
        for (int length : {1, 20, 60}) {
            for (OpenedFrom from : {OpenedFrom::File, OpenedFrom::Esc, OpenedFrom::CtrlETwice}) {
                cases.push_back({viewSize, length, from});
            }
        }
        cases.push_back({viewSize, 60, OpenedFrom::Esc, Script::Persian});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, TitleBoxFitTest, ::testing::ValuesIn(FitCases()),
                         [](const auto& info) { return Name(info.param); });

// The click on the strip that opens the box puts the caret where it was, as
// in any text box: not at an end of the title for a press above or below
// its line.
class TitleStripClickTest : public TitleBoxFitTest {};

TEST_P(TitleStripClickTest, PutsTheCaretUnderThePress) {
    const FitCase& c = GetParam();
    LeaveStrip(c);
    if (HasFatalFailure()) {
        return;
    }
    Form1& f = app->Form();
    TitleBox* box = f.DescriptText;
    ASSERT_LT(box->height(), f.DescriptLabel->height()) << "a strip";
    // The x at which the box lays out the middle character, from the caret
    // before it to the caret after it.
    const int middle = c.length / 2;
    const auto caretX = [box](int position) {
        QTextCursor at(box->document());
        at.setPosition(position);
        return box->cursorRect(at).center().x();
    };
    const int x = (caretX(middle) + caretX(middle + 1)) / 2;
    for (int y = 0; y < box->height(); ++y) {
        SCOPED_TRACE("press at " + std::to_string(x) + "," + std::to_string(y) + " of a strip " +
                     std::to_string(box->width()) + "x" + std::to_string(box->height()));
        QWidget* target = box->viewport();
        const QPointF local = target->mapFrom(box, QPointF(x, y));
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        ASSERT_GE(box->height(), f.DescriptLabel->height()) << "the click opens the box";
        const int position = box->textCursor().position();
        EXPECT_GE(position, middle - 1);
        EXPECT_LE(position, middle + 2);
        EXPECT_FALSE(box->textCursor().hasSelection());
        // Closed again for the next press, with the whole title selected:
        // a press on a selection counts where the button is released.
        Press(box, Qt::Key_A, Qt::ControlModifier);
        Press(box, Qt::Key_Escape, Qt::NoModifier);
        ASSERT_EQ(f.DescriptLabel->text(), TitleOf(c.length, c.script));
    }
}

std::vector<FitCase> StripClickCases() {
    std::vector<FitCase> cases;
    for (int viewSize : {2, 3, 4}) {
        for (Script script : {Script::Latin, Script::Persian}) {
            for (OpenedFrom from : {OpenedFrom::Esc, OpenedFrom::CtrlETwice}) {
                cases.push_back({viewSize, 20, from, script});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, TitleStripClickTest, ::testing::ValuesIn(StripClickCases()),
                         [](const auto& info) { return Name(info.param); });

// A drag that begins with a press on the strip selects from the character
// boundary under the press to the one under the pointer, as the same drag in
// the open box does, and typing replaces just that; a press held still puts
// the caret under it. The button is held before the release for as long as
// the text area's drag scrolling, which reads the pointer's place on the
// screen, takes to have its turn.
class TitleStripDragTest : public TitleBoxFitTest {
protected:
    enum class Drag { AlongStrip, DownIntoLine, HeldStill };

    struct Stroke {
        Drag drag;
        int from;  // caret boundaries of the title
        int to;
        bool typedOver;  // an X typed over the selection, else Esc at once
    };

    static std::string Name(Drag drag) {
        switch (drag) {
            case Drag::AlongStrip:
                return "along the strip";
            case Drag::DownIntoLine:
                return "down into the line";
            case Drag::HeldStill:
                return "held still";
        }
        return {};
    }

    void DragOnStrip(const Stroke& s) {
        Form1& f = app->Form();
        TitleBox* box = f.DescriptText;
        const QPoint press = OnStrip(s.from);
        const QPoint end = OnStrip(s.to);
        QCursor::setPos(f.windowHandle()->mapToGlobal(press));
        MouseWindow(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        QPoint at = press;
        if (s.drag == Drag::DownIntoLine) {
            // Straight down into the lower part of the line as the open box
            // shows it, below the strip.
            const QRect line = box->cursorRect(QTextCursor(box->document()));
            at.ry() = box->viewport()->mapTo(&f, QPoint(0, line.top() + line.height() * 3 / 4)).y();
            ASSERT_GT(at.y(), box->mapTo(&f, QPoint(0, box->height())).y());
            MoveWindow(at);
        }
        if (s.drag == Drag::HeldStill) {
            MoveWindow(press);
        } else {
            constexpr int kSteps = 4;
            const QPoint start = at;
            for (int i = 1; i <= kSteps; ++i) {
                at.rx() = start.x() + (end.x() - start.x()) * i / kSteps;
                MoveWindow(at);
            }
        }
        Hold(250);
        MouseWindow(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
};

TEST_P(TitleStripDragTest, SelectsFromThePressToThePointer) {
    const FitCase& c = GetParam();
    LeaveStrip(c);
    if (HasFatalFailure()) {
        return;
    }
    Form1& f = app->Form();
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    TitleBox* box = f.DescriptText;
    const QString title = TitleOf(c.length, c.script);
    // The third stroke is left with Esc as it is, a strip still: the click
    // after it lands where the strip shows the title all the same.
    const Stroke strokes[] = {{Drag::AlongStrip, 3, 11, true},
                              {Drag::DownIntoLine, 12, 5, true},
                              {Drag::DownIntoLine, 12, 5, false},
                              {Drag::HeldStill, 7, 7, true}};
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(Name(s.drag) + " from " + std::to_string(s.from) + " to " + std::to_string(s.to));
        DragOnStrip(s);
        if (HasFatalFailure()) {
            return;
        }
        // A release on the strip is a click into it, which opens it; one
        // below it is not, and the box opens with the first key typed.
        if (s.drag != Drag::DownIntoLine) {
            EXPECT_GE(box->height(), f.DescriptLabel->height()) << "the release opens the box";
        }
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->textCursor().selectionStart(), std::min(s.from, s.to));
        EXPECT_EQ(box->textCursor().selectionEnd(), std::max(s.from, s.to));
        EXPECT_EQ(box->textCursor().position(), s.to);
        if (s.typedOver) {
            KeyWindow(Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
            EXPECT_EQ(box->text(), QString(title).replace(std::min(s.from, s.to), std::abs(s.to - s.from), "X"));
            EXPECT_GE(box->height(), f.DescriptLabel->height()) << "open";
            // The title typed again for the next stroke.
            KeyWindow(Qt::Key_A, Qt::ControlModifier);
            for (const QChar letter : title) {
                KeyWindow(Qt::Key_A, Qt::NoModifier, QString(letter));
            }
        }
        KeyWindow(Qt::Key_Escape, Qt::NoModifier);
        ASSERT_EQ(f.DescriptLabel->text(), title);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TitleStripDragTest, ::testing::ValuesIn(StripClickCases()),
                         [](const auto& info) { return Name(info.param); });

// A stroke that begins in the title box, on the strip that Esc leaves or in
// the open box, and leaves it upwards, downwards or past either end, with the
// title selected before the press or not. The press starts a new selection
// there, as a press anywhere in the box does, never a drag of the selected
// text: a drag's loop waits for a release, and one that had come already
// (the text area's drag scrolling moves on after it) left the program
// answering nothing. After each stroke the selection runs from the press to
// the pointer, a typed letter replaces it, and Open answers with its
// question; the same while a score plays.
enum class StrokeStart { Strip, OpenBox };

struct DragOutCase {
    StrokeStart start;
    bool playing;
};

std::string Name(const DragOutCase& c) {
    return std::string(c.start == StrokeStart::Strip ? "Strip" : "OpenBox") + (c.playing ? "Playing" : "Stopped");
}

void PrintTo(const DragOutCase& c, std::ostream* os) { *os << Name(c); }

class TitleDragOutTest : public TitleBoxWindowTest, public ::testing::WithParamInterface<DragOutCase> {
protected:
    enum class Toward { Up, Down, PastLeft, PastRight };

    struct Stroke {
        Toward toward;
        bool selected;  // the whole title selected before the press
        int from;       // caret boundaries of the title
        int over;       // the pointer leaves over this one, up or down
        int to;         // where the selection ends
    };

    static constexpr int kNotes = 10;

    static std::string Name(const Stroke& s) {
        const char* towards[] = {"up", "down", "past the left end", "past the right end"};
        return std::string(towards[static_cast<int>(s.toward)]) + (s.selected ? " over a selection" : "") +
               " from " + std::to_string(s.from);
    }

    // The score with the title, in edit mode, notes enough to play on while
    // every stroke is made.
    Form1& Opened() { return OpenedWithTitle(kTitle, kNotes); }

    // The place of the caret before `position`, on the window: on the strip's
    // middle row, or on the open box's line.
    QPoint At(int position) {
        if (GetParam().start == StrokeStart::Strip) {
            return OnStrip(position);
        }
        return OnText(app->Form().DescriptText, position);
    }

    // The box as the stroke finds it: a strip or open, the title selected or
    // the caret at its end.
    void Ready(const Stroke& s) {
        Form1& f = app->Form();
        TitleBox* box = f.DescriptText;
        ClickWindow(OnStrip(0));
        ASSERT_EQ(QApplication::focusWidget(), box);
        if (s.selected) {
            KeyWindow(Qt::Key_A, Qt::ControlModifier);
        } else {
            KeyWindow(Qt::Key_End, Qt::NoModifier);
        }
        if (GetParam().start == StrokeStart::Strip) {
            KeyWindow(Qt::Key_Escape, Qt::NoModifier);
            ASSERT_LT(box->height(), f.DescriptLabel->height()) << "a strip";
        } else {
            ASSERT_GE(box->height(), f.DescriptLabel->height()) << "open";
        }
        ASSERT_EQ(box->textCursor().hasSelection(), s.selected);
    }

    // Press at `from`, four moves to beyond the box, the button held while
    // the drag scrolling has its turns, and the release out there.
    void Make(const Stroke& s) {
        Form1& f = app->Form();
        TitleBox* box = f.DescriptText;
        const QPoint press = At(s.from);
        const QRect onWindow(box->mapTo(&f, QPoint(0, 0)), box->size());
        QPoint end = press;
        switch (s.toward) {
            case Toward::Up:
                end = QPoint(At(s.over).x(), onWindow.top() - 6);
                break;
            case Toward::Down:
                end = QPoint(At(s.over).x(), onWindow.bottom() + 6);
                break;
            case Toward::PastLeft:
                end.rx() = onWindow.left() - 25;
                break;
            case Toward::PastRight:
                end.rx() = onWindow.right() + 25;
                break;
        }
        QCursor::setPos(f.windowHandle()->mapToGlobal(press));
        MouseWindow(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps; ++i) {
            MoveWindow(press + (end - press) * i / kSteps);
        }
        Hold(250);
        MouseWindow(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        Hold(150);
    }

    // What the stroke selected, replaced by a typed letter; the title typed
    // again, and Esc.
    void ExpectSelectedAndTyped(const Stroke& s) {
        Form1& f = app->Form();
        TitleBox* box = f.DescriptText;
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->textCursor().anchor(), s.from) << "the selection starts at the press";
        EXPECT_EQ(box->textCursor().position(), s.to);
        KeyWindow(Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
        EXPECT_EQ(box->text(), QString(kTitle).replace(std::min(s.from, s.to), std::abs(s.to - s.from), "X"));
        KeyWindow(Qt::Key_A, Qt::ControlModifier);
        for (const QChar letter : kTitle) {
            KeyWindow(Qt::Key_A, Qt::NoModifier, QString(letter));
        }
        KeyWindow(Qt::Key_Escape, Qt::NoModifier);
        ASSERT_EQ(f.DescriptLabel->text(), kTitle);
    }

    // Open asks about the changed score; Cancel keeps it.
    bool OpenAsked(std::size_t shownBefore) const {
        const auto& shown = dialogs.History();
        return shown.size() == shownBefore + 1 && shown.back().kind == ScriptedDialogs::Kind::Message &&
               shown.back().title.endsWith(QStringLiteral("}   has been changed !"));
    }
    void ClickOpen() {
        dialogs.QueueMessage(MsgResult::Cancel);
        emit app->Form().LoadFile->mouseDown(1, 0, 0, 0);
    }

    const QString kTitle = QStringLiteral("Shurshur");
};

TEST_P(TitleDragOutTest, StartsNoDragAndLeavesTheWindowAnswering) {
    const DragOutCase c = GetParam();
    Opened();
    if (HasFatalFailure()) {
        return;
    }
    // Above the text selects to its start and below it to its end, as in any
    // text box; just below the strip lies the open box's line, where the
    // pointer's place counts.
    const int end = static_cast<int>(kTitle.size());
    const int belowStrip = c.start == StrokeStart::Strip ? 2 : end;
    std::vector<Stroke> strokes;
    for (bool selected : {false, true}) {
        strokes.push_back({Toward::Up, selected, 3, 6, 0});
        strokes.push_back({Toward::Down, selected, 6, 2, belowStrip});
        strokes.push_back({Toward::PastLeft, selected, 5, 5, 0});
        strokes.push_back({Toward::PastRight, selected, 3, 3, end});
    }
    const auto makeStroke = [&](const Stroke& s) {
        SCOPED_TRACE(Name(s));
        Ready(s);
        if (HasFatalFailure()) {
            return;
        }
        Make(s);
        ExpectSelectedAndTyped(s);
    };
    if (!c.playing) {
        for (const Stroke& s : strokes) {
            makeStroke(s);
            if (HasFatalFailure()) {
                return;
            }
            const std::size_t shownBefore = dialogs.History().size();
            ClickOpen();
            EXPECT_TRUE(OpenAsked(shownBefore)) << Name(s);
        }
        return;
    }
    // One stroke as each note starts, then Open, which stops the playback
    // and asks once it has ended.
    std::size_t notes = 0;
    std::size_t shownBefore = 0;
    pump.At(
        [&](int, PumpPoint p) {
            if (p == PumpPoint::SoundNote) {
                if (notes < strokes.size()) {
                    makeStroke(strokes[notes]);
                } else if (notes == strokes.size()) {
                    shownBefore = dialogs.History().size();
                    ClickOpen();
                }
                ++notes;
            }
            return false;
        },
        [] {});
    emit app->Form().PlayCmd->clicked();
    EXPECT_GT(notes, strokes.size()) << "a stroke as each note started";
    EXPECT_FALSE(app->Playback.Transport.IsPlaying);
    EXPECT_TRUE(OpenAsked(shownBefore));
}

INSTANTIATE_TEST_SUITE_P(Table, TitleDragOutTest,
                         ::testing::Values(DragOutCase{StrokeStart::Strip, false}, DragOutCase{StrokeStart::Strip, true},
                                           DragOutCase{StrokeStart::OpenBox, false},
                                           DragOutCase{StrokeStart::OpenBox, true}),
                         [](const auto& info) { return Name(info.param); });

// A stroke that begins on the selected text of a text box of the program,
// whatever keys are held: the title's strip that Esc leaves, the open title
// box, and the help box of the palette's help mode, whose text is put back at
// each move over it. The stroke leaves the box upwards, downwards, past
// either end, or is nudged just above the box's top edge, held there, and
// taken away. No stroke ever starts the text area's drag of its text: a
// drag's loop waits for a release, and one that had come already (the text
// area's drag scrolling, held here for its turns, moves on after it) left
// the program answering nothing. A press with Shift, alone or with other
// keys, extends the selection as Shift does; any other press starts a new
// selection where it is. The selection then runs to the pointer, and Esc and
// Open bring Open's question.
enum class TextArea { Strip, OpenBox, HelpBox };

using test::HeldKeys;

struct TextStrokeCase {
    TextArea area;
    HeldKeys keys;
};

std::string Name(const TextStrokeCase& c) {
    const char* areas[] = {"Strip", "OpenBox", "HelpBox"};
    return std::string(areas[static_cast<int>(c.area)]) + "With" + c.keys.name;
}

void PrintTo(const TextStrokeCase& c, std::ostream* os) { *os << Name(c); }

std::vector<TextStrokeCase> TextStrokeCases() {
    std::vector<TextStrokeCase> cases;
    for (TextArea area : {TextArea::Strip, TextArea::OpenBox, TextArea::HelpBox}) {
        for (const HeldKeys& keys : test::kHeldKeySets) {
            cases.push_back({area, keys});
        }
    }
    return cases;
}

// Every drag that a text area starts: its QDrag is thrown away once the
// drag's loop has ended, which the offscreen platform ends at once.
class DragWatch final : public QObject {
public:
    DragWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~DragWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Started() const { return started_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QDrag*>(watched) != nullptr) {
            ++started_;
        }
        return false;
    }

private:
    int started_ = 0;
};

class TextAreaStrokeTest : public TitleBoxWindowTest, public ::testing::WithParamInterface<TextStrokeCase> {
protected:
    enum class Toward { Up, Down, PastLeft, PastRight, NudgedAboveTop };

    struct Stroke {
        Toward toward;
        int from;  // caret boundaries of the box's text: the press
        int over;  // the pointer leaves over this one
        int to;    // where the selection ends
    };

    static std::string Name(const Stroke& s) {
        const char* towards[] = {"up", "down", "past the left end", "past the right end", "nudged above the top"};
        return std::string(towards[static_cast<int>(s.toward)]) + " from " + std::to_string(s.from);
    }

    QPlainTextEdit* Box() const {
        Form1& f = app->Form();
        return GetParam().area == TextArea::HelpBox ? f.HpLb : static_cast<QPlainTextEdit*>(f.DescriptText);
    }

    QPoint At(int position) { return GetParam().area == TextArea::Strip ? OnStrip(position) : OnText(Box(), position); }

    // The help box shown and its own text in it, from a key and the pointer
    // brought over it.
    void ShowHelpBox() {
        Form1& f = app->Form();
        const QPoint onPicture = f.Pic->mapTo(&f, QPoint(f.Pic->width() / 2, f.Pic->height() * 3 / 4));
        MouseWindow(QEvent::MouseMove, onPicture, Qt::NoButton, Qt::NoButton);
        KeyWindow(Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
        ASSERT_TRUE(f.HpLb->isVisible()) << "help mode";
        MouseWindow(QEvent::MouseMove, f.HpLb->mapTo(&f, f.HpLb->rect().center()), Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(f.HpLb->toPlainText(), HelpBoxHelpText());
    }

    // The text selected as the stroke finds it: the whole title; in the help
    // box, whose text a move over it puts back, a Shift click where the
    // stroke begins selects from its start to there.
    void Ready(const Stroke& s) {
        Form1& f = app->Form();
        QPlainTextEdit* box = Box();
        switch (GetParam().area) {
            case TextArea::Strip:
            case TextArea::OpenBox:
                ClickWindow(OnStrip(0));
                ASSERT_EQ(QApplication::focusWidget(), box);
                KeyWindow(Qt::Key_A, Qt::ControlModifier);
                if (GetParam().area == TextArea::Strip) {
                    KeyWindow(Qt::Key_Escape, Qt::NoModifier);
                    ASSERT_LT(box->height(), f.DescriptLabel->height()) << "a strip";
                } else {
                    ASSERT_GE(box->height(), f.DescriptLabel->height()) << "open";
                }
                break;
            case TextArea::HelpBox: {
                const QPoint at = At(s.from);
                MouseWindow(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
                MouseWindow(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
                MouseWindow(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
                ASSERT_EQ(box->textCursor().position(), s.from);
                break;
            }
        }
        ASSERT_TRUE(box->textCursor().hasSelection());
    }

    // The keys held, a press at `from`, moves to beyond the box 10 ms apart,
    // the button held while the drag scrolling has its turns, the release out
    // there, and the keys let go.
    void Make(const Stroke& s) {
        Form1& f = app->Form();
        QPlainTextEdit* box = Box();
        const Qt::KeyboardModifiers keys = GetParam().keys.modifiers;
        const QPoint press = At(s.from);
        const QRect onWindow(box->mapTo(&f, QPoint(0, 0)), box->size());
        std::vector<QPoint> path;
        const auto toward = [&](QPoint end) {
            constexpr int kSteps = 4;
            for (int i = 1; i <= kSteps; ++i) {
                path.push_back(press + (end - press) * i / kSteps);
            }
        };
        switch (s.toward) {
            case Toward::Up:
                toward({At(s.over).x(), onWindow.top() - 6});
                break;
            case Toward::Down:
                toward({At(s.over).x(), onWindow.bottom() + 6});
                break;
            case Toward::PastLeft:
                toward({onWindow.left() - 25, press.y()});
                break;
            case Toward::PastRight:
                toward({onWindow.right() + 25, press.y()});
                break;
            case Toward::NudgedAboveTop: {
                // A pixel above the edge, held there, and on up and away.
                const QPoint nudged(press.x() - 1, onWindow.top() - 1);
                path = {nudged, nudged, nudged - QPoint(0, 1), nudged - QPoint(20, 7)};
                break;
            }
        }
        const struct {
            Qt::KeyboardModifier modifier;
            int key;
        } modifierKeys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                            {Qt::ControlModifier, Qt::Key_Control},
                            {Qt::AltModifier, Qt::Key_Alt},
                            {Qt::MetaModifier, Qt::Key_Meta}};
        Qt::KeyboardModifiers held;
        for (const auto& k : modifierKeys) {
            if (keys & k.modifier) {
                held |= k.modifier;
                QKeyEvent down(QEvent::KeyPress, k.key, held);
                QCoreApplication::sendEvent(f.windowHandle(), &down);
            }
        }
        QCursor::setPos(f.windowHandle()->mapToGlobal(press));
        MouseWindow(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton, keys);
        for (const QPoint& at : path) {
            MoveWindow(at, keys);
            if (s.toward == Toward::NudgedAboveTop) {
                Hold(90);
            }
        }
        Hold(250);
        MouseWindow(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton, keys);
        for (const auto& k : modifierKeys) {
            if (keys & k.modifier) {
                held &= ~k.modifier;
                QKeyEvent up(QEvent::KeyRelease, k.key, held);
                QCoreApplication::sendEvent(f.windowHandle(), &up);
            }
        }
        Hold(150);
    }

    const QString kTitle = QStringLiteral("Shurshur");
};

TEST_P(TextAreaStrokeTest, StartsNoDragOfTheTextAndSelectsToThePointer) {
    const TextStrokeCase c = GetParam();
    Form1& f = OpenedWithTitle(kTitle, 1);
    if (HasFatalFailure()) {
        return;
    }
    QPlainTextEdit* box = Box();
    const DragWatch drags;
    const bool shift = c.keys.modifiers & Qt::ShiftModifier;
    std::vector<Stroke> strokes;
    if (c.area == TextArea::HelpBox) {
        ShowHelpBox();
        if (HasFatalFailure()) {
            return;
        }
        // One line, right to left: its start at the right.
        const int end = static_cast<int>(HelpBoxHelpText().size());
        strokes = {{Toward::Up, 12, 20, 0},
                   {Toward::Down, 20, 12, end},
                   {Toward::PastLeft, 16, 16, end},
                   {Toward::PastRight, 16, 16, 0},
                   {Toward::NudgedAboveTop, 14, 14, 0}};
    } else {
        // Above the text selects to its start and below it to its end, as in
        // any text box; just below the strip lies the open box's line, where
        // the pointer's place counts.
        const int end = static_cast<int>(kTitle.size());
        strokes = {{Toward::Up, 3, 6, 0},
                   {Toward::Down, 6, 2, c.area == TextArea::Strip ? 2 : end},
                   {Toward::PastLeft, 5, 5, 0},
                   {Toward::PastRight, 3, 3, end},
                   {Toward::NudgedAboveTop, 4, 4, 0}};
    }
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(Name(s));
        Ready(s);
        if (HasFatalFailure()) {
            return;
        }
        const int anchorBefore = box->textCursor().anchor();
        const int dragsBefore = drags.Started();
        Make(s);
        EXPECT_EQ(drags.Started(), dragsBefore) << "a drag of the text";
        // The help box's text is put back as the pointer moves on it, the
        // caret at its start.
        const int anchor = c.area == TextArea::HelpBox ? 0 : shift ? anchorBefore : s.from;
        EXPECT_EQ(box->textCursor().anchor(), anchor);
        EXPECT_EQ(box->textCursor().position(), s.to);
        EXPECT_EQ(box->toPlainText(), c.area == TextArea::HelpBox ? HelpBoxHelpText() : kTitle);

        // Open asks about the changed score; Cancel keeps it.
        KeyWindow(Qt::Key_Escape, Qt::NoModifier);
        const std::size_t shownBefore = dialogs.History().size();
        dialogs.QueueMessage(MsgResult::Cancel);
        emit f.LoadFile->mouseDown(1, 0, 0, 0);
        const auto& shown = dialogs.History();
        ASSERT_EQ(shown.size(), shownBefore + 1) << "Open answers";
        EXPECT_EQ(shown.back().kind, ScriptedDialogs::Kind::Message);
        EXPECT_TRUE(shown.back().title.endsWith(QStringLiteral("}   has been changed !")));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextAreaStrokeTest, ::testing::ValuesIn(TextStrokeCases()),
                         [](const auto& info) { return Name(info.param); });

// In a title wider than the box, a press over the selection puts the caret
// under the press, as the same press does with nothing selected: near either
// border too, where moving the caret scrolls the lines.
class TitleSelectionPressTest : public TitleBoxFitTest {};

TEST_P(TitleSelectionPressTest, PutsTheCaretWhereAPressWithoutASelectionDoes) {
    const FitCase& c = GetParam();
    Form1& f = OpenedInEditMode(TitleOf(c.length, c.script), c.viewSize);
    TitleBox* box = f.DescriptText;
    ClickMiddle(box);
    ASSERT_GE(box->height(), f.DescriptLabel->height()) << "open";
    ASSERT_TRUE(box->horizontalScrollBar()->isVisible()) << "wider than the box";
    const int width = box->viewport()->width();
    for (const int x : {4, width / 2, width - 5}) {
        SCOPED_TRACE("press at x " + std::to_string(x) + " of " + std::to_string(width));
        // Scrolled to the middle of the title each time.
        Press(box, Qt::Key_Home, Qt::NoModifier);
        for (int i = 0; i < c.length / 2; ++i) {
            Press(box, Qt::Key_Right, Qt::NoModifier);
        }
        const int scrolled = box->horizontalScrollBar()->value();
        const QPoint at(x, box->cursorRect().center().y());
        const auto click = [box, at] {
            QWidget* target = box->viewport();
            const QPointF global = target->mapToGlobal(QPointF(at));
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(target, &release);
        };
        const int under = box->cursorForPosition(at).position();
        click();
        const int plain = box->textCursor().position();
        EXPECT_EQ(plain, under);

        Press(box, Qt::Key_Home, Qt::NoModifier);
        for (int i = 0; i < c.length / 2; ++i) {
            Press(box, Qt::Key_Right, Qt::NoModifier);
        }
        ASSERT_EQ(box->horizontalScrollBar()->value(), scrolled);
        // The selection made by the keys keeps the lines where they were.
        Press(box, Qt::Key_Home, Qt::ShiftModifier);
        box->horizontalScrollBar()->setValue(scrolled);
        ASSERT_TRUE(box->textCursor().hasSelection());
        click();
        EXPECT_FALSE(box->textCursor().hasSelection());
        EXPECT_EQ(box->textCursor().position(), plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TitleSelectionPressTest,
                         ::testing::Values(FitCase{2, 60, OpenedFrom::File}, FitCase{3, 60, OpenedFrom::File},
                                           FitCase{4, 60, OpenedFrom::File}),
                         [](const auto& info) { return Name(info.param); });

// The steps that found the click's caret missing, through the window as the
// user gives them: each click on the strip that Esc leaves puts the next
// letter where it was.
class TitleStripLettersTest : public TitleBoxWindowTest {};

TEST_F(TitleStripLettersTest, EachLetterGoesWhereTheStripWasClicked) {
    Application& a = StartedAndOpened(test::FixturePath("score_signed_persian_title.zel"));
    Form1& f = a.Form();
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    KeyWindow(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(a.Edit.EditorMode, 1);
    ClickWindow(OnStrip(0));
    ASSERT_EQ(QApplication::focusWidget(), f.DescriptText);
    KeyWindow(Qt::Key_A, Qt::ControlModifier);
    for (const char* letter : {"S", "h", "u", "r"}) {
        KeyWindow(Qt::Key_A, Qt::NoModifier, QString::fromLatin1(letter));
    }
    KeyWindow(Qt::Key_Escape, Qt::NoModifier);
    ASSERT_EQ(f.DescriptLabel->text(), QStringLiteral("Shur"));
    // Between "u" and "r", then between "S" and "h".
    ClickWindow(OnStrip(3));
    KeyWindow(Qt::Key_A, Qt::NoModifier, QStringLiteral("R"));
    KeyWindow(Qt::Key_Escape, Qt::NoModifier);
    ClickWindow(OnStrip(1));
    KeyWindow(Qt::Key_A, Qt::NoModifier, QStringLiteral("L"));
    KeyWindow(Qt::Key_Escape, Qt::NoModifier);

    const QString saved = TempPath(QStringLiteral("saved.zel"));
    dialogs.QueueSaveFile(saved);
    emit f.SaveImage->clicked();
    const QByteArray bytes = test::ReadFileBytes(saved);
    EXPECT_TRUE(bytes.contains("\r\n\"SLhuRr\"\r\n")) << bytes.left(80).toStdString();
}

}  // namespace
}  // namespace nuvelo
