// Editing on the running main window: the raw-text box, the keys staying with
// the score after clicks on the tool pane, the cursor bar, the "Pause" label,
// the play range of a score typed after New, the multi-line title and the
// tool panes' own controls.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>

#include <set>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/title_box.h"
#include "picture/label_layer.h"
#include "score/palette_state.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

class MainWindowEditingTest : public test::WiredAppTest {
protected:
    // Started with a score opened in view mode, the window active.
    Application& Opened(const QString& path) {
        Application& a = StartedAndOpened(path);
        // An active main window is needed for the focus checks and for keys sent to the focused
        // widget.
        QApplication::setActiveWindow(&a.Form());
        return a;
    }
    Application& OpenedTwoNotes() { return Opened(test::FixturePath("score_two_notes.zel")); }

    // A score of `notes` quarter notes in 2/4, written to the test's folder.
    QString ScoreOfQuarters(int notes) {
        // The header is followed by note lines that start with a digit cycling 1 to 7: i = 0 gives
        // "13  8" and i = 7 gives "13  8" again. 600 notes make the score longer than the window.
        QByteArray bytes = "\"Nuvelo4 ZEL File\"\r\n\"Long\"\r\n       G  \r\nTEMPO 90\r\nRHYTM2/4\r\n";
        for (int i = 0; i < notes; ++i) {
            bytes += QByteArray::number(1 + i % 7) + "3  8\r\n";
        }
        const QString path = TempPath(QStringLiteral("long.zel"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Sends only a key press, with no release, straight to the widget, bypassing focus.
    static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &press);
    }
    // Each character travels as Key_A carrying that character as text, so the receiver must go by
    // the text and not the key code.
    static void Type(QWidget* to, const QString& text) {
        for (QChar c : text) {
            Key(to, Qt::Key_A, Qt::NoModifier, QString(c));
        }
    }
    // A press and release of the left button at `at` (pixels of `on`).
    static void Click(QWidget* on, QPoint at) {
        const QPointF p(at);
        QMouseEvent press(QEvent::MouseButtonPress, p, on->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(on, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, on->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(on, &release);
    }
    // A point of `w` where none of its children lies.
    static QPoint EmptyPointOf(QWidget* w) {
        // Scans a grid with a 3-pixel step from (2, 2). If every point hits a child, it records a
        // failure and returns a null point.
        for (int y = 2; y < w->height(); y += 3) {
            for (int x = 2; x < w->width(); x += 3) {
                if (w->childAt(x, y) == nullptr) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "no empty point in " << w->objectName().toStdString();
        return {};
    }

    // Whether the "Pause" label lies whole in the part of the picture that
    // the window shows and the tool pane leaves uncovered.
    static bool PauseLabelInView(Form1& f) {
        // The label rectangle is taken in form coordinates. The visible part is the picture
        // clipped to the form and, when the tool pane shows, cut at the pane's left edge.
        const QRect label(f.LbLPause->mapTo(&f, QPoint(0, 0)), f.LbLPause->size());
        QRect shown = f.Pic->geometry().intersected(f.rect());
        if (f.ComPic->isVisible()) {
            shown.setRight(std::min(shown.right(), f.ComPic->geometry().left() - 1));
        }
        return shown.contains(label);
    }

    // Plays the opened score, pauses at its first note and reports whether the
    // label was in view while paused; then stops.
    bool PauseLabelInViewWhilePaused(Application& a) {
        Form1& f = a.Form();
        bool shown = false;
        bool inView = false;
        // The first hook pauses at the first sounded note, and the second runs inside the pause
        // loop, reads the label, then stops. Playback runs inside the Play signal, so both hooks
        // have fired by the time emit returns.
        pump.At([](int, PumpPoint point) { return point == PumpPoint::SoundNote; },
                [&] { emit f.PauseCmd->clicked(); });
        pump.At([](int, PumpPoint point) { return point == PumpPoint::PauseLoop; },
                [&] {
                    shown = !f.LbLPause->isHidden();
                    inView = PauseLabelInView(f);
                    emit f.StopCmd->clicked();
                });
        emit f.PlayCmd->clicked();
        EXPECT_TRUE(shown);
        return inView;
    }

    // Started, New answered with tempo 60, 4/4 and one measure, and the
    // measure's last rest made a quarter note: a score typed after New.
    Application& NewWithOneNote() {
        Application& a = Started();
        // Queued in the order New asks for them: tempo, rhythm, measure count.
        dialogs.QueueInput(QStringLiteral("60"));
        dialogs.QueueInput(QStringLiteral("4/4"));
        dialogs.QueueInput(QStringLiteral("1"));
        a.Commands.NewScore();
        EXPECT_EQ(a.Edit.EditorMode, 1);
        // Ctrl+End moves to the measure's last line, and 1 turns that rest into a note, so the
        // score has a note to play or pause on.
        Key(a.Form().Pic, Qt::Key_End, Qt::ControlModifier);
        Key(a.Form().Pic, Qt::Key_1);
        return a;
    }

    static int NoteLines(const ScoreDocument& doc) {
        int n = 0;
        // Lines from 4 to ScoreLineCount whose first character is 1 to 7 are counted as notes. An
        // empty line reads as a space and does not count.
        for (int i = 4; i <= doc.ScoreLineCount; ++i) {
            const char c = doc.ScoreLines[i].isEmpty() ? ' ' : doc.ScoreLines[i][0];
            n += c >= '1' && c <= '7';
        }
        return n;
    }
};

TEST_F(MainWindowEditingTest, RawTextBoxIsHiddenOnEnteringEditModeOnANote) {
    Application& a = OpenedTwoNotes();
    Form1& f = a.Form();
    EXPECT_TRUE(f.RCDTxt->isHidden());
    // Entering edit mode puts the cursor on a note line (starting "13"). The tools frame shows,
    // but the raw-text box must stay hidden.
    emit f.EditorCh->clicked();
    ASSERT_EQ(a.Edit.EditorMode, 1);
    ASSERT_EQ(a.Document.ScoreLines[a.Edit.CursorIndex].left(2), QByteArray("13"));
    EXPECT_FALSE(f.EditorFrame->isHidden());
    EXPECT_TRUE(f.RCDTxt->isHidden());
}

TEST_F(MainWindowEditingTest, ClicksOnTheToolPaneLeaveTheKeysWithThePicture) {
    Application& a = OpenedTwoNotes();
    Form1& f = a.Form();
    emit f.EditorCh->clicked();
    ASSERT_FALSE(f.Pic->isHidden());
    f.Pic->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f.Pic);
    struct Target {
        const char* name;
        QWidget* widget;
        QPoint at;
    };
    // One target per kind of click: a button, empty pane areas found by EmptyPointOf, and a chord
    // list's viewport.
    const Target targets[] = {
        {"Arrannge", f.Command1, f.Command1->rect().center()},
        {"the tool pane", f.ComPic, EmptyPointOf(f.ComPic)},
        {"the edit tools", f.EditorFrame, EmptyPointOf(f.EditorFrame)},
        {"a chord list", f.LCh1->viewport(), f.LCh1->viewport()->rect().center()},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        Click(t.widget, t.at);
        // After each click, focus must still be on the picture.
        EXPECT_EQ(QApplication::focusWidget(), f.Pic);
    }
    // Right, sent where the keys go, moves the cursor on.
    const int cursor = a.Edit.CursorIndex;
    // The key goes to whatever has focus, which proves the score still takes the keys after the
    // clicks.
    Key(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(a.Edit.CursorIndex, cursor + 1);
}

TEST_F(MainWindowEditingTest, CursorBarStaysHiddenDuringAndAfterAPlayback) {
    Application& a = OpenedTwoNotes();
    Form1& f = a.Form();
    emit f.EditorCh->clicked();
    const LabelLayer& labels = f.Labels();
    int notes = 0;
    bool barShown = false;
    pump.At(
        [&](int, PumpPoint point) {
            if (point == PumpPoint::SoundNote) {
                ++notes;
                barShown = barShown || labels.FollowLine().visible;
            }
            return false;
        },
        [] {});
    // Space plays the score in edit mode. Both notes must sound, and the bar must never show,
    // during playback or after it.
    Key(f.Pic, Qt::Key_Space);
    EXPECT_GE(notes, 2);
    EXPECT_FALSE(barShown);
    EXPECT_FALSE(labels.FollowLine().visible);
    // Moving the cursor after playback must not bring the bar back.
    Key(f.Pic, Qt::Key_Right);
    Key(f.Pic, Qt::Key_Left);
    EXPECT_FALSE(labels.FollowLine().visible);
}

TEST_F(MainWindowEditingTest, PauseLabelIsInViewForAScoreThatFits) {
    Application& a = OpenedTwoNotes();
    // A scroll maximum of 1 means the whole score fits in the window.
    ASSERT_EQ(a.Form().PicScroll->maximum(), 1);
    EXPECT_TRUE(PauseLabelInViewWhilePaused(a));
}

TEST_F(MainWindowEditingTest, PauseLabelIsInViewForAScoreLongerThanTheWindow) {
    Application& a = Opened(ScoreOfQuarters(600));
    ASSERT_GT(a.Form().PicScroll->maximum(), 1);
    EXPECT_TRUE(PauseLabelInViewWhilePaused(a));
}

// In edit mode the picture runs on under the tool pane; the label does not.
TEST_F(MainWindowEditingTest, PauseLabelIsClearOfTheToolPaneInEditMode) {
    Application& a = OpenedTwoNotes();
    Form1& f = a.Form();
    f.resize(1200, 900);
    emit f.EditorCh->clicked();
    ASSERT_EQ(a.Edit.EditorMode, 1);
    // The picture extends under the tool pane, so centring on the picture alone could put the
    // label under the pane.
    ASSERT_GT(f.Pic->geometry().right(), f.ComPic->geometry().left());
    EXPECT_TRUE(PauseLabelInViewWhilePaused(a));
}

// Open and Save borrow the label for their wider captions; "Pause" stands
// afterwards where it stands after New.
struct PauseAfterCase {
    const char* command;  // "New", "Open" or "Save"
    bool editMode;
};

// Lets gtest print a case as, for example, "Save edit" in failure messages.
void PrintTo(const PauseAfterCase& c, std::ostream* os) { *os << c.command << (c.editMode ? " edit" : " view"); }

class PauseLabelAfterFileCommandTest : public MainWindowEditingTest,
                                       public ::testing::WithParamInterface<PauseAfterCase> {};

TEST_P(PauseLabelAfterFileCommandTest, FitsItsCaptionAndStandsCentred) {
    const PauseAfterCase& c = GetParam();
    const std::string command = c.command;
    // New leaves a note to pause on.
    Application& a = command == "New" ? NewWithOneNote() : OpenedTwoNotes();
    Form1& f = a.Form();
    if (command == "Save") {
        dialogs.QueueSaveFile(TempPath(QStringLiteral("saved.zel")));
        emit f.SaveImage->clicked();
        // Save must clear the modified flag, or the later steps would run on an unsaved score.
        ASSERT_FALSE(a.Document.ScoreModified);
    }
    // Toggles edit mode only when the current mode differs from the case's mode.
    if ((a.Edit.EditorMode == 1) != c.editMode) {
        emit f.EditorCh->clicked();
    }
    ASSERT_EQ(a.Edit.EditorMode == 1, c.editMode);

    // A bare label with the same font gives the width "Pause" needs, to compare against after Open
    // or Save has borrowed the label.
    QLabel fitted(QStringLiteral("Pause"));
    fitted.setFont(f.LbLPause->font());
    QRect label;
    QRect shown;
    pump.At([](int, PumpPoint point) { return point == PumpPoint::SoundNote; },
            [&] { emit f.PauseCmd->clicked(); });
    pump.At([](int, PumpPoint point) { return point == PumpPoint::PauseLoop; },
            [&] {
                label = QRect(f.LbLPause->mapTo(&f, QPoint(0, 0)), f.LbLPause->size());
                shown = f.Pic->geometry().intersected(f.rect());
                if (f.ComPic->isVisible()) {
                    shown.setRight(std::min(shown.right(), f.ComPic->geometry().left() - 1));
                }
                emit f.StopCmd->clicked();
            });
    emit f.PlayCmd->clicked();

    // A null rectangle means the pause-loop hook never ran.
    ASSERT_FALSE(label.isNull()) << "the label was never shown while paused";
    EXPECT_EQ(f.LbLPause->text(), "Pause");
    EXPECT_NEAR(label.width(), fitted.sizeHint().width(), 1);
    // Centred over the picture, kept inside the part of it that is in view.
    const int centred = f.Pic->geometry().center().x() - label.width() / 2;
    // Centred over the picture, then clamped into the visible part. For example, a centre of 500
    // and width 60 give 470; with a visible part spanning 0 to 399, the right limit is 399 + 1 −
    // 60 = 340, so the result is max(0, min(470, 340)) = 340.
    const int expected = std::max(shown.left(), std::min(centred, shown.right() + 1 - label.width()));
    EXPECT_NEAR(label.left(), expected, 3);
}

// Six cases, each file command in both modes, named like "OpenInEditMode".
INSTANTIATE_TEST_SUITE_P(Commands, PauseLabelAfterFileCommandTest,
                         ::testing::Values(PauseAfterCase{"New", false}, PauseAfterCase{"New", true},
                                           PauseAfterCase{"Open", false}, PauseAfterCase{"Open", true},
                                           PauseAfterCase{"Save", false}, PauseAfterCase{"Save", true}),
                         [](const auto& info) {
                             return std::string(info.param.command) + (info.param.editMode ? "InEditMode" : "InViewMode");
                         });

TEST_F(MainWindowEditingTest, SpaceAfterNewPlaysEveryMeasureTyped) {
    Application& a = NewWithOneNote();
    Form1& f = a.Form();
    ASSERT_EQ(a.Edit.EditorMode, 1);
    // Each Enter on the last line stores it and goes on with a copy: seven
    // more measures of four quarters.
    while (NoteLines(a.Document) < 1 + 7 * 4) {
        const int before = a.Document.ScoreLineCount;
        Key(f.Pic, Qt::Key_Return);
        ASSERT_GT(a.Document.ScoreLineCount, before);
    }
    ASSERT_EQ(NoteLines(a.Document), 29);
    // Earlier messages are dropped, so only the Space playback's note-ons are counted: one per
    // typed note.
    port.ClearMessages();
    Key(f.Pic, Qt::Key_Space);
    EXPECT_EQ(NoteOns(), 29);
}

TEST_F(MainWindowEditingTest, ATitleOfTwoLinesIsTypedAndSavedWithCrLf) {
    Application& a = OpenedTwoNotes();
    Form1& f = a.Form();
    emit f.EditorCh->clicked();
    TitleBox* box = f.DescriptText;
    ASSERT_FALSE(box->isHidden());
    box->clear();
    Type(box, QStringLiteral("First"));
    // Return inside the title box becomes a line break. UndoPos 0 shows the score took no edit
    // from it.
    Key(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Type(box, QStringLiteral("Second"));
    EXPECT_EQ(box->text(), QStringLiteral("First\nSecond"));
    // Return stayed in the box: the score did not take it.
    EXPECT_EQ(a.Undo.UndoPos(), 0);

    const QString saved = TempPath(QStringLiteral("titled.zel"));
    dialogs.QueueSaveFile(saved);
    emit f.SaveImage->clicked();
    const QByteArray bytes = test::ReadFileBytes(saved);
    // The saved file stores the quoted title with its inner line break written as CR LF.
    EXPECT_TRUE(bytes.contains("\r\n\"First\r\nSecond\"\r\n")) << bytes.left(80).toStdString();
}

TEST_F(MainWindowEditingTest, CommandListKeepsOneRowSelected) {
    Application& a = OpenedTwoNotes();
    Form1& f = a.Form();
    emit f.EditorCh->clicked();
    EXPECT_EQ(f.ListLC->selectionMode(), QAbstractItemView::SingleSelection);
    // Each command line is placed at the cursor and the cursor line is refreshed. The list must
    // end with one selected row, the one the last line selects.
    for (const char* line : {"LCTOP=30", "LCDBL=9"}) {
        a.Document.ScoreLines[4] = line;
        a.Edit.CursorIndex = 4;
        wiring->Editing().RefreshCursorLine();
    }
    const QList<QListWidgetItem*> selected = f.ListLC->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(f.ListLC->row(selected.front()), 2);
}

TEST_F(MainWindowEditingTest, TheToolsOkButtonsShowAPicture) {
    Application& a = Started();
    for (ToggleImage* ok : {a.Form().CmdTextF6, a.Form().CmdOkCom}) {
        SCOPED_TRACE(ok->objectName().toStdString());
        // Every second pixel in each direction is sampled. More than two colours means a drawn
        // picture and not a flat fill or an empty frame.
        const QImage picture = ok->pixmap().toImage();
        ASSERT_FALSE(picture.isNull());
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2) {
                colours.insert(picture.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 2u);
    }
}

TEST_F(MainWindowEditingTest, AMeasureClickThatForgetsTheCopyDarkensThePasteOverlay) {
    Application& a = OpenedTwoNotes();
    Form1& f = a.Form();
    emit f.EditorCh->clicked();
    // Select all and copy leave a copy pending, shown by the paste overlay. A press on a measure
    // label, delivered through the same callback the widget uses, must drop the pending copy and
    // hide the overlay.
    Key(f.Pic, Qt::Key_A, Qt::ControlModifier);
    Key(f.Pic, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(a.Palette.CopyPending);
    ASSERT_FALSE(f.MIR[PaletteState::PasteOverlay]->isHidden());
    PictureMouse mouse;
    mouse.action = MouseAction::Down;
    mouse.button = 1;
    ASSERT_TRUE(f.Pic->onLabelMouse);
    f.Pic->onLabelMouse(LabelKind::Measure, 1, mouse);
    EXPECT_FALSE(a.Palette.CopyPending);
    EXPECT_FALSE(a.Palette.Overlay(PaletteState::PasteOverlay));
    EXPECT_TRUE(f.MIR[PaletteState::PasteOverlay]->isHidden());
}

}  // namespace
}  // namespace nuvelo
