// The keys of edit mode with Shift, Alt or Ctrl alone, pressed through the
// key handler on the default new score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/line_positions.h"
#include "keys/key_dispatcher.h"
#include "support/key_fakes.h"

namespace nuvelo {
namespace {

// Drives the edit-mode key handler with one modifier held and checks what each press leaves
// behind: the pen line, the raw text box, the committed score lines, undo snapshots, palette
// relights and the host and transport flags. Each test builds its own rig (NewScore or TwoSystems,
// both built on test::KeyRig), sets a pen, cursor or selection, presses keys through Key(key,
// modifiers) and reads the fakes. The modifier constants are bit values passed as the second
// argument of Key. Shift cases cover durations, inserted lines, system-to-system moves, octave
// shifts of a selection, transport and play range; Alt and Ctrl cases cover hidden entries, exit,
// code toggles, fingerings, counters, key signatures and octave moves.
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;

// Key codes passed as the first argument of Key; letters and digits are passed as their character
// values instead, as with '1' or 'D' below.
constexpr int Grave = 192;
constexpr int Equals = 187;
constexpr int KeypadPlus = 107;
constexpr int KeypadMinus = 109;
// F1 to F8 run consecutively, so the Ctrl tests write F2 + 1 and F8 + 1 to F8 + 4 for further keys
// that have no constant here.
constexpr int F1 = 112;
constexpr int F2 = 113;
constexpr int F4 = 115;
constexpr int F5 = 116;
constexpr int F6 = 117;
constexpr int F7 = 118;
constexpr int F8 = 119;

// The default new score in edit mode, the cursor on the first eighth (line 6),
// the palette's overlays lit from the pen as the program lights them.
struct NewScore : test::KeyRig {
    NewScore() {
        overlaysFollowPen = true;
        SetScore(test::DefaultNewScore());
        PutCursor(6);
        LightOverlays(doc.PenLine());
    }
    // Line 6 a Mi of octave 3 (the eighth after the key 3 and Enter).
    void MiOnLine6() {
        // The committed line is written first and the cursor put again after it, so the pen and
        // the lit overlays pick up the new Mi rather than the old rest.
        doc.ScoreLines[6] = "33  8    ";
        PutCursor(6);
        LightOverlays(doc.PenLine());
    }
    // Label 0 is the pen's marker; its caption is compared as Latin-1 bytes so that glyphs given
    // as single bytes in the tables match.
    QByteArray Caption() const { return labels.L(0).Caption().toLatin1(); }
    // Columns 7 and 8 hold the two-character code, so "33  8  M " gives "M ".
    QByteArray CodeOfLine(int i) const { return doc.ScoreLines[i].mid(7, 2); }
    QByteArray PenCode() const { return doc.PenLine().mid(7, 2); }
    std::size_t Snapshots() const { return undo.snapshots.size(); }
    std::size_t Relights() const { return lights.relitWith.size(); }
};

// ---- Shift ----

TEST(EditShiftKeysTest, DurationsWriteColumnsThreeToFiveAndTheMarkerTakesTheGlyph) {
    // Each case names the three characters the key writes into columns 2 to 4 and the marker glyph
    // expected for a note pen and for a rest pen.
    struct Case {
        int key;
        const char* columns;
        const char* noteGlyph;
        const char* restGlyph;
    };
    const Case cases[] = {
        {Grave, " -1", ";", ";"},   {'1', "  1", "r", "\xAE"},   {'2', "  2", "x", "d"},
        {'3', "  3", "x.", "d ."},  {'4', "  4", "e", "a"},      {'5', "  6", "e.", "a ."},
        {'6', "  8", "q", "D"},     {'7', " 12", "q .", "D ."},  {'8', " 16", "h", "-"},
        {'9', " 24", "h .", "- ."}, {'0', " 32", "w", "--"},
    };
    for (const Case& c : cases) {
        // Both pens share the duration columns; the leading '0' of the second marks a rest, which
        // picks restGlyph in the caption check.
        for (const char* pen : {"33  8    ", "03  8    "}) {
            SCOPED_TRACE(testing::Message() << "key " << c.key << " on " << pen);
            NewScore rig;
            rig.SetPen(pen);
            rig.Key(c.key, Shift);
            // Only columns 2 to 4 change: for key '8' on "33  8    " this is "33" + " 16" + "
            // ", giving "33 16    ".
            const QByteArray expected = QByteArray(pen).left(2) + c.columns + QByteArray(pen).mid(5);
            EXPECT_EQ(rig.doc.PenLine(), expected);
            EXPECT_EQ(rig.window.rawText, expected);
            EXPECT_EQ(rig.Caption(), QByteArray(pen[0] == '0' ? c.restGlyph : c.noteGlyph));
            // Nothing committed or sounded; the palette relit.
            EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("03  8    "));
            EXPECT_EQ(rig.Snapshots(), 0u);
            EXPECT_TRUE(rig.pen.calls.empty());
            EXPECT_EQ(rig.Relights(), 1u);
        }
    }
}

TEST(EditShiftKeysTest, ADurationOnAShortPenPadsItFirst) {
    struct Case {
        const char* pen;
        int key;
        const char* expected;
    };
    // A pen shorter than five characters is padded with spaces up to the duration columns before
    // they are written, and nothing is added past column 4: "" with '9' becomes "   24".
    const Case cases[] = {
        {"33", '6', "33  8"},
        {"33  ", '7', "33 12"},
        {"", '9', "   24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pen);
        NewScore rig;
        rig.SetPen(c.pen);
        rig.Key(c.key, Shift);
        EXPECT_EQ(rig.doc.PenLine(), QByteArray(c.expected));
    }
}

TEST(EditShiftKeysTest, AnyOtherShiftKeyOnARestPenShowsItsRestGlyph) {
    NewScore rig;
    // The caption starts as a note glyph so the check shows the key rewrote it; "D" is the rest
    // glyph the duration table pairs with the default pen's duration 8.
    rig.labels.L(0).SetCaption(QStringLiteral("q"));
    rig.Key(F1, Shift);
    EXPECT_EQ(rig.Caption(), QByteArray("D"));
    EXPECT_EQ(rig.Relights(), 0u);
}

TEST(EditShiftKeysTest, KeyChangeLettersInsertALineForThePensStep) {
    for (const char letter : {'D', 'B', 'S', 'K', 'N'}) {
        SCOPED_TRACE(letter);
        NewScore rig;
        // The pen is an uncommitted Mi whose step digit '3' becomes part of the inserted keyword
        // line.
        rig.SetPen("33  8D   ");
        rig.Key(letter, Shift);
        // For the pen "33  8D   " and 'K' the new line is "ALL3K"; it is inserted before the
        // cursor line, so the count grows from 9 to 10 and the cursor, still 6, now stands on it.
        EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("ALL3") + letter);
        // The line pushed down is the committed rest, not the pen, so the pen's unsaved text is
        // dropped by the insert.
        EXPECT_EQ(rig.doc.ScoreLines[7], QByteArray("03  8    "));
        EXPECT_EQ(rig.doc.ScoreLineCount, 10);
        EXPECT_EQ(rig.edit.CursorIndex, 6);
        EXPECT_EQ(rig.doc.PenLine(), QByteArray("ALL3") + letter);
        EXPECT_EQ(rig.Snapshots(), 1u);
    }
}

TEST(EditShiftKeysTest, KeyChangeLettersInsertNothingOffTheStepsOneToSeven) {
    // A rest, a text line, and steps 8 and 9, whose lines would read as the
    // octave keywords "ALL8..".
    for (const char* pen : {"03  8    ", "L^Ms=1", "83  8    ", "93  8    "}) {
        SCOPED_TRACE(pen);
        NewScore rig;
        rig.SetPen(pen);
        rig.Key('D', Shift);
        rig.Key('N', Shift);
        // No line is inserted and no snapshot taken, and the pen keeps its text for all four pens.
        EXPECT_EQ(rig.doc.ScoreLineCount, 9);
        EXPECT_EQ(rig.Snapshots(), 0u);
        EXPECT_EQ(rig.doc.PenLine(), QByteArray(pen));
    }
}

TEST(EditShiftKeysTest, AKeyChangeRefusedOnAFullScoreLeavesThePenOnTheCursorLine) {
    NewScore rig;
    std::vector<QByteArray> full = test::DefaultNewScore();
    // Fills the score to ScoreLineCapacity so the next insert has no room.
    full.resize(ScoreLineCapacity, "03  8    ");
    rig.SetScore(full);
    rig.PutCursor(6);
    // The queued Ok answers the message box the refused insert opens.
    rig.dialogs.QueueMessage(MsgResult::Ok);
    rig.SetPen("33  8D   ");
    rig.Key('D', Shift);
    EXPECT_EQ(rig.dialogs.MessageTexts(), std::vector<QString>{QStringLiteral("Memory full!")});
    EXPECT_EQ(rig.doc.ScoreLineCount, ScoreLineCapacity);
    EXPECT_EQ(rig.Snapshots(), 0u);
    // On refusal the pen and the text box fall back to the committed cursor line, so the
    // key-change pen is gone.
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("03  8    "));
    EXPECT_EQ(rig.window.rawText, QByteArray("03  8    "));
    // Enter now stores the line as it was.
    rig.Key(keycode::Enter);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("03  8    "));
}

TEST(EditShiftKeysTest, FunctionKeysInsertReadyMadeLinesBeforeTheCursorElement) {
    struct Case {
        int key;
        QByteArray line;
    };
    const Case cases[] = {
        {F2, "L^Ms=1"},
        {F4, "LC         "},
        {F5, "L>         "},
        {F6, "Lvt__     "},
        {F7, "03 -1      "},
    };
    // Unlike the key-change letters, these keys move the cursor on to 7, so it stays on the
    // element it stood on before the insert.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        NewScore rig;
        rig.Key(c.key, Shift);
        EXPECT_EQ(rig.doc.ScoreLines[6], c.line);
        EXPECT_EQ(rig.doc.ScoreLines[7], QByteArray("03  8    "));
        EXPECT_EQ(rig.doc.ScoreLineCount, 10);
        EXPECT_EQ(rig.edit.CursorIndex, 7);
        EXPECT_EQ(rig.Snapshots(), 1u);
    }
}

TEST(EditShiftKeysTest, TheMeasureTextTakesTheFirstMeasureOfThePlayRange) {
    NewScore rig;
    // Start and end of the play range both sit on measure 12; the last member set is the value the
    // inserted text uses.
    rig.chrome.VScrollStartMess = {1, 12, 12};
    rig.chrome.VScrollEndMess = {1, 12, 12};
    rig.Key(F2, Shift);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("L^Ms=12"));
}

TEST(EditShiftKeysTest, TheWavePositionMarkCountsEighthsAtTheShownTempo) {
    struct Case {
        int recorderMs;
        double tempo;
        const char* line;
    };
    // With no recorder position the mark scales with the tempo, 8 at 60 and 9 at 70; a recorder
    // position of 2000 at tempo 60 gives 160.
    const Case cases[] = {
        {0, 60, "LvT=8"},
        {0, 70, "LvT=9"},
        {2000, 60, "LvT=160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NewScore rig;
        rig.playback.Player.ElapsedSeconds = 100;
        rig.playback.Tempo.ShownTempo = c.tempo;
        rig.commands.wavePosition = c.recorderMs;
        rig.Key(F8, Shift);
        EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray(c.line));
        EXPECT_EQ(rig.edit.CursorIndex, 7);
    }
}

// Lines 4..15 notes: 4..9 on a system at y 26, 10..15 on the next at y 40, at
// x 5, 10, .. 30 on each; so 6 and 12 stand one above the other.
struct TwoSystems : test::KeyRig {
    TwoSystems() {
        std::vector<QByteArray> lines = test::DefaultNewScore();
        lines.resize(15, "13  8    ");
        SetScore(lines);
        for (int i = 4; i <= 15; ++i) {
            SetLineXOf(drawing, i, i <= 9 ? 5.0 * (i - 3) : 5.0 * (i - 9));
            SetLineYOf(drawing, i, i <= 9 ? 26.0f : 40.0f);
        }
        // The spacing equals the gap between the two system heights, 40 - 26.
        drawing.SystemSpacing = 14;
        drawing.ViewScale = 0.6;
    }
};

TEST(EditModifierKeysTest, UpAndDownWithShiftOrCtrlFindTheSamePlaceOneSystemAway) {
    struct Case {
        int from;
        int key;
        int to;
    };
    const Case cases[] = {
        {12, keycode::Up, 6},
        {6, keycode::Down, 12},
        // Never onto the last line, nor past line 4.
        {14, keycode::Down, 14},
        {15, keycode::Down, 15},
        {9, keycode::Down, 14},
        {6, keycode::Up, 4},
        {4, keycode::Up, 4},
    };
    // Shift and Ctrl must behave alike here, so every case runs under both, each press relighting
    // once.
    for (const int modifier : {Shift, Ctrl}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "modifier " << modifier << " from " << c.from << " key " << c.key);
            TwoSystems rig;
            rig.PutCursor(c.from);
            rig.Key(c.key, modifier);
            EXPECT_EQ(rig.edit.CursorIndex, c.to);
            EXPECT_EQ(rig.doc.PenLine(), rig.doc.ScoreLines[c.to]);
            EXPECT_EQ(rig.lights.relitWith.size(), 1u);
        }
    }
}

TEST(EditModifierKeysTest, HomeAndEndWithShiftOrCtrlGoToTheTempoLineAndTheLastDrawnLine) {
    for (const int modifier : {Shift, Ctrl}) {
        SCOPED_TRACE(modifier);
        NewScore rig;
        SetLineXOf(rig.drawing, 8, 0);
        SetLineXOf(rig.drawing, 9, -1);
        rig.Key(keycode::End, modifier);
        EXPECT_EQ(rig.edit.CursorIndex, 7);
        rig.Key(keycode::Home, modifier);
        EXPECT_EQ(rig.edit.CursorIndex, 2);
        EXPECT_EQ(rig.doc.PenLine(), QByteArray("TEMPO60"));
    }
}

TEST(EditModifierKeysTest, ShiftTRaisesAndCtrlTLowersTheSelectionFromLineFiveOn) {
    struct Case {
        int modifier;
        std::vector<QByteArray> before;
        std::vector<QByteArray> after;
    };
    const Case cases[] = {
        {Shift,
         {"03 -1", "23  8    ", "11  8    ", "55  8    ", "42  8    ", "L^Ms=1", "ALL3D", "04  4    "},
         {"03 -1", "24  8    ", "11  8    ", "55  8    ", "43  8    ", "L^Ms=1", "ALL3D", "05  4    "}},
        {Ctrl,
         {"03 -1", "23  8    ", "11  8    ", "56  8    ", "42  8    ", "L^Ms=1", "ALL3D", "04  4    "},
         {"03 -1", "22  8    ", "11  8    ", "55  8    ", "41  8    ", "L^Ms=1", "ALL3D", "03  4    "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifier);
        test::KeyRig rig;
        std::vector<QByteArray> lines = test::DefaultNewScore();
        lines.resize(3);
        // The score keeps its first three default lines and appends the case's eight lines, making
        // eleven in all.
        lines.insert(lines.end(), c.before.begin(), c.before.end());
        rig.SetScore(lines);
        // The cursor stands on "23  8    " or its Ctrl counterpart, so the pen checks below see a
        // shifted line.
        rig.PutCursor(5);
        // Everything selected, as Ctrl+A leaves it.
        rig.edit.SelFirst = 4;
        rig.edit.SelLast = rig.doc.ScoreLineCount;
        rig.Key('T', c.modifier);
        EXPECT_EQ(rig.Lines(4, 11), c.after);
        EXPECT_EQ(rig.edit.SelFirst, 4);
        EXPECT_EQ(rig.edit.SelLast, 11);
        // The cursor line was shifted: the pen (and with it Enter) keeps the shift.
        EXPECT_EQ(rig.doc.PenLine(), c.after[1]);
        EXPECT_EQ(rig.window.rawText, c.after[1]);
        EXPECT_TRUE(rig.undo.snapshots.empty());
        // The shift neither renders, relights nor records an undo snapshot.
        EXPECT_EQ(rig.renderer.renders, 0);
        EXPECT_TRUE(rig.lights.relitWith.empty());
    }
}

TEST(EditModifierKeysTest, OctaveShiftsWithoutASelectionChangeNothing) {
    for (const int modifier : {Shift, Ctrl}) {
        NewScore rig;
        rig.doc.ScoreLines[7] = "35  8    ";
        const auto before = rig.Lines(1, 9);
        rig.Key('T', modifier);
        EXPECT_EQ(rig.Lines(1, 9), before);
        EXPECT_EQ(rig.edit.SelFirst, 0);
    }
}

TEST(EditModifierKeysTest, ShiftTLeavesAnUnshiftedCursorLinesPenAlone) {
    NewScore rig;
    rig.SetPen("53  8    ");  // an uncommitted step on line 6
    rig.edit.SelFirst = 7;
    rig.edit.SelLast = 9;
    rig.Key('T', Shift);
    EXPECT_EQ(rig.Lines(7, 9), (std::vector<QByteArray>(3, "04  8    ")));
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("53  8    "));
}

TEST(EditShiftKeysTest, SpaceStopsThePlayback) {
    NewScore rig;
    rig.playback.Transport.IsPlaying = true;
    rig.playback.Transport.IsPaused = true;
    rig.host.PauseLabelVisible = true;
    // Starting from a paused play proves Stop clears the pause flag and pause label as well as
    // playing.
    rig.Key(keycode::Space, Shift);
    EXPECT_TRUE(rig.playback.Transport.StopRequested);
    EXPECT_FALSE(rig.playback.Transport.IsPlaying);
    EXPECT_FALSE(rig.playback.Transport.IsPaused);
    EXPECT_FALSE(rig.host.PauseLabelVisible);
    EXPECT_TRUE(rig.host.PlayEnabled);
    EXPECT_FALSE(rig.host.PauseEnabled);
    EXPECT_FALSE(rig.host.StopEnabled);
    EXPECT_TRUE(rig.host.PlayCmd.Enabled);
    EXPECT_FALSE(rig.host.StopCmd.Enabled);
    // One pump of the command fake follows the stop.
    EXPECT_EQ(rig.commands.pumps, 1);
    EXPECT_EQ(rig.Relights(), 1u);
}

TEST(EditShiftKeysTest, KeypadPlusAndMinusWidenThePlayRangeByOneMeasure) {
    struct Case {
        int key;
        int start;
        int end;
        int newStart;
        int newEnd;
    };
    // Plus moves the end on by one measure and Minus the start back by one; at the range limits 1
    // and 8 neither changes.
    const Case cases[] = {
        {KeypadPlus, 3, 5, 3, 6},
        {KeypadMinus, 3, 5, 2, 5},
        {KeypadPlus, 1, 8, 1, 8},
        {KeypadMinus, 1, 8, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.start << ".." << c.end);
        NewScore rig;
        rig.chrome.VScrollStartMess = {1, 8, c.start};
        rig.chrome.VScrollEndMess = {1, 8, c.end};
        rig.Key(c.key, Shift);
        EXPECT_EQ(rig.chrome.VScrollStartMess.Value, c.newStart);
        EXPECT_EQ(rig.chrome.VScrollEndMess.Value, c.newEnd);
    }
}

TEST(EditShiftKeysTest, ShiftRIsHandledAndShiftF1DoesNothing) {
    NewScore rig;
    // Shift R relights the palette once; the following Shift F1 on the default rest adds no
    // relight and inserts no line.
    rig.Key('R', Shift);
    EXPECT_EQ(rig.Relights(), 1u);
    rig.Key(F1, Shift);
    EXPECT_EQ(rig.Relights(), 1u);
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
}

// ---- Alt ----

TEST(EditAltKeysTest, MAndNShowAndHideTheHiddenEntries) {
    NewScore rig;
    rig.Key('N', Alt);
    EXPECT_TRUE(rig.commands.micInShown);
    // N toggles the mic-in entry each press; M then shows the MIDI-in entry and hides the mic one.
    rig.Key('N', Alt);
    EXPECT_FALSE(rig.commands.micInShown);
    rig.Key('M', Alt);
    EXPECT_TRUE(rig.commands.midiInShown);
    EXPECT_FALSE(rig.commands.micInShown);
    EXPECT_EQ(rig.Relights(), 0u);
    // Every Alt press asks for the focus again, three in all, without a relight.
    EXPECT_EQ(rig.window.focusRequests, 3);
}

TEST(EditAltKeysTest, F4RunsTheExitCommandAndGoesOnWhenTheUserStays) {
    NewScore rig;
    rig.SetPen("53  8    ");
    // The stale box text shows that, once the exit command returns with the user staying, the box
    // is rewritten from the pen.
    rig.window.rawText = "stale";
    rig.Key(F4, Alt);
    EXPECT_EQ(rig.commands.exits, 1);
    EXPECT_EQ(rig.window.rawText, QByteArray("53  8    "));
    EXPECT_EQ(rig.window.focusRequests, 1);
    EXPECT_EQ(rig.Relights(), 0u);
}

// ---- Ctrl ----

TEST(EditCtrlKeysTest, CodeTogglesSetTheirCodeAndClearItWithoutCommitting) {
    struct Case {
        int key;
        const char* code;
    };
    // Each key writes its two characters into columns 7 and 8; a second press of the same key
    // clears them.
    const Case cases[] = {
        {Equals, "+ "}, {Grave, "TI"}, {'0', "0 "},  {'5', "5 "},  {'6', "L3"},    {'7', "L5"},
        {'8', "L7"},    {'9', "L9"},   {F2, "M "},   {F2 + 1, "8U"}, {F4, "8D"},   {F5, "TR"},
        {F6, "TB"},     {F8, "T "},    {F8 + 1, "D "}, {F8 + 2, "O "}, {F8 + 3, ". "}, {F8 + 4, "AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        NewScore rig;
        rig.MiOnLine6();
        rig.Key(c.key, Ctrl);
        // On the Mi "33  8    " Equals gives "33  8  + ".
        EXPECT_EQ(rig.doc.PenLine(), QByteArray("33  8  ") + c.code);
        EXPECT_EQ(rig.window.rawText, rig.doc.PenLine());
        rig.Key(c.key, Ctrl);
        EXPECT_EQ(rig.doc.PenLine(), QByteArray("33  8    "));
        // Toggles touch only the pen: the committed line, the snapshot count and Enter's earlier
        // state are untouched, while each press relights once.
        EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("33  8    "));
        EXPECT_EQ(rig.Snapshots(), 0u);
        EXPECT_EQ(rig.Relights(), 2u);
    }
}

TEST(EditCtrlKeysTest, AToggledCodeIsStoredByEnter) {
    NewScore rig;
    rig.MiOnLine6();
    rig.Key(F2, Ctrl);
    rig.Key(keycode::Enter);
    // Enter stores the pen, code included, and records one snapshot.
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("33  8  M "));
    EXPECT_EQ(rig.Snapshots(), 1u);
}

TEST(EditCtrlKeysTest, CodeKeysPadAShortPenToNineCharacters) {
    NewScore rig;
    // A pen of six characters is padded to nine before the code goes in: "33  8 " with Equals
    // gives "33  8  + ".
    rig.SetPen("33  8 ");
    rig.Key(Equals, Ctrl);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("33  8  + "));

    rig.SetPen("03  8");
    rig.Key(F2, Ctrl);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("03  8  M "));

    // A keyword line has no code columns: it keeps its length and text.
    rig.SetPen("REP{    ");
    rig.Key(F2, Ctrl);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("REP{    "));
}

TEST(EditCtrlKeysTest, FingeringKeysCycleThroughTheirThreeFormsCommittingEachPress) {
    NewScore rig;
    rig.MiOnLine6();
    const std::vector<std::pair<int, const char*>> presses = {
        {'1', "1 "}, {'1', "1Z"}, {'1', "1B"}, {'1', "  "}, {'1', "1 "}, {'2', "2 "}, {'4', "4 "}, {'4', "4Z"},
        {'3', "3 "},
    };
    std::size_t snapshots = 0;
    for (const auto& [key, code] : presses) {
        SCOPED_TRACE(code);
        rig.Key(key, Ctrl);
        EXPECT_EQ(rig.CodeOfLine(6), QByteArray(code));
        EXPECT_EQ(rig.PenCode(), QByteArray(code));
        // Unlike the code toggles, every fingering press commits the line, adding one snapshot
        // each.
        EXPECT_EQ(rig.Snapshots(), ++snapshots);
        EXPECT_EQ(rig.edit.CursorIndex, 6);
    }
}

TEST(EditCtrlKeysTest, AFingeringInAnUnknownFormIsCommittedUnchanged) {
    NewScore rig;
    rig.doc.ScoreLines[6] = "33  8  1X";
    rig.PutCursor(6);
    rig.LightOverlays(rig.doc.PenLine());
    rig.Key('1', Ctrl);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("33  8  1X"));
    // "1X" matches no known form; the press still commits and snapshots, leaving the text as it
    // was.
    EXPECT_EQ(rig.Snapshots(), 1u);
}

TEST(EditCtrlKeysTest, CountersRunThroughOneToKAndThenClear) {
    for (const auto& [key, letter] : std::vector<std::pair<int, char>>{{F7, 'T'}, {F1, 'M'}}) {
        SCOPED_TRACE(letter);
        NewScore rig;
        rig.MiOnLine6();
        // Twenty counts, 1 to 9 then A to K; the 21st press clears the code and the 22nd starts
        // again at 1, one snapshot per press.
        const QByteArray counts = "123456789ABCDEFGHIJK";
        for (const char count : counts) {
            rig.Key(key, Ctrl);
            EXPECT_EQ(rig.CodeOfLine(6), QByteArray(1, count) + letter);
        }
        rig.Key(key, Ctrl);
        EXPECT_EQ(rig.CodeOfLine(6), QByteArray("  "));
        rig.Key(key, Ctrl);
        EXPECT_EQ(rig.CodeOfLine(6), QByteArray("1") + letter);
        EXPECT_EQ(rig.Snapshots(), 22u);
        EXPECT_EQ(rig.edit.CursorIndex, 6);
    }
}

TEST(EditCtrlKeysTest, ACounterOfTheOtherLetterStartsAfresh) {
    NewScore rig;
    rig.MiOnLine6();
    rig.Key(F7, Ctrl);
    rig.Key(F1, Ctrl);
    // "1T" followed by the F1 counter gives "1M", not "2M": only a count of the same letter is
    // carried on.
    EXPECT_EQ(rig.CodeOfLine(6), QByteArray("1M"));
}

TEST(EditCtrlKeysTest, KeySignatureLettersWriteThePensStepAndCommit) {
    NewScore rig;
    rig.MiOnLine6();
    rig.Key('D', Ctrl);
    EXPECT_EQ(rig.doc.ScoreLines[1], QByteArray("  D    G  "));
    EXPECT_EQ(rig.Snapshots(), 1u);
    EXPECT_EQ(rig.edit.CursorIndex, 6);
    for (const char letter : {'B', 'S', 'K'}) {
        rig.Key(letter, Ctrl);
        EXPECT_EQ(rig.doc.ScoreLines[1], QByteArray("  ") + letter + "    G  ");
    }
    rig.Key('N', Ctrl);
    // N blanks the step's column again, and the five presses made five snapshots.
    EXPECT_EQ(rig.doc.ScoreLines[1], QByteArray("       G  "));
    EXPECT_EQ(rig.Snapshots(), 5u);
}

TEST(EditCtrlKeysTest, KeySignatureLettersStoreTheRawTextBoxNotThePen) {
    NewScore rig;
    rig.MiOnLine6();
    rig.window.rawText = "53  8    ";
    // The pen is set apart from the box so the two differ when the key is pressed.
    rig.doc.PenLine() = "33  8    ";
    // The frame copies the pen into the box only after the key: the box as
    // typed into is what the commit stores.
    rig.Key('D', Ctrl);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("53  8    "));
}

TEST(EditCtrlKeysTest, KeySignatureLettersLeaveRestsAndTheClefAlone) {
    for (const char* pen : {"03  8    ", "83  8    ", "93  8    ", "L^Ms=1"}) {
        SCOPED_TRACE(pen);
        NewScore rig;
        rig.SetPen(pen);
        rig.Key('D', Ctrl);
        rig.Key('N', Ctrl);
        EXPECT_EQ(rig.doc.ScoreLines[1], QByteArray("       G  "));
        EXPECT_EQ(rig.Snapshots(), 0u);
        EXPECT_EQ(rig.Relights(), 2u);
    }
}

TEST(EditCtrlKeysTest, PageUpAndDownMoveThePensOctaveAndItsMarker) {
    NewScore rig;
    rig.MiOnLine6();
    const double s = TwipsPerUnit(rig.drawing);
    const float y = LineYOf(rig.drawing, 0);
    const double top = rig.labels.L(0).Top();
    // Each press raises the octave digit by one up to 6; the fourth press finds 6 and changes
    // nothing.
    for (const char* expected : {"34  8    ", "35  8    ", "36  8    ", "36  8    "}) {
        rig.Key(keycode::PageUp, Ctrl);
        EXPECT_EQ(rig.doc.PenLine(), QByteArray(expected));
    }
    // Three moves of 3.5 units each lift the marker 10.5 units, and its label by the same amount
    // in twips.
    EXPECT_FLOAT_EQ(LineYOf(rig.drawing, 0), y - 10.5f);
    EXPECT_DOUBLE_EQ(rig.labels.L(0).Top(), top - 10.5 * s);
    for (int i = 0; i < 6; ++i) {
        rig.Key(keycode::PageDown, Ctrl);
    }
    // From octave 6, six presses reach 1 after five moves and stay there, so the marker ends 5 *
    // 3.5 - 10.5 = 7 units below where it started.
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("31  8    "));
    EXPECT_FLOAT_EQ(LineYOf(rig.drawing, 0), y + 7.0f);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("33  8    "));
    EXPECT_EQ(rig.Snapshots(), 0u);
}

TEST(EditCtrlKeysTest, PageUpLeavesARestWhereItIs) {
    NewScore rig;
    const float y = LineYOf(rig.drawing, 0);
    rig.Key(keycode::PageUp, Ctrl);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("03  8    "));
    // A rest has no octave to move, so both the pen and the marker's height stay put.
    EXPECT_FLOAT_EQ(LineYOf(rig.drawing, 0), y);
}

TEST(EditCtrlKeysTest, SpaceStopsRTogglesTheRawLineAndELeavesEditMode) {
    NewScore rig;
    rig.playback.Transport.IsPlaying = true;
    rig.Key(keycode::Space, Ctrl);
    EXPECT_TRUE(rig.playback.Transport.StopRequested);
    EXPECT_FALSE(rig.playback.Transport.IsPlaying);
    EXPECT_TRUE(rig.host.PlayEnabled);
    EXPECT_EQ(rig.commands.pumps, 1);

    rig.Key('R', Ctrl);
    EXPECT_TRUE(rig.palette.ShowRawLine);
    rig.Key('R', Ctrl);
    EXPECT_FALSE(rig.palette.ShowRawLine);
    // Space relit once and each R press once, three in all.
    EXPECT_EQ(rig.Relights(), 3u);

    rig.Key('E', Ctrl);
    // E leaves edit mode by setting EditorMode to 0, with no further relight.
    EXPECT_EQ(rig.edit.EditorMode, 0);
    EXPECT_EQ(rig.Relights(), 3u);
}

TEST(EditCtrlKeysTest, OnTheTempoLineOnlyTheCursorKeysAndRAndTAct) {
    NewScore rig;
    rig.MiOnLine6();
    rig.Key(keycode::Home, Ctrl);
    EXPECT_EQ(rig.edit.CursorIndex, 2);
    rig.Key('D', Ctrl);
    rig.Key('1', Ctrl);
    rig.Key(F7, Ctrl);
    // On the tempo line the key-signature letter, the fingering digit and the counter key change
    // nothing and commit nothing.
    EXPECT_EQ(rig.doc.ScoreLines[1], QByteArray("       G  "));
    EXPECT_EQ(rig.Snapshots(), 0u);
    rig.Key('R', Ctrl);
    EXPECT_TRUE(rig.palette.ShowRawLine);
    rig.Key(keycode::End, Ctrl);
    // End from the tempo line reaches 9, the last line, since none of the default score's lines
    // are marked undrawn here.
    EXPECT_EQ(rig.edit.CursorIndex, 9);
}

TEST(EditCtrlKeysTest, OtherCtrlKeysDoNothing) {
    NewScore rig;
    const auto before = rig.Lines(0, 9);
    for (const int key : {int('O'), int('Q'), int('M'), int(keycode::Left), int(keycode::Right), int('H')}) {
        rig.Key(key, Ctrl);
    }
    // None of these six keys changes the score or the cursor or relights the palette.
    EXPECT_EQ(rig.Lines(0, 9), before);
    EXPECT_EQ(rig.edit.CursorIndex, 6);
    EXPECT_EQ(rig.Relights(), 0u);
}

}  // namespace
}  // namespace nuvelo
