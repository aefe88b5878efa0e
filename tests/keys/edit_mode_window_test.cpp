// The edit-mode switch, the title box and the view-mode keys on the running
// main window.
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_wiring.h"
#include "app/application.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/title_box.h"
#include "platform/clipboard.h"
#include "startup/startup_fixture.h"
#include "support/smf_builder.h"

namespace nuvelo {
namespace {

namespace smf = test::smf;

// Builds on WiredAppTest's started application, queued dialogs and temporary paths. Each test
// opens a score and drives the main window through signals and events.
class EditModeWindowTest : public test::WiredAppTest {
protected:
    // The two-note score opened, in view mode.
    Application& Opened() {
        Application& a = Started();
        // Queued before the click so the open dialog answers with the fixture's path.
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        // Checked here so each test starts from view mode with the cursor at index 4.
        EXPECT_EQ(a.Edit.EditorMode, 0);
        EXPECT_EQ(a.Edit.CursorIndex, 4);
        return a;
    }

    // Sends press then release through sendEvent, which is synchronous, so the widget's handlers
    // have run when this returns. Tests pass key 0 with text to type a plain character.
    void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }

    // Every line of the box's text lies inside its text area, and clear of
    // the border at the box's edge.
    static void ExpectWholeTextShown(TitleBox* box) {
        // Both scroll bars being hidden is part of showing the text whole.
        EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
        // The text area in the box's own coordinates, next to the box's whole rectangle, at whose
        // edge the border is drawn.
        const QRect area = box->viewport()->geometry();
        const QRect border = box->rect();
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            QTextCursor at(block);
            // cursorRect is in viewport coordinates; translating by the viewport's top-left puts
            // it in the box's coordinates, like area.
            const QRect line = box->cursorRect(at).translated(area.topLeft());
            EXPECT_GE(line.top(), area.top()) << block.text().toStdString();
            EXPECT_LE(line.bottom(), area.bottom()) << block.text().toStdString();
            QTextCursor end(block);
            end.movePosition(QTextCursor::EndOfBlock);
            // The caret at the block's end. With text laid out right to left it lies left of the
            // start, hence the min and max below.
            const int endLeft = box->cursorRect(end).translated(area.topLeft()).left();
            const int first = std::min(line.left(), endLeft);
            const int last = std::max(line.left(), endLeft);
            // The caret at either end of the line keeps a pixel clear of the border.
            EXPECT_GE(first - border.left(), 2) << block.text().toStdString();
            EXPECT_GE(border.right() - last, 2) << block.text().toStdString();
        }
    }

    // A left click where the user sees the middle of the box.
    static void ClickMiddle(TitleBox* box) {
        const QPoint middle = box->rect().center();
        // The press goes to the child under the point, as a real click would, or to the box itself
        // when no child is there.
        QWidget* target = box->childAt(middle);
        if (target == nullptr) {
            target = box;
        }
        const QPointF local = target->mapFrom(box, middle);
        // The global position is derived from the target's local one, since QMouseEvent carries
        // both.
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // On release no button is still held, hence NoButton as the buttons.
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
};

TEST_F(EditModeWindowTest, TheEditImageOpensTheEditToolsAndTheTitleBox) {
    Application& a = Opened();
    Form1& f = a.Form();
    // The description is cleared so the title in the box can only come from the label.
    a.Document.Description = QString();
    f.DescriptLabel->setText(QStringLiteral("Dastgah"));
    f.DescriptText->setText(QStringLiteral("Dastgah"));
    // Reset so the check after the switch shows that entering edit mode marks the score modified.
    a.Document.ScoreModified = false;
    emit f.EditorCh->clicked();
    EXPECT_EQ(a.Edit.EditorMode, 1);
    EXPECT_TRUE(a.Document.ScoreModified);
    EXPECT_FALSE(f.EditorFrame->isHidden());
    // The reference picture's button and the tools are reachable now.
    EXPECT_TRUE(f.CmdJpg->isVisibleTo(&f));
    EXPECT_FALSE(f.DescriptText->isHidden());
    // In edit mode the box replaces the label.
    EXPECT_TRUE(f.DescriptLabel->isHidden());
    EXPECT_EQ(f.DescriptText->text(), "Dastgah");
    EXPECT_TRUE(f.DescriptText->hasFrame());
    // Labels.L(0) is shown with border style 1 in edit mode and hidden again in view mode.
    const ScoreLabel& pen = wiring->Render().Labels.L(0);
    EXPECT_TRUE(pen.Visible());
    EXPECT_EQ(pen.BorderStyle(), 1);

    // Back to view mode: the title taken from the box, the tools away.
    f.DescriptText->setText(QStringLiteral("Avaz"));
    emit f.EditorCh->clicked();
    EXPECT_EQ(a.Edit.EditorMode, 0);
    EXPECT_TRUE(f.EditorFrame->isHidden());
    EXPECT_TRUE(f.DescriptText->isHidden());
    EXPECT_FALSE(f.DescriptLabel->isHidden());
    EXPECT_EQ(f.DescriptLabel->text(), "Avaz");
    EXPECT_FALSE(pen.Visible());
}

TEST_F(EditModeWindowTest, CtrlEOnThePictureSwitchesAndSaveLeavesEditMode) {
    Application& a = Opened();
    Form1& f = a.Form();
    // Ctrl+E is sent to the score picture, not to the edit button.
    Press(f.Pic, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(a.Edit.EditorMode, 1);
    EXPECT_FALSE(f.EditorFrame->isHidden());
    f.DescriptText->setText(QStringLiteral("Saved title"));
    // Queued before the click so the save dialog answers with a temporary path.
    dialogs.QueueSaveFile(TempPath(QStringLiteral("saved.zel")));
    emit f.SaveImage->clicked();
    EXPECT_EQ(a.Edit.EditorMode, 0);
    EXPECT_TRUE(f.EditorFrame->isHidden());
    // Saving takes the title from the box into the document.
    EXPECT_EQ(a.Document.Description, "Saved title");
}

TEST_F(EditModeWindowTest, KeysTypedInTheTitleBoxStayThereAndEscCommitsIt) {
    Application& a = Opened();
    Form1& f = a.Form();
    emit f.EditorCh->clicked();
    // Set by hand, so any key leaking to the score would show as a moved cursor or a changed pen
    // line.
    a.Edit.CursorIndex = 5;
    const QByteArray pen = a.Document.PenLine();
    TitleBox* box = f.DescriptText;
    box->setText(QString());
    Press(box, Qt::Key_N, Qt::NoModifier, QStringLiteral("N"));
    // Neither Up nor Enter goes on to the score's keys; Enter starts a
    // second line of the title.
    Press(box, Qt::Key_Up, Qt::NoModifier);
    Press(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Press(box, Qt::Key_Right, Qt::NoModifier);
    // The title holds the N and the new line; Up and Right only moved the caret.
    EXPECT_EQ(box->text(), "N\n");
    EXPECT_EQ(a.Document.PenLine(), pen);
    EXPECT_EQ(a.Edit.CursorIndex, 5);

    // Reset so the modified flag below shows that committing the title marks the score.
    a.Document.ScoreModified = false;
    // Kept to compare with the box, which shrinks to the strip after Esc.
    const double labelHeight = f.DescriptLabel->height();
    Press(box, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(f.DescriptLabel->text(), "N\n");
    EXPECT_TRUE(a.Document.ScoreModified);
    // The box stays shown after Esc, but at less than the label's height.
    EXPECT_FALSE(box->isHidden());
    EXPECT_LT(box->height(), labelHeight);
}

// The title box shows its title whole at every view size: one line or two,
// no vertical bar beside it, no horizontal bar while every line fits.
struct TitleCase {
    // An index into f.ViewFont; the cases use 3, 4 and 5.
    int viewFont;
    const char* name;
    const char* title;  // UTF-8, lines split by "\n"
};

// gtest prints parameters with this instead of as raw bytes.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name << c.viewFont; }

class TitleBoxShowsTitleTest : public EditModeWindowTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleBoxShowsTitleTest, InEditModeAfterEscAndAfterAClickOnTheStrip) {
    const TitleCase& c = GetParam();
    Application& a = Opened();
    Form1& f = a.Form();
    const QString title = QString::fromUtf8(c.title);
    f.DescriptLabel->setText(title);
    // The view size is chosen before edit mode, so the box is laid out for it.
    f.ViewFont[static_cast<std::size_t>(c.viewFont)]->click();
    emit f.EditorCh->clicked();
    ASSERT_EQ(a.Edit.EditorMode, 1);
    TitleBox* box = f.DescriptText;
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->text(), title);
    // The redraw leaves a thin strip over the title; a click in its middle
    // opens the box, and so it does after Esc.
    for (int opened = 0; opened < 2; ++opened) {
        const int strip = box->height();
        // In edit mode the box shows only as a strip shorter than the label until it is clicked.
        ASSERT_LT(strip, f.DescriptLabel->height());
        ClickMiddle(box);
        EXPECT_GT(box->height(), strip);
        ExpectWholeTextShown(box);
        // Focus is set so the Esc press reaches the box's own handling.
        box->setFocus();
        Press(box, Qt::Key_Escape, Qt::NoModifier);
    }
    // Opened again for typing.
    ClickMiddle(box);

    // A title typed anew is shown as it is typed.
    box->selectAll();
    for (const QChar ch : QStringLiteral("Test one")) {
        // Key 0 with the character as text types it as input rather than as a command key.
        Press(box, 0, Qt::NoModifier, QString(ch));
    }
    EXPECT_EQ(box->text(), "Test one");
    ExpectWholeTextShown(box);

    // The horizontal bar shows while a line is wider than the box, and only then.
    for (int i = 0; i < 40; ++i) {
        Press(box, 0, Qt::NoModifier, QStringLiteral("x"));
    }
    EXPECT_TRUE(box->horizontalScrollBar()->isVisible());
    // The text is replaced by a single letter, so the horizontal bar must go away again.
    box->selectAll();
    Press(box, 0, Qt::NoModifier, QStringLiteral("T"));
    ExpectWholeTextShown(box);
}

// Test names are the case's name plus its view size, for example OneLineAtViewSize3, which keeps
// all six names unique.
INSTANTIATE_TEST_SUITE_P(
    ViewSizes, TitleBoxShowsTitleTest,
    ::testing::Values(TitleCase{3, "OneLine", "Test one"}, TitleCase{4, "OneLine", "Test one"},
                      TitleCase{5, "OneLine", "Test one"},
                      TitleCase{3, "TwoPersianLines", "\xD8\xAF\xD8\xB3\xD8\xAA\xDA\xAF\xD8\xA7\xD9\x87 "
                                                       "\xD8\xB4\xD9\x88\xD8\xB1\n\xD8\xA2\xD9\x88\xD8\xA7\xD8\xB2"},
                      TitleCase{4, "TwoPersianLines", "\xD8\xAF\xD8\xB3\xD8\xAA\xDA\xAF\xD8\xA7\xD9\x87 "
                                                       "\xD8\xB4\xD9\x88\xD8\xB1\n\xD8\xA2\xD9\x88\xD8\xA7\xD8\xB2"},
                      TitleCase{5, "TwoPersianLines", "\xD8\xAF\xD8\xB3\xD8\xAA\xDA\xAF\xD8\xA7\xD9\x87 "
                                                       "\xD8\xB4\xD9\x88\xD8\xB1\n\xD8\xA2\xD9\x88\xD8\xA7\xD8\xB2"}),
    [](const auto& info) { return std::string(info.param.name) + "AtViewSize" + std::to_string(info.param.viewFont); });

// A title with nothing to see still gets a box and a strip as wide as a
// one-line title, so a title can be typed in again.
enum class BlankTitleFrom { FileWithEmptyTitle, UnnamedImportedTrack, TitleClearedEscAndRedraw };

struct BlankTitleCase {
    BlankTitleFrom from;
    int viewFont;
};

// Shared by PrintTo and the test names.
std::string Name(BlankTitleFrom from) {
    switch (from) {
    case BlankTitleFrom::FileWithEmptyTitle:
        return "FileWithEmptyTitle";
    case BlankTitleFrom::UnnamedImportedTrack:
        return "UnnamedImportedTrack";
    case BlankTitleFrom::TitleClearedEscAndRedraw:
        return "TitleClearedEscAndRedraw";
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

void PrintTo(const BlankTitleCase& c, std::ostream* os) { *os << Name(c.from) << " at view size " << c.viewFont; }

class BlankTitleTest : public EditModeWindowTest, public ::testing::WithParamInterface<BlankTitleCase> {
protected:
    Application& WithBlankTitle(BlankTitleFrom from) {
        Application& a = Started();
        Form1& f = a.Form();
        switch (from) {
        case BlankTitleFrom::FileWithEmptyTitle: {
            const QString path = TempPath(QStringLiteral("untitled.zel"));
            // A file in the program's format: its header line, an empty quoted title, then score
            // lines, each ending in CR LF.
            EXPECT_TRUE(test::WriteFileBytes(
                path, "\"Nuvelo4 ZEL File\"\r\n\"\"\r\n       G  \r\nTEMPO 90\r\nRHYTM2/4\r\n13  8\r\n"));
            dialogs.QueueOpenFile(path);
            emit f.LoadFile->mouseDown(1, 0, 0, 0);
            EXPECT_EQ(a.Document.ScoreFileName, path);
            break;
        }
        case BlankTitleFrom::UnnamedImportedTrack: {
            // The imported track is written into its own folder, where the new score file is
            // expected as well.
            EXPECT_TRUE(QDir().mkpath(TempPath("Tunes")));
            const QString midi = TempPath("Tunes/Song.MID");
            EXPECT_TRUE(test::WriteFileBytes(
                midi, smf::File(1, 480, {smf::SetTempo(1000000), smf::NoteOn(0, 61) + smf::NoteOff(480, 61)})));
            ImportTrack(midi, 1);
            // The imported score is expected at song2.zel in the same folder, with a blank title.
            EXPECT_EQ(a.Document.ScoreFileName, TempPath("Tunes/song2.zel"));
            break;
        }
        case BlankTitleFrom::TitleClearedEscAndRedraw: {
            dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
            emit f.LoadFile->mouseDown(1, 0, 0, 0);
            // Turns edit mode on, deletes the title, commits the empty title with Esc, then
            // returns to view mode, which redraws the label from it.
            emit f.EditorCh->clicked();
            f.DescriptText->setFocus();
            f.DescriptText->selectAll();
            Press(f.DescriptText, Qt::Key_Delete, Qt::NoModifier);
            Press(f.DescriptText, Qt::Key_Escape, Qt::NoModifier);
            emit f.EditorCh->clicked();
            break;
        }
        }
        // The text is trimmed, so a title of only spaces also counts as blank.
        EXPECT_TRUE(f.DescriptLabel->text().trimmed().isEmpty()) << f.DescriptLabel->text().toStdString();
        return a;
    }
};

TEST_P(BlankTitleTest, TheStripOpensTheBoxAndATitleTypedIsSaved) {
    const BlankTitleCase& c = GetParam();
    Application& a = WithBlankTitle(c.from);
    Form1& f = a.Form();
    f.ViewFont[static_cast<std::size_t>(c.viewFont)]->click();
    // The cleared-title case ends in view mode, hence the switch only when needed.
    if (a.Edit.EditorMode == 0) {
        emit f.EditorCh->clicked();
    }
    ASSERT_EQ(a.Edit.EditorMode, 1);
    TitleBox* box = f.DescriptText;
    ASSERT_TRUE(box->isVisible());
    // As wide as a one-line title in the title font.
    const QFontMetricsF title(f.DescriptLabel->font());
    EXPECT_GE(box->width(), title.horizontalAdvance(QStringLiteral("Title")));
    const int strip = box->height();
    ASSERT_GT(strip, 0);
    ClickMiddle(box);
    // The message says what was checked when the box stays a strip.
    ASSERT_GT(box->height(), strip) << "a click on the strip opens the box";

    box->selectAll();
    for (const QChar ch : QStringLiteral("abc")) {
        Press(box, 0, Qt::NoModifier, QString(ch));
    }
    ExpectWholeTextShown(box);
    // Esc commits the typed title to the label before the save.
    Press(box, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(f.DescriptLabel->text(), "abc");

    const QString saved = TempPath(QStringLiteral("titled.zel"));
    dialogs.QueueSaveFile(saved);
    emit f.SaveImage->clicked();
    const QByteArray bytes = test::ReadFileBytes(saved);
    // The saved file must start with the header line and the quoted title, each ending in CR LF.
    // The first 60 bytes go into the failure message.
    EXPECT_TRUE(bytes.startsWith("\"Nuvelo4 ZEL File\"\r\n\"abc\"\r\n")) << bytes.left(60).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BlankTitleTest,
    ::testing::Values(BlankTitleCase{BlankTitleFrom::FileWithEmptyTitle, 3},
                      BlankTitleCase{BlankTitleFrom::FileWithEmptyTitle, 4},
                      BlankTitleCase{BlankTitleFrom::FileWithEmptyTitle, 5},
                      BlankTitleCase{BlankTitleFrom::UnnamedImportedTrack, 3},
                      BlankTitleCase{BlankTitleFrom::UnnamedImportedTrack, 4},
                      BlankTitleCase{BlankTitleFrom::UnnamedImportedTrack, 5},
                      BlankTitleCase{BlankTitleFrom::TitleClearedEscAndRedraw, 3},
                      BlankTitleCase{BlankTitleFrom::TitleClearedEscAndRedraw, 4},
                      BlankTitleCase{BlankTitleFrom::TitleClearedEscAndRedraw, 5}),
    [](const auto& info) { return Name(info.param.from) + "AtViewSize" + std::to_string(info.param.viewFont); });

// Marks above and below the letters (a madda, a kasra) show inside the box's
// border at every view size, as typed and when the box opens again.
struct MarksCase {
    // An index into f.ViewFont, as in TitleCase.
    int viewFont;
    const char* name;
    const char* title;  // UTF-8
};

void PrintTo(const MarksCase& c, std::ostream* os) { *os << c.name << c.viewFont; }

class TitleMarksTest : public EditModeWindowTest, public ::testing::WithParamInterface<MarksCase> {
protected:
    // The ink of each line of the box's text in the coordinates of its text
    // area, by the outlines of the glyphs of the line laid out in the box's
    // font, placed where the box shows the line.
    static std::vector<QRectF> LineInk(TitleBox* box) {
        // Collects one rectangle per block of the document.
        std::vector<QRectF> inks;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            // The caret's rectangle spans the line as shown.
            const QRect shown = box->cursorRect(QTextCursor(block));
            // A fresh layout of the block's text in the box's font and text options, so the glyphs
            // and their shaping match what the box shows.
            QTextLayout layout(block.text(), box->font());
            layout.setTextOption(box->document()->defaultTextOption());
            layout.beginLayout();
            QTextLine line = layout.createLine();
            // A single line as wide as the text area, placed at the origin so glyph positions are
            // relative to the line's top.
            line.setLineWidth(box->viewport()->width());
            line.setPosition(QPointF(0, 0));
            layout.endLayout();
            QRectF ink;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> at = run.positions();
                for (qsizetype i = 0; i < glyphs.size(); ++i) {
                    // The union of each glyph's outline bounds at its position. Marks above or
                    // below the letters extend it past the letters' own outlines.
                    ink |= run.rawFont().pathForGlyph(glyphs[i]).boundingRect().translated(at[i]);
                }
            }
            // Moved down to where the box shows the line. The horizontal place is not adjusted,
            // since only the top and bottom are checked.
            inks.push_back(ink.translated(0, shown.top()));
        }
        return inks;
    }

    // Inside the border, which is drawn at the box's edge.
    static void ExpectInkInside(TitleBox* box, const QString& text) {
        ASSERT_EQ(box->text(), text);
        // One pixel in from each edge, leaving room for the border.
        const QRectF inside = QRectF(box->rect()).adjusted(1, 1, -1, -1);
        for (const QRectF& shown : LineInk(box)) {
            // An empty rectangle would mean no glyph was found, which would pass the bounds checks
            // without measuring anything.
            ASSERT_FALSE(shown.isEmpty());
            // Converts from text-area coordinates to box coordinates, where inside is defined.
            const QRectF ink = shown.translated(box->viewport()->pos());
            EXPECT_GE(ink.top(), inside.top()) << "ink " << ink.top() << ".." << ink.bottom();
            EXPECT_LE(ink.bottom(), inside.bottom()) << "ink " << ink.top() << ".." << ink.bottom();
        }
    }
};

TEST_P(TitleMarksTest, ShowInsideTheBorderAsTypedAndWhenTheBoxOpensAgain) {
    const MarksCase& c = GetParam();
    Application& a = Opened();
    Form1& f = a.Form();
    f.ViewFont[static_cast<std::size_t>(c.viewFont)]->click();
    emit f.EditorCh->clicked();
    ASSERT_EQ(a.Edit.EditorMode, 1);
    TitleBox* box = f.DescriptText;
    // The strip is clicked first to open the box before typing.
    ClickMiddle(box);
    box->setFocus();
    box->selectAll();
    const QString title = QString::fromUtf8(c.title);
    for (const QChar ch : title) {
        // A new line is typed as Return with a carriage return as its text, as in the title box
        // tests above.
        if (ch == u'\n') {
            Press(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        } else {
            Press(box, 0, Qt::NoModifier, QString(ch));
        }
    }
    // A title with more lines than its label scrolls at the box's height
    // until it is committed.
    if (!title.contains(u'\n')) {
        SCOPED_TRACE("as typed");
        ExpectInkInside(box, title);
    }
    Press(box, Qt::Key_Escape, Qt::NoModifier);
    ASSERT_EQ(f.DescriptLabel->text(), title);
    // Reopened from the strip left after Esc.
    ClickMiddle(box);
    {
        SCOPED_TRACE("the strip clicked after Esc");
        ExpectInkInside(box, title);
    }
    // Into view mode and back: the box opens over the new label.
    emit f.EditorCh->clicked();
    emit f.EditorCh->clicked();
    ClickMiddle(box);
    {
        SCOPED_TRACE("the strip clicked after edit mode entered again");
        ExpectInkInside(box, title);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ViewSizes, TitleMarksTest,
    ::testing::Values(MarksCase{3, "Madda", "\xD8\xA2\xD9\x88\xD8\xA7\xD8\xB2"},
                      MarksCase{4, "Madda", "\xD8\xA2\xD9\x88\xD8\xA7\xD8\xB2"},
                      MarksCase{5, "Madda", "\xD8\xA2\xD9\x88\xD8\xA7\xD8\xB2"},
                      MarksCase{3, "Kasra", "\xD8\xA8\xD9\x90"}, MarksCase{4, "Kasra", "\xD8\xA8\xD9\x90"},
                      MarksCase{5, "Kasra", "\xD8\xA8\xD9\x90"},
                      MarksCase{3, "TwoLines", "\xD8\xA8\xD9\x90\n\xD8\xA2\xD9\x88\xD8\xA7\xD8\xB2"}),
    [](const auto& info) { return std::string(info.param.name) + "AtViewSize" + std::to_string(info.param.viewFont); });

TEST_F(EditModeWindowTest, TheViewModeKeysDriveTheWindow) {
    Application& a = Opened();
    Form1& f = a.Form();
    // The speed is kept from before the key, so the step can be checked as exactly one.
    const int speed = a.Host.SpeedBar;
    Press(f.Pic, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(a.Host.SpeedBar, speed + 1);
    // The scroll bar follows the speed value.
    EXPECT_EQ(f.VScroll3->value(), speed + 1);
    Press(f.Pic, Qt::Key_L, Qt::NoModifier);
    // L turns the loop border on, and the loop control shows it with border style 1.
    EXPECT_EQ(a.Host.LoopBorder, 1);
    EXPECT_EQ(f.ChLoop->BorderStyle(), 1);
    f.RecentList->show();
    // Set to text the program did not write, so the check after Esc shows that Esc leaves the
    // clipboard alone.
    a.SystemClipboard().SetText(QStringLiteral("someone else's"));
    // Esc in view mode hides the recent list and asks playback to stop.
    Press(f.Pic, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(f.RecentList->isHidden());
    EXPECT_EQ(a.SystemClipboard().Text(), "someone else's");
    EXPECT_TRUE(a.Playback.Transport.StopRequested);
}

TEST_F(EditModeWindowTest, ACloseRequestAnsweredWithCancelKeepsWindowAndScore) {
    Application& a = Opened();
    Form1& f = a.Form();
    // Marked modified so closing asks whether to save.
    a.Document.ScoreModified = true;
    const int count = a.Document.ScoreLineCount;
    // Counted beforehand, so exactly one new message is expected.
    const std::size_t shown = dialogs.MessageTexts().size();
    // Queued so the question is answered with Cancel.
    dialogs.QueueMessage(MsgResult::Cancel);
    // close() returns false when the close is refused.
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.isHidden());
    const std::vector<QString> texts = dialogs.MessageTexts();
    ASSERT_EQ(texts.size(), shown + 1);
    EXPECT_EQ(texts.back(), QStringLiteral("Do you want to save ?"));
    // The score is kept: the modified flag and the line count are the same as before.
    EXPECT_TRUE(a.Document.ScoreModified);
    EXPECT_EQ(a.Document.ScoreLineCount, count);
}

}  // namespace
}  // namespace nuvelo
