/*
 * Tests the text, command and raw-text tool handlers against an edit rig with fake tool boxes. A
 * text line is an "L" plus a prefix and the box text: the text tool's option picks the prefix, the
 * command tool always uses "C", and the raw-text box is taken whole. A non-Enter key only previews
 * the line in the raw-text box, while Enter or an OK button writes it over the cursor line and
 * takes one undo snapshot. Line breaks in the typed text become spaces or are dropped, so no score
 * line ever holds one.
 */
#include <gtest/gtest.h>

#include "edit/text_tools.h"
#include "edit_test_scores.h"
#include "label_tool_fakes.h"

namespace nuvelo {
namespace {

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto lines = test::NumberedScore(12);
        lines[7] = "L-old";  // line 8
        rig.SetScore(lines);
        rig.PutCursor(8);
        rig.edit.CursorStep = 0;
    }
    bool NoLineBreaks() const {
        // Checks indices 0 through ScoreLineCount inclusive, so the last line is checked too.
        for (int i = 0; i <= rig.doc.ScoreLineCount; ++i) {
            if (rig.doc.ScoreLines[i].contains('\r') || rig.doc.ScoreLines[i].contains('\n')) {
                return false;
            }
        }
        return true;
    }

    test::EditRig rig;
    test::FakeToolBoxes tools{rig.window};
};

struct KeyCase {
    // Index of the text tool's prefix option: 0 "-", 1 "^", 2 "_", 3 "v", 4 "<", 5 ">".
    int option;
    const char* text;
    int key;
    const char* raw;
    bool committed;
};

class TextToolKeys : public ToolsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextToolKeys, BuildTheLineFromTheTextBeforeTheKey) {
    const KeyCase& k = GetParam();
    // Fixed tempo and elapsed time, so option 3's expansion of an uppercase "T=T" is the same on
    // each run.
    rig.playback.Tempo.ShownTempo = 72;
    rig.playback.Player.ElapsedSeconds = 5000;
    rig.window.optF6 = k.option;
    rig.window.textF6 = k.text;
    // Returns true only when the key commits; 13 is Enter, and 'C' only previews.
    EXPECT_EQ(TextF6_KeyDown(rig.ctx, tools, k.key), k.committed);
    EXPECT_EQ(rig.doc.ScoreLines[8], k.committed ? QByteArray(k.raw) : QByteArray("L-old"));
    if (!k.committed) {
        EXPECT_EQ(rig.window.rawText, QByteArray(k.raw));
    }
    // One undo snapshot per commit and none for a preview.
    EXPECT_EQ(rig.undo.snapshots.size(), k.committed ? 1u : 0u);
}

// Under option 3 only the uppercase "T=T" is expanded; "t=t" is kept as typed; option 5 turns
// "a\nb\r\n" into "a b", the inner break a space and the trailing one dropped.
INSTANTIATE_TEST_SUITE_P(Cases, TextToolKeys,
                         ::testing::Values(KeyCase{3, "T=T", 13, "LvT=480", true},
                                           KeyCase{0, "T=T", 13, "L-T=T", true},
                                           KeyCase{3, "t=t", 13, "Lvt=t", true},
                                           KeyCase{1, "ab", 'C', "L^ab", false},
                                           KeyCase{2, "x", 13, "L_x", true},
                                           KeyCase{4, "x", 13, "L<x", true},
                                           KeyCase{5, "a\nb\r\n", 13, "L>a b", true}));

// Like the text tool: a non-Enter key previews "LC" plus the box, and Enter commits with the
// trailing newline dropped.
TEST_F(ToolsTest, TheCommandBoxKeysBuildCommandLines) {
    rig.window.txtCom = "top=3";
    EXPECT_FALSE(TxtCom_KeyDown(rig.ctx, tools, '0'));
    EXPECT_EQ(rig.window.rawText, QByteArray("LCtop=3"));
    rig.window.txtCom = "top=30\n";
    EXPECT_TRUE(TxtCom_KeyDown(rig.ctx, tools, 13));
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("LCtop=30"));
}

TEST_F(ToolsTest, EnterInTheRawTextBoxCommitsItAsOneLine) {
    rig.window.rawText = "REP{";
    // A non-Enter key in the raw-text box commits nothing and takes no snapshot.
    EXPECT_FALSE(RCDTxt_KeyDown(rig.ctx, 'A'));
    EXPECT_EQ(rig.undo.snapshots.size(), 0u);
    rig.window.rawText = "L-a\nb\n";
    EXPECT_TRUE(RCDTxt_KeyDown(rig.ctx, 13));
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("L-a b"));
}

// The OK buttons commit even an empty box, giving just "L-" or "LC", and raise no dialog.
TEST_F(ToolsTest, TheOkButtons) {
    rig.window.optF6 = 0;
    rig.window.textF6 = "";
    CmdTextF6_Click(rig.ctx, tools);
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("L-"));

    rig.window.textF6 = "a\nb\n";
    CmdTextF6_Click(rig.ctx, tools);
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("L-a b"));

    rig.window.txtCom = "";
    CmdOkCom_Click(rig.ctx, tools);
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("LC"));
    EXPECT_TRUE(rig.dialogs.History().empty());
    EXPECT_TRUE(NoLineBreaks());
}

TEST_F(ToolsTest, RepeatedEntersLeaveNoLineBreakInTheScore) {
    rig.window.optF6 = 2;
    // Each variant is committed through the text tool and then the command tool, so the last write
    // is the command tool's "x\r", stored as "LCx".
    for (const char* typed : {"one\n", "one\ntwo\n", "\r\n", "x\r"}) {
        rig.window.textF6 = typed;
        TextF6_KeyDown(rig.ctx, tools, 13);
        rig.window.txtCom = typed;
        TxtCom_KeyDown(rig.ctx, tools, 13);
    }
    EXPECT_TRUE(NoLineBreaks());
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("LCx"));
}

TEST_F(ToolsTest, TheCommandListSetsTheKeyUnlessTheBoxHasIt) {
    rig.window.txtCom = "abc";
    // Item 10 replaces the box text "abc" with "FIN".
    ListLC_Click(rig.ctx, tools, 10);
    EXPECT_EQ(rig.window.txtCom, QByteArray("FIN"));
    rig.window.txtCom = "top=30";
    // Item 0 leaves "top=30" as it is, while item 7 sets "FON="; the raw-text box is not touched.
    ListLC_Click(rig.ctx, tools, 0);
    EXPECT_EQ(rig.window.txtCom, QByteArray("top=30"));
    ListLC_Click(rig.ctx, tools, 7);
    EXPECT_EQ(rig.window.txtCom, QByteArray("FON="));
    EXPECT_EQ(rig.window.rawText, QByteArray("L-old"));
}

// A FON command asks for a font with the current name as the prompt text, writes "Fon=" plus the
// chosen family, and passes the family to the document and the tool window's title font.
TEST_F(ToolsTest, TheFontCommandAsksForTheFont) {
    rig.window.txtCom = "FON=Arial";
    FontChoice tahoma;
    tahoma.family = QStringLiteral("Tahoma");
    rig.dialogs.QueueFont(tahoma);
    CmdOkCom_Click(rig.ctx, tools);
    ASSERT_EQ(rig.dialogs.History().size(), 1u);
    EXPECT_EQ(rig.dialogs.History()[0].text, QStringLiteral("Arial"));
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("LCFon=Tahoma"));
    EXPECT_EQ(rig.doc.TextFontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(tools.titleFont, QStringLiteral("Tahoma"));

    rig.PutCursor(8);
    rig.window.txtCom = "fon=";
    // A cancelled font dialog still commits "LCFon=" and clears the document's font name; the
    // lowercase "fon=" is handled the same way.
    rig.dialogs.QueueFont(std::nullopt);
    CmdOkCom_Click(rig.ctx, tools);
    EXPECT_EQ(rig.doc.ScoreLines[8], QByteArray("LCFon="));
    EXPECT_EQ(rig.doc.TextFontName, QString());
    EXPECT_TRUE(rig.dialogs.Unexpected().empty());
}

TEST_F(ToolsTest, AnOptionFocusesTheTextBoxInEditModeOnly) {
    // In edit mode an option click focuses the text box once and leaves the raw-text box alone.
    OptF6_Click(rig.ctx, tools, 3);
    EXPECT_EQ(tools.textF6Focus, 1);
    EXPECT_EQ(rig.window.rawText, QByteArray("L-old"));
    rig.edit.EditorMode = 0;
    // In view mode a further click adds no focus.
    OptF6_Click(rig.ctx, tools, 2);
    EXPECT_EQ(tools.textF6Focus, 1);
}

}  // namespace
}  // namespace nuvelo
