#include <gtest/gtest.h>

#include "edit/element_labels.h"
#include "edit_test_scores.h"
#include "label_tool_fakes.h"

namespace nuvelo {
namespace {

// Expected fore colours: black for an element outside the selection, yellow for one inside it, red
// for the pen in edit mode and blue for presses in view mode.
const QColor Black(0, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

class LabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.SetScore(test::NumberedScore(24));
        rig.PutCursor(4);
    }
    // A mouse gesture on label i: press and click.
    void Gesture(int i, int shift = 0) {
        L_MouseDown(rig.ctx, i, shift);
        L_Click(rig.ctx, i);
    }
    // A SelLast of 0 means the selection has a start but no end yet, which is how a plain press
    // leaves it.
    std::pair<int, int> Sel() const { return {rig.edit.SelFirst, rig.edit.SelLast}; }
    QColor Colour(int i) { return rig.labels.L(i).ForeColor(); }

    test::EditRig rig;
    test::FakeToolBoxes tools{rig.window};
};

TEST_F(LabelsTest, APlainPressMovesCursorPenAndStartsASelection) {
    // A font that differs from the default shows that the pen copies the pressed label's font
    // instead of keeping its own.
    rig.labels.L(7).SetFontName(QStringLiteral("Other"));
    rig.labels.L(7).SetFontSize(17);
    L_MouseDown(rig.ctx, 7, 0);
    EXPECT_EQ(rig.edit.CursorIndex, 7);
    EXPECT_EQ(Sel(), std::make_pair(7, 0));
    // The pen line, the raw text box and the indicator relight all take the pressed line's text.
    EXPECT_EQ(rig.doc.PenLine(), test::ElementLine(7));
    EXPECT_EQ(rig.window.rawText, test::ElementLine(7));
    const ScoreLabel& pen = rig.labels.L(0);
    EXPECT_TRUE(pen.Visible());
    EXPECT_EQ(pen.ForeColor(), Red);
    EXPECT_EQ(pen.Left(), rig.labels.L(7).Left());
    EXPECT_EQ(pen.Top(), rig.labels.L(7).Top());
    EXPECT_EQ(pen.FontName(), QStringLiteral("Other"));
    EXPECT_EQ(pen.FontSize(), 17);
    EXPECT_EQ(rig.drawing.LineX[0], rig.drawing.LineX[7]);
    EXPECT_EQ(rig.lights.relitWith.back(), test::ElementLine(7));
    EXPECT_GT(rig.window.focusRequests, 0);
    // No redraw and no scrolling.
    EXPECT_EQ(rig.renderer.renders, 0);
    EXPECT_TRUE(rig.window.scrollAssignments.empty());
}

TEST_F(LabelsTest, AShiftPressExtendsAndTheClickMovesTheCursorToTheEnd) {
    Gesture(7);
    // A Shift press fixes the end at the pressed label but leaves the cursor on the start until
    // the click of the same gesture moves it; labels 7..12 turn yellow and every other element
    // stays black.
    L_MouseDown(rig.ctx, 12, 1);
    EXPECT_EQ(Sel(), std::make_pair(7, 12));
    EXPECT_EQ(rig.edit.CursorIndex, 7);
    for (int i = 4; i <= 24; ++i) {
        EXPECT_EQ(Colour(i), i >= 7 && i <= 12 ? Yellow : Black) << i;
    }
    L_Click(rig.ctx, 12);
    EXPECT_EQ(rig.edit.CursorIndex, 12);
    EXPECT_EQ(Sel(), std::make_pair(7, 12));
}

TEST_F(LabelsTest, AShrinkingShiftPressLeavesNoStaleColours) {
    Gesture(5);
    Gesture(20, 1);
    // Shrinking 5..20 to 5..10 must turn 11..20 back to black, so the whole element range is
    // checked, not only the new selection.
    Gesture(10, 1);
    for (int i = 4; i <= 24; ++i) {
        EXPECT_EQ(Colour(i), i >= 5 && i <= 10 ? Yellow : Black) << i;
    }
}

TEST_F(LabelsTest, AShiftPressBeforeTheStartColoursNothing) {
    Gesture(10);
    // The end 5 is stored even though it lies before the start 10, but no label is coloured
    // because the range is empty that way round.
    Gesture(5, 1);
    EXPECT_EQ(Sel(), std::make_pair(10, 5));
    for (int i = 4; i <= 24; ++i) {
        EXPECT_EQ(Colour(i), Black) << i;
    }
}

TEST_F(LabelsTest, APressWhileACutIsPendingKeepsTheSelection) {
    Gesture(6);
    Gesture(9, 1);
    // With a cut pending, a plain press moves the cursor and the pen to 15 but keeps the 6..9
    // selection and its yellow colouring.
    rig.palette.CutPending = true;
    Gesture(15);
    EXPECT_EQ(rig.edit.CursorIndex, 15);
    EXPECT_EQ(rig.labels.L(0).Left(), rig.labels.L(15).Left());
    EXPECT_EQ(Sel(), std::make_pair(6, 9));
    EXPECT_EQ(Colour(7), Yellow);
}

TEST_F(LabelsTest, PressesThatDoNothing) {
    const auto before = Sel();
    L_MouseDown(rig.ctx, 0, 0);  // the pen marker
    // A press on the pen marker, Shift with Ctrl (mask 3) and mask 4 are all ignored, so the
    // cursor stays on 4.
    L_MouseDown(rig.ctx, 9, 1 + 2);
    L_MouseDown(rig.ctx, 9, 4);
    EXPECT_EQ(rig.edit.CursorIndex, 4);
    EXPECT_EQ(Sel(), before);
    // A header label as the selection's start: Shift does nothing.
    Gesture(2);
    L_MouseDown(rig.ctx, 9, 1);
    EXPECT_EQ(Sel(), std::make_pair(2, 0));
}

TEST_F(LabelsTest, ACtrlClickOnlyMovesTheCursor) {
    Gesture(6);
    Gesture(9, 1);
    // Ctrl (mask 2) lets the press and click move the cursor to 14, but the 6..9 selection stays.
    Gesture(14, 2);
    EXPECT_EQ(rig.edit.CursorIndex, 14);
    EXPECT_EQ(Sel(), std::make_pair(6, 9));
}

TEST_F(LabelsTest, InViewModeTheClickDoesNothingAndThePressIsBlue) {
    // EditorMode 0 is the view mode: L_Click ignores the label, while L_MouseDown still moves the
    // cursor and colours the pen and a Shift range blue instead of red and yellow.
    rig.edit.EditorMode = 0;
    L_Click(rig.ctx, 9);
    EXPECT_EQ(rig.edit.CursorIndex, 4);
    L_MouseDown(rig.ctx, 9, 0);
    EXPECT_EQ(rig.edit.CursorIndex, 9);
    EXPECT_EQ(rig.labels.L(0).ForeColor(), Blue);
    // The Shift range runs from 9 to 13, so 11 is blue and 14, just outside it, stays black.
    L_MouseDown(rig.ctx, 13, 1);
    EXPECT_EQ(Colour(11), Blue);
    EXPECT_EQ(Colour(14), Black);
}

TEST_F(LabelsTest, APressOnACommandLineGivesThePenItsCaption) {
    rig.doc.ScoreLines[8] = "LCtop=30";
    rig.labels.L(8).SetCaption(QStringLiteral("C"));
    // Pressing 6 first makes the press on 8 a move from an element line onto the command line.
    Gesture(6);
    Gesture(8);
    EXPECT_EQ(rig.labels.L(0).Caption(), QStringLiteral("C"));
    EXPECT_TRUE(rig.window.commandToolVisible);
    EXPECT_FALSE(rig.window.textToolVisible);
    EXPECT_EQ(rig.window.txtCom, QByteArray("top=30"));
    EXPECT_EQ(rig.window.listLCSelected, (std::set<int>{0}));
}

TEST_F(LabelsTest, APressOnATextLineOpensTheTextToolWithBrackets) {
    // A text line: the tool box gets the text with its trailing blanks trimmed and the option 3
    // this line yields, and the pen shows brackets instead of the text.
    rig.doc.ScoreLines[8] = "Lvabc   ";
    Gesture(8);
    EXPECT_EQ(rig.labels.L(0).Caption(), QStringLiteral("(   )"));
    EXPECT_TRUE(rig.window.textToolVisible);
    EXPECT_EQ(rig.window.textF6, QByteArray("abc"));
    EXPECT_EQ(rig.window.optF6, 3);
    // Moving to an element line hides both tool boxes again.
    Gesture(9);
    EXPECT_FALSE(rig.window.textToolVisible);
    EXPECT_FALSE(rig.window.commandToolVisible);
}

// ---- Double click ----

struct TempoCase {
    // The score line the prompt opens on: 2 is the header tempo and 7 is a tempo line among the
    // elements.
    int index;
    std::optional<QString> answer;  // nullopt: Cancel
    const char* stored;             // the line afterwards; nullptr: deleted
    double fileTempo;
    // L_DblClick's expected return: true when the answer is shown in the raw text box and in label
    // 2 but not yet written to the line.
    bool uncommitted;
};

class TempoPrompt : public LabelsTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(TempoPrompt, AnswersEditOrRemoveTheLine) {
    const TempoCase& t = GetParam();
    rig.doc.ScoreLines[2] = "TEMPO60";
    rig.doc.ScoreLines[7] = "TEMPO90";
    rig.renderer.RenderScore();
    rig.renderer.renders = 0;
    rig.labels.L(t.index).SetCaption(QStringLiteral("90"));
    rig.playback.Tempo.FileTempo = 60;
    const QByteArray before = rig.doc.ScoreLines[t.index];
    Gesture(t.index);
    rig.dialogs.QueueInput(t.answer);

    EXPECT_EQ(L_DblClick(rig.ctx, t.index), t.uncommitted);

    ASSERT_EQ(rig.dialogs.History().size(), 1u);
    EXPECT_EQ(rig.dialogs.History()[0].text, QStringLiteral("Tempo"));
    EXPECT_EQ(rig.dialogs.History()[0].title, QString());
    EXPECT_EQ(rig.dialogs.History()[0].defaultText, QStringLiteral("90"));
    EXPECT_EQ(rig.playback.Tempo.FileTempo, t.fileTempo);
    // A deleted line shifts the rest up: the count drops from 24 to 23 and line t.index then holds
    // the next element's text.
    if (t.stored == nullptr) {
        EXPECT_EQ(rig.doc.ScoreLineCount, 23);
        EXPECT_EQ(rig.doc.ScoreLines[t.index], test::ElementLine(t.index + 1));
    } else {
        EXPECT_EQ(rig.doc.ScoreLineCount, 24);
        // An answer that yields the same text as before, like 5 at the header, writes nothing and
        // takes no undo snapshot.
        const bool changed = QByteArray(t.stored) != before;
        EXPECT_EQ(rig.doc.ScoreLines[t.index], changed && !t.uncommitted ? QByteArray(t.stored) : before);
        EXPECT_EQ(rig.undo.snapshots.size(), changed && !t.uncommitted ? 1u : 0u);
        if (t.uncommitted) {
            EXPECT_EQ(rig.window.rawText, QByteArray(t.stored));
            // t.stored + 5 skips the five bytes of TEMPO, so a shown TEMPO-2 leaves label 2
            // captioned -2.
            EXPECT_EQ(rig.labels.L(2).Caption(), QString::fromLatin1(t.stored + 5));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TempoPrompt,
    ::testing::Values(TempoCase{2, QStringLiteral("120"), "TEMPO120", 120, false},
                      TempoCase{2, QStringLiteral("-120"), "TEMPO-120", 120, false},
                      TempoCase{2, QStringLiteral("-2"), "TEMPO-2", 60, true},
                      TempoCase{2, QStringLiteral("-5"), "TEMPO-5", 60, true},
                      TempoCase{2, QStringLiteral("5"), "TEMPO60", 60, false},
                      TempoCase{2, QStringLiteral(""), "TEMPO60", 60, false},
                      TempoCase{7, QStringLiteral("20"), "TEMPO20", 60, false},
                      TempoCase{7, QStringLiteral("320"), "TEMPO320", 60, false},
                      TempoCase{7, QStringLiteral("-20"), "TEMPO-20", 60, false},
                      TempoCase{7, QStringLiteral("-320"), "TEMPO-320", 60, false},
                      TempoCase{7, QStringLiteral("72.5"), "TEMPO72.5", 60, false},
                      TempoCase{7, QStringLiteral("۱۲۰"), "TEMPO120", 60, false},
                      TempoCase{7, QStringLiteral("19"), nullptr, 60, false},
                      TempoCase{7, QStringLiteral("321"), nullptr, 60, false},
                      TempoCase{7, QStringLiteral("-19"), nullptr, 60, false},
                      TempoCase{7, QStringLiteral("-321"), nullptr, 60, false},
                      TempoCase{7, QStringLiteral("0"), nullptr, 60, false},
                      TempoCase{7, QStringLiteral(""), nullptr, 60, false},
                      TempoCase{7, QStringLiteral("abc"), nullptr, 60, false},
                      TempoCase{7, QStringLiteral("-2"), "TEMPO90", 60, false},
                      TempoCase{7, std::nullopt, "TEMPO90", 60, false},
                      TempoCase{2, std::nullopt, "TEMPO60", 60, false}));

TEST_F(LabelsTest, TheTempoKeyDeletesOnlyThePromptedLineNotTheSelection) {
    rig.doc.ScoreLines[7] = "TEMPO90";
    rig.PutCursor(7);
    rig.edit.SelFirst = 9;
    rig.edit.SelLast = 12;
    rig.dialogs.QueueInput(QStringLiteral(""));
    EXPECT_FALSE(L_DblClick(rig.ctx, rig.edit.CursorIndex));
    EXPECT_EQ(rig.doc.ScoreLineCount, 23);
    EXPECT_EQ(rig.doc.ScoreLines[7], test::ElementLine(8));
    EXPECT_EQ(rig.doc.ScoreLines[8], test::ElementLine(9));
    EXPECT_EQ(rig.doc.ScoreLines[11], test::ElementLine(12));
}

TEST_F(LabelsTest, ADoubleClickOnThePenMarkerEditsTheCursorLineAtItsOwnIndex) {
    rig.doc.ScoreLines[7] = "TEMPO90";
    rig.playback.Tempo.FileTempo = 60;
    Gesture(7);
    rig.dialogs.QueueInput(QStringLiteral("100"));
    L_DblClick(rig.ctx, 0);
    EXPECT_EQ(rig.doc.ScoreLines[7], QByteArray("TEMPO100"));
    EXPECT_EQ(rig.playback.Tempo.FileTempo, 60);
    // And an answer out of range deletes the line, as at its own label.
    rig.PutCursor(7);
    rig.dialogs.QueueInput(QStringLiteral("5"));
    L_DblClick(rig.ctx, 0);
    EXPECT_EQ(rig.doc.ScoreLines[7], test::ElementLine(8));
}

TEST_F(LabelsTest, TheRhythmPrompt) {
    rig.doc.ScoreLines[3] = "RHYTM3/4";
    // RHYTHM spelt with an H is also taken as a rhythm line, and its default is the text after
    // that six-letter keyword.
    rig.doc.ScoreLines[9] = "RHYTHM6/8";
    Gesture(3);
    rig.dialogs.QueueInput(QStringLiteral(""));
    L_DblClick(rig.ctx, 3);
    EXPECT_EQ(rig.dialogs.History().back().text, QStringLiteral("RHYTM"));
    EXPECT_EQ(rig.dialogs.History().back().defaultText, QStringLiteral("3/4"));
    EXPECT_EQ(rig.doc.ScoreLines[3], QByteArray("RHYTM3/4"));
    EXPECT_EQ(rig.undo.snapshots.size(), 0u);

    Gesture(3);
    rig.dialogs.QueueInput(QStringLiteral("7/16"));
    L_DblClick(rig.ctx, 3);
    EXPECT_EQ(rig.doc.ScoreLines[3], QByteArray("RHYTM7/16"));

    Gesture(9);
    rig.dialogs.QueueInput(std::nullopt);
    L_DblClick(rig.ctx, 9);
    EXPECT_EQ(rig.dialogs.History().back().defaultText, QStringLiteral("6/8"));
    EXPECT_EQ(rig.doc.ScoreLines[9], QByteArray("RHYTHM6/8"));

    Gesture(9);
    rig.dialogs.QueueInput(QStringLiteral(""));
    L_DblClick(rig.ctx, 9);
    EXPECT_EQ(rig.doc.ScoreLines[9], test::ElementLine(10));
    EXPECT_TRUE(rig.dialogs.Unexpected().empty());
}

TEST_F(LabelsTest, OtherDoubleClicksCollapseTheSelection) {
    Gesture(11);
    // A double click on an ordinary element opens no prompt, returns false and collapses the
    // selection to the clicked line.
    EXPECT_FALSE(L_DblClick(rig.ctx, 11));
    EXPECT_EQ(Sel(), std::make_pair(11, 11));
    Gesture(5);
    Gesture(9, 1);
    rig.palette.CutPending = true;
    Gesture(14);
    // With a cut pending, the 5..9 selection survived the press on 14, and the double click
    // collapses it to its start 5, not to 14.
    L_DblClick(rig.ctx, 14);
    EXPECT_EQ(Sel(), std::make_pair(5, 5));
    EXPECT_TRUE(rig.dialogs.History().empty());
}

TEST_F(LabelsTest, HoverShowsHelpOnlyInHelpMode) {
    // Outside help mode the help text keeps the fake's sentinel.
    L_MouseMove(rig.ctx, tools, 5);
    EXPECT_EQ(tools.helpText, QStringLiteral("unchanged"));
    rig.palette.HelpMode = true;
    // Label 1 leaves the text unchanged even in help mode. Labels 2, 0 and 3 each set their own
    // text, and label 40, beyond the 24 lines, gets a fourth.
    L_MouseMove(rig.ctx, tools, 1);
    EXPECT_EQ(tools.helpText, QStringLiteral("unchanged"));
    L_MouseMove(rig.ctx, tools, 2);
    EXPECT_EQ(tools.helpText,
              QStringLiteral("با دوبل کليک تمپو ميتوانيد سرعت نواختن در ابتداي قطعه براي نت سياه را تغيير دهيد"));
    L_MouseMove(rig.ctx, tools, 0);
    EXPECT_EQ(tools.helpText, QStringLiteral("عمليات ويرايش بر روي اين علامت که به رنگ قرمز در آمده، قابل انجام است"));
    L_MouseMove(rig.ctx, tools, 3);
    EXPECT_EQ(tools.helpText,
              QStringLiteral("با دوبل کليک ميتوانيد ريتم را در سر کليد تغيير دهيد به طور مثال 3/4 و 4/4 و 3/8 و 7/16"));
    L_MouseMove(rig.ctx, tools, 40);
    EXPECT_EQ(tools.helpText,
              QStringLiteral("با کليک کردن بر روي اين علامت، به رنگ قرمز درآمده و مي توانيد آن را تغيير دهيد"));
}

}  // namespace
}  // namespace nuvelo
