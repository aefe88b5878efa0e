// The text and command tools and the element labels as the running program
// reaches them: real boxes, real key events, mouse events on the picture.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/twips.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

class ToolWindowTest : public test::WiredAppTest {
protected:
    // The two-note score in edit mode with the cursor on line 4, lines 5..
    // replaced by these (the last line is never the one edited: a
    // replace there appends a copy).
    Application& Opened(std::initializer_list<const char*> extra = {}) {
        Application& a = Started();
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        // The fixture loads as five lines, so the extra lines start at index 5 and the count grows
        // to the last one written.
        EXPECT_EQ(a.Document.ScoreLineCount, 5);
        int i = 5;
        for (const char* line : extra) {
            a.Document.ScoreLines[i] = line;
            a.Document.ScoreLineCount = std::max(a.Document.ScoreLineCount, i);
            ++i;
        }
        // Edit mode, shown windows and a fresh layout must come before the cursor is set, so the
        // labels exist and can take clicks.
        a.Edit.EditorMode = 1;
        a.Form().show();
        a.Form().EditorFrame->show();
        wiring->PrepareScoreViewNow();
        a.Edit.CursorIndex = 4;
        a.Edit.CursorStep = 0;
        wiring->Editing().RefreshCursorLine();
        return a;
    }

    // Only a press is sent; the character arrives as the event's text.
    static void Key(QWidget* box, Qt::Key key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }
    static void Type(QWidget* box, const QString& text) {
        for (QChar c : text) {
            // The key code is the same for every character; the handlers read the event text.
            Key(box, Qt::Key_A, QString(c));
        }
    }

    QPointF PixelOf(Application& a, int i) {
        const ScoreLabel& label = a.Form().Labels().L(i);
        const double dpi = WidgetDpi(a.Form().Pic);
        // Aims 20 twips inside the label's left edge at its vertical middle, converted at the
        // picture's dpi, so the point falls within the label.
        return {TwipsToPixels(label.Left() + 20, dpi), TwipsToPixels(label.Top() + label.Height() / 2, dpi)};
    }
    void Mouse(Application& a, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // The event's button is always the left one; buttons carries the held state, LeftButton on
        // press and NoButton on release.
        QMouseEvent event(type, at, a.Form().Pic->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(a.Form().Pic, &event);
    }
    void Click(Application& a, int i) {
        const QPointF at = PixelOf(a, i);
        Mouse(a, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(a, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Sends the order a real double-click produces: press, release, double-click, release.
    void DoubleClick(Application& a, int i) {
        const QPointF at = PixelOf(a, i);
        Click(a, i);
        Mouse(a, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Mouse(a, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
};

TEST_F(ToolWindowTest, AClickOnATextLineOpensTheTextToolAndEnterCommitsWhatWasTyped) {
    Application& a = Opened({"L-old", "14  8"});
    Form1& f = a.Form();
    ASSERT_TRUE(f.Labels().L(5).Visible());
    // A click on the "L-old" line moves the cursor to 5, shows the text tool, and hides the
    // command tool.
    Click(a, 5);
    EXPECT_EQ(a.Edit.CursorIndex, 5);
    EXPECT_FALSE(f.FrameTextF6->isHidden());
    EXPECT_TRUE(f.FrameTextCom->isHidden());
    // The box shows the text without its "L-" prefix, and option 0, the "-" prefix, is checked.
    EXPECT_EQ(f.TextF6->text(), QStringLiteral("old"));
    EXPECT_TRUE(f.OptF6[0]->isChecked());

    f.TextF6->clear();
    Type(f.TextF6, QStringLiteral("نام"));
    // The raw-text box lags one key behind the text box.
    EXPECT_EQ(f.RCDTxt->text(), QStringLiteral("L-نا"));
    // Checking option 5 before Enter makes the commit use the ">" prefix.
    f.OptF6[5]->setChecked(true);
    Key(f.TextF6, Qt::Key_Return);
    // The line is stored as bytes in the score's own encoding, not as the typed characters.
    EXPECT_EQ(a.Document.ScoreLines[5], QByteArray("L>\xe4\xc7\xe3"));
    EXPECT_EQ(a.Undo.UndoPos(), 1);
    // Enter commits the line; it never leaves a newline in the box.
    EXPECT_FALSE(f.TextF6->text().contains(QLatin1Char('\n')));
    Type(f.TextF6, QStringLiteral("x"));
    Key(f.TextF6, Qt::Key_Enter);
    EXPECT_EQ(a.Document.ScoreLines[5], QByteArray("L>\xe4\xc7\xe3x"));
    EXPECT_EQ(a.Document.ScoreLineCount, 6);
    EXPECT_TRUE(dialogs.Unexpected().empty());
}

TEST_F(ToolWindowTest, TheCommandToolTypesAndCommitsACommandLine) {
    Application& a = Opened({"LCtop=30", "14  8"});
    Form1& f = a.Form();
    // A click on an "LC" line shows the command tool with the text after "LC" and list item 0
    // selected.
    Click(a, 5);
    EXPECT_FALSE(f.FrameTextCom->isHidden());
    EXPECT_EQ(f.TxtCom->text(), QStringLiteral("top=30"));
    EXPECT_TRUE(f.ListLC->item(0)->isSelected());
    f.TxtCom->clear();
    Type(f.TxtCom, QStringLiteral("DBL=9"));
    Key(f.TxtCom, Qt::Key_Return);
    EXPECT_EQ(a.Document.ScoreLines[5], QByteArray("LCDBL=9"));

    f.TxtCom->setText(QStringLiteral("FIN"));
    // The OK button commits whatever the box holds, with no key press.
    emit f.CmdOkCom->clicked();
    EXPECT_EQ(a.Document.ScoreLines[5], QByteArray("LCFIN"));
}

TEST_F(ToolWindowTest, ADoubleClickOnATempoLineEditsItThroughThePrompt) {
    Application& a = Opened({"TEMPO90"});
    const double fileTempo = a.Playback.Tempo.FileTempo;
    ASSERT_TRUE(a.Form().Labels().L(5).Visible());
    // The prompt's answer is queued before the double-click that raises it.
    dialogs.QueueInput(QStringLiteral("100"));
    DoubleClick(a, 5);
    // The prompt's text is "Tempo", and the queued "100" replaces the line's number.
    ASSERT_EQ(dialogs.History().size(), 2u);  // the open dialog, then the prompt
    EXPECT_EQ(dialogs.History()[1].text, QStringLiteral("Tempo"));
    EXPECT_EQ(a.Document.ScoreLines[5], QByteArray("TEMPO100"));
    // The file tempo stays as loaded; editing the line does not change it.
    EXPECT_EQ(a.Playback.Tempo.FileTempo, fileTempo);
    EXPECT_TRUE(dialogs.Unexpected().empty());

    // A later plain click goes where it is aimed, prompt or not.
    Click(a, 4);
    EXPECT_EQ(a.Edit.CursorIndex, 4);
}

}  // namespace
}  // namespace nuvelo
