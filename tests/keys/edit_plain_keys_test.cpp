// The edit-mode keys without a modifier (and with every combination of
// modifiers): the pen line, the cursor, the commits, the transport, the
// selection marks and the tools, all through the one key handler.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "edit/line_positions.h"
#include "keys/key_dispatcher.h"
#include "playback/transport.h"
#include "support/key_fakes.h"

namespace nuvelo {
namespace {

using test::KeyRig;

// Modifier state as Key's second argument; the other constants are key codes as the handler
// receives them, and letter keys use their uppercase character codes.
constexpr int Ctrl = 2;
constexpr int Grave = 192;
constexpr int Up = 38;
constexpr int Down = 40;
constexpr int PgUp = 33;
constexpr int PgDn = 34;
constexpr int Left = 37;
constexpr int Right = 39;
constexpr int Home = 36;
constexpr int End = 35;
constexpr int Enter = 13;
constexpr int Delete = 46;
constexpr int Backspace = 8;
constexpr int Space = 32;
constexpr int Esc = 27;
constexpr int F2 = 113;
constexpr int F6 = 117;
constexpr int KeypadPlus = 107;
constexpr int KeypadMinus = 109;

// The default new score in edit mode with the cursor on line c (line 6, an
// eighth rest, unless told), the overlays lit from the pen as a cursor move
// leaves them, and the transport stopped.
struct PlainRig : KeyRig {
    // The score is loaded before the cursor is placed, and overlaysFollowPen is set before Put, so
    // the first lighting already follows the pen that PutCursor loads.
    explicit PlainRig(int c = 6, std::vector<QByteArray> lines = test::DefaultNewScore()) {
        SetScore(lines);
        overlaysFollowPen = true;
        SetTransportStoppedState(host);
        Put(c);
    }
    // Put repeats a cursor move's steps in order: PutCursor loads the cursor line into the pen,
    // the palette switches to element properties, and only then are the overlays lit from that
    // fresh pen.
    void Put(int c) {
        PutCursor(c);
        ctx.PaletteLights.ShowElementProperties();
        LightOverlays(doc.PenLine());
    }
    // Each code goes through Key with no modifier, so a sequence acts as separate presses, each
    // with its own follow-up.
    void Keys(const std::vector<int>& codes) {
        for (const int code : codes) {
            Key(code);
        }
    }
    QByteArray Pen() const { return doc.PenLine(); }
    QString Caption() { return labels.L(0).Caption(); }
    double PenY() const { return LineYOf(drawing, 0); }
    // The pen label's top is in twips; dividing by TwipsPerUnit puts it in the staff units of
    // LineY, so the two can be compared.
    double MarkerUnits() { return labels.L(0).Top() / TwipsPerUnit(drawing); }
};

// Line 6 after 3, Enter, Left: a Mi of octave 3, stored with one snapshot.
struct StoredNoteRig : PlainRig {
    StoredNoteRig() {
        Keys({'3', Enter, Left});
    }
};

// ---- The pen line ----

struct PenCase {
    const char* name;
    std::vector<int> keys;
    const char* pen;
    const char* caption;  // null: not checked
    // LineY(0) against the cursor line's, and the marker's top against where
    // it stood, in staff units (up negative); nullopt: not checked.
    std::optional<double> penY;
    std::optional<double> markerMove;
};

// Google Test prints a parameter with this overload, so a failing row is shown by its name rather
// than field by field.
void PrintTo(const PenCase& c, std::ostream* os) { *os << c.name; }

class PenKeys : public testing::TestWithParam<PenCase> {};

TEST_P(PenKeys, ShapeThePenAndLeaveTheScoreAlone) {
    const PenCase& t = GetParam();
    PlainRig rig;
    // Both references are taken before any key, so penY and markerMove are offsets from the
    // starting state, not absolute positions.
    const double startMarker = rig.MarkerUnits();
    const double cursorY = LineYOf(rig.drawing, 6);
    rig.Keys(t.keys);
    EXPECT_EQ(rig.Pen(), QByteArray(t.pen));
    EXPECT_EQ(rig.window.rawText, QByteArray(t.pen));
    if (t.caption != nullptr) {
        EXPECT_EQ(rig.Caption(), QString::fromLatin1(t.caption));
    }
    if (t.penY) {
        // Each octave above 3 lifts the pen a further 3.5 units: "14" gives −4 − 0.5 − 3.5 = −8,
        // "72" gives −4 − 3.5 + 3.5 = −4, "16" gives −4 − 0.5 − 3×3.5 = −15, and "11" gives −4 −
        // 0.5 + 2×3.5 = 2.5, as the table expects.
        EXPECT_DOUBLE_EQ(rig.PenY() - cursorY, *t.penY);
    }
    if (t.markerMove) {
        // Only the two rows whose keys change nothing check the marker, and they expect no move at
        // all.
        EXPECT_NEAR(rig.MarkerUnits() - startMarker, *t.markerMove, 1e-9);
    }
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("03  8    "));
    EXPECT_EQ(rig.undo.UndoPos(), 0);
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
}

// A rest takes a step at the octave-3 place: LineY(0) = LineY(c) − 4 − d/2;
// the marker's top follows LineY(0) there, so it is checked only for the
// relative moves of the later keys.
INSTANTIATE_TEST_SUITE_P(
    Table, PenKeys,
    testing::Values(
        PenCase{"StepOnRest", {'3'}, "33  8    ", "q", -5.5, std::nullopt},
        PenCase{"StepOnNote", {'3', '5'}, "53  8    ", "q", -6.5, std::nullopt},
        PenCase{"Sharp", {'3', 'D'}, "33  8D   ", "#q", std::nullopt, std::nullopt},
        PenCase{"SharpTwice", {'3', 'D', 'D'}, "33  8    ", "q", std::nullopt, std::nullopt},
        PenCase{"SharpThenKoron", {'3', 'D', 'K'}, "33  8K   ", "!q", std::nullopt, std::nullopt},
        PenCase{"SharpThenSori", {'3', 'D', 'S'}, "33  8S   ", "<q", std::nullopt, std::nullopt},
        PenCase{"AccidentalOnRest", {'D', 'N'}, "03  8    ", nullptr, std::nullopt, std::nullopt},
        PenCase{"SiUpToDo", {'7', Up}, "14  8    ", nullptr, -8.0, std::nullopt},
        PenCase{"DoDownToSi", {'1', Down}, "72  8    ", nullptr, -4.0, std::nullopt},
        PenCase{"DownTwice", {'1', Down, Down}, "62  8    ", nullptr, -3.5, std::nullopt},
        PenCase{"OctaveUpStopsAtSix", {'1', PgUp, PgUp, PgUp, PgUp}, "16  8    ", nullptr, -15.0, std::nullopt},
        PenCase{"OctaveDownStopsAtOne", {'1', PgDn, PgDn, PgDn}, "11  8    ", nullptr, 2.5, std::nullopt},
        PenCase{"RestKeepsMarker", {'3', Grave}, "03  8    ", "D", -5.5, std::nullopt},
        PenCase{"LeftPlectrum", {'3', 'V'}, "33  8  7 ", nullptr, std::nullopt, std::nullopt},
        PenCase{"LeftPlectrumTwice", {'3', 'V', 'V'}, "33  8    ", nullptr, std::nullopt, std::nullopt},
        PenCase{"RightPlectrum", {'3', 'C'}, "33  8  8 ", nullptr, std::nullopt, std::nullopt},
        PenCase{"PlectrumReplaced", {'3', 'V', 'C'}, "33  8  8 ", nullptr, std::nullopt, std::nullopt},
        PenCase{"KeysEightNineZeroDoNothing", {'8', '9', '0'}, "03  8    ", nullptr, 0.0, 0.0},
        PenCase{"OctaveKeysLeaveRests", {PgUp, PgDn, Up, Down}, "03  8    ", nullptr, 0.0, 0.0}),
    [](const testing::TestParamInfo<PenCase>& info) { return std::string(info.param.name); });

// One key is applied to a pen whose step and octave columns are written directly; after holds the
// expected first two columns, and markerMove is the move that both the pen line and the marker
// must make.
struct MoveCase {
    const char* name;
    const char* pen;  // columns 1-2 set directly, as a stored line would give
    int key;
    const char* after;
    double markerMove;  // staff units, up negative
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PenMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(PenMoves, MoveTheMarkerWithThePitch) {
    const MoveCase& t = GetParam();
    PlainRig rig;
    // The duration and blank tail are appended, so the pen is a full nine-column element line like
    // those the other tests use.
    rig.doc.PenLine() = QByteArray(t.pen) + "  8    ";
    const double y = rig.PenY();
    const double top = rig.MarkerUnits();
    rig.Key(t.key);
    EXPECT_EQ(rig.Pen().left(2), QByteArray(t.after));
    // The pen's LineY and the marker must move by the same amount. "72" with Up becomes "13": Si
    // of octave 2 sits at −4 − 3.5 + 3.5 = −4 and Do of 3 at −4.5, a move of −0.5. "20" with PgUp
    // becomes "21" and moves −3.5, one full octave.
    EXPECT_NEAR(rig.PenY() - y, t.markerMove, 1e-6);
    EXPECT_NEAR(rig.MarkerUnits() - top, t.markerMove, 1e-9);
}

// Up and Down cross the octave between Si and Do, and they stop at Do and Sol of octave 6 and at
// Do of octave 1. Up takes Si with octave 0 to "14", the same result as from Si of octave 3. Down
// leaves a line whose octave column is not a digit as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, PenMoves,
    testing::Values(MoveCase{"SiOfTwoUp", "72", Up, "13", -0.5},
                    MoveCase{"DoOfSixStays", "16", Up, "16", 0.0},
                    MoveCase{"SolOfSixStays", "56", Up, "56", 0.0},
                    MoveCase{"SiWithoutOctaveUp", "70", Up, "14", -0.5},
                    MoveCase{"DoOfTwoDown", "12", Down, "71", 0.5},
                    MoveCase{"DoOfOneStays", "11", Down, "11", 0.0},
                    MoveCase{"NoOctaveDoesNotGoDown", "5x", Down, "5x", 0.0},
                    MoveCase{"StepOnNote", "13", '5', "53", -2.0},
                    MoveCase{"OctaveUp", "24", PgUp, "25", -3.5},
                    MoveCase{"OctaveUpFromNone", "20", PgUp, "21", -3.5},
                    MoveCase{"OctaveDown", "24", PgDn, "23", 3.5},
                    MoveCase{"OctaveDownStaysAtOne", "21", PgDn, "21", 0.0}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// A rest stores 0 in the octave column; a step key on such a line writes octave 3 rather than
// keeping the 0.
TEST(PlainPenKeys, AStepOnARestWithoutOctaveTakesOctaveThree) {
    PlainRig rig;
    rig.doc.PenLine() = "00  8    ";
    rig.Key('1');
    EXPECT_EQ(rig.Pen(), QByteArray("13  8    "));
}

TEST(PlainPenKeys, TheRestKeyMovesTheMarkerOnlyOverAStoredNote) {
    StoredNoteRig rig;  // line 6 stored as a note
    rig.doc.PenLine() = "52 12K   ";
    rig.Key(Grave);
    EXPECT_EQ(rig.Pen(), QByteArray("03 12K   "));
    EXPECT_EQ(rig.Caption(), QStringLiteral("D ."));
    EXPECT_DOUBLE_EQ(rig.PenY(), LineYOf(rig.drawing, 6) - 7.5);
    EXPECT_NEAR(rig.MarkerUnits(), LineYOf(rig.drawing, 6) - 7.5, 1e-9);
}

// QChar(174) is built from the number, so the check does not depend on how the source file encodes
// that character.
TEST(PlainPenKeys, TheThirtySecondRestIsTheFontsCode174) {
    PlainRig rig;
    rig.doc.PenLine() = "33  1    ";
    rig.Key(Grave);
    EXPECT_EQ(rig.Caption(), QString(QChar(174)));
}

// Each rig starts from a rest with the listed duration in columns 3 to 5. '1' makes it a note, and
// the caption must show the note glyph; Grave on the same rig turns it back, and the caption must
// show the rest glyph.
TEST(PlainPenKeys, EveryDurationHasItsNoteAndRestGlyph) {
    struct Glyphs {
        const char* duration;
        QString note;
        QString rest;
    };
    const std::vector<Glyphs> table{
        {"  1", "r", QString(QChar(174))}, {"  2", "x", "d"},     {"  3", "x.", "d ."}, {"  4", "e", "a"},
        {"  6", "e.", "a ."},               {"  8", "q", "D"},     {" 12", "q .", "D ."}, {" 16", "h", "-"},
        {" 24", "h .", "- ."},              {" 32", "w", "--"}};
    for (const Glyphs& g : table) {
        PlainRig rig;
        rig.doc.PenLine() = QByteArray("03") + g.duration + "    ";
        rig.Key('1');
        EXPECT_EQ(rig.Caption(), g.note) << g.duration;
        rig.Key(Grave);
        EXPECT_EQ(rig.Caption(), g.rest) << g.duration;
    }
    // No glyph for any other duration: the caption stays.
    PlainRig rig;
    // No glyph uses this caption, so a caption left untouched by the unknown duration " -1" can be
    // told apart from a rewritten one.
    rig.labels.L(0).SetCaption(QStringLiteral(";"));
    rig.doc.PenLine() = "03 -1    ";
    rig.Key('1');
    EXPECT_EQ(rig.Caption(), QStringLiteral(";"));
}

TEST(PlainPenKeys, StepAndRestKeysLeaveLetterLedLines) {
    PlainRig rig(5);  // "L^Ms=1"
    rig.Key('5');
    EXPECT_EQ(rig.Pen(), QByteArray("L^Ms=1"));
    rig.Key(Grave);
    EXPECT_EQ(rig.Pen(), QByteArray("L^Ms=1"));
    // Still handled: the palette is relit from the unchanged pen.
    EXPECT_EQ(rig.lights.relitWith.back(), QByteArray("L^Ms=1"));
}

// '8' is unbound, yet the short pen "3" comes back padded to four columns. V then pads "13  8" to
// nine, so the plectrum lands in column 8, and a second V clears it but keeps the nine columns.
TEST(PlainPenKeys, AShortPenIsPaddedOnceAndThePlectrumToNine) {
    PlainRig rig;
    rig.doc.PenLine() = "3";
    rig.Key('8');
    EXPECT_EQ(rig.Pen(), QByteArray("3   "));
    rig.doc.PenLine() = "13  8";
    rig.Key('V');
    EXPECT_EQ(rig.Pen(), QByteArray("13  8  7 "));
    rig.Key('V');
    EXPECT_EQ(rig.Pen(), QByteArray("13  8    "));
}

// The pen starts as the stored "33  8    "; D adds the sharp, and Esc brings the pen back without
// it. The second D must then set the sharp again instead of clearing it.
TEST(PlainPenKeys, EscRelightsSoThatTheNextAccidentalSetsAgain) {
    StoredNoteRig rig;
    rig.Key('D');
    rig.Key(Esc);
    EXPECT_EQ(rig.Pen(), QByteArray("33  8    "));
    rig.Key('D');
    EXPECT_EQ(rig.Pen(), QByteArray("33  8D   "));
}

// ---- Lines inserted and removed ----

TEST(PlainLineKeys, AInsertsTheKeyChangeWithTheCursorOnItAndRemovesIt) {
    PlainRig rig;
    rig.Keys({'3', 'D', 'A'});
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("ALL3D"));
    EXPECT_EQ(rig.doc.ScoreLines[7], QByteArray("03  8    "));
    EXPECT_EQ(rig.edit.CursorIndex, 6);
    EXPECT_EQ(rig.doc.ScoreLineCount, 10);
    EXPECT_EQ(rig.labels.L(0).Caption(), rig.labels.L(6).Caption());
    rig.Key('A');
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("03  8    "));

    // Without an accidental, A inserts no line and takes no snapshot.
    PlainRig plain;
    plain.Keys({'3', 'A'});
    EXPECT_EQ(plain.doc.ScoreLineCount, 9);
    EXPECT_EQ(plain.undo.UndoPos(), 0);
}

// Step 8 with an accidental still yields no key-change line and no snapshot.
TEST(PlainLineKeys, ANeverMakesTheOctaveKeywordFromStepEight) {
    PlainRig rig;
    rig.doc.PenLine() = "83  8D   ";
    rig.Key('A');
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
    EXPECT_EQ(rig.undo.UndoPos(), 0);
}

TEST(PlainLineKeys, AKeywordKeyInsertsBeforeTheElementAndRemovesItsLine) {
    PlainRig rig;
    rig.Key(F2);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("REP{    "));
    EXPECT_EQ(rig.edit.CursorIndex, 7);
    EXPECT_EQ(rig.doc.ScoreLineCount, 10);
    rig.Key(Left);
    EXPECT_EQ(rig.edit.CursorIndex, 6);
    rig.Key(F2);
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("03  8    "));
}

// The codes 112 to 123 run through the function keys, with 113 being F2 as above. 117, F6, is left
// out because it inserts a beam break instead of a toggled keyword. Each key inserts its line, and
// after Left the same key removes it.
TEST(PlainLineKeys, EveryFunctionKeyHasItsKeyword) {
    const std::vector<std::pair<int, const char*>> keywords{
        {112, "REPB1   "}, {113, "REP{    "}, {114, "REP}    "}, {115, "VOL{1   "},
        {116, "VOL{2   "}, {118, "REPB2   "}, {119, "REPS{   "}, {120, "REPS}   "},
        {121, "ALL8U   "}, {122, "ALL8D   "}, {123, "ALL8N   "}};
    for (const auto& [key, line] : keywords) {
        PlainRig rig;
        rig.Key(key);
        EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray(line)) << key;
        rig.Key(Left);
        rig.Key(key);
        EXPECT_EQ(rig.doc.ScoreLineCount, 9) << key << " removes its own line again";
    }
}

// F6 never removes: two presses give two beam-break lines ("L" and nine spaces) at 6 and 7, and
// the cursor follows the element to 8.
TEST(PlainLineKeys, F6InsertsABeamBreakEachTime) {
    PlainRig rig;
    rig.Keys({F6, F6});
    const QByteArray breakLine = QByteArray("L") + QByteArray(9, ' ');
    EXPECT_EQ(rig.Lines(6, 8), (std::vector<QByteArray>{breakLine, breakLine, "03  8    "}));
    EXPECT_EQ(rig.edit.CursorIndex, 8);
}

TEST(PlainLineKeys, AToggleRemovesOnlyItsLineWhileASelectionIsSet) {
    PlainRig rig(9);
    rig.Keys({F2, Left});
    ASSERT_EQ(rig.doc.ScoreLines[9], QByteArray("REP{    "));
    const std::vector<QByteArray> before = rig.Lines(4, 8);
    rig.edit.SelFirst = 4;
    rig.edit.SelLast = 10;
    rig.Key(F2);
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
    EXPECT_EQ(rig.Lines(4, 8), before);
    EXPECT_EQ(rig.doc.ScoreLines[9], QByteArray("03  8    "));
    EXPECT_EQ(rig.edit.SelFirst, 0);
    EXPECT_EQ(rig.edit.SelLast, 0);
}

// A score filled to its last line.
std::vector<QByteArray> FullScore() {
    // Rests are appended until the vector reaches ScoreLineCapacity, which leaves no room for one
    // more line; the tests then see 2048 lines.
    std::vector<QByteArray> lines = test::DefaultNewScore();
    while (lines.size() < static_cast<std::size_t>(ScoreLineCapacity)) {
        lines.emplace_back("03  8    ");
    }
    return lines;
}

// With no room, A is refused with a message. The pen and the raw text box must both return to the
// cursor line's text, and the count stays at 2048.
TEST(PlainLineKeys, ARefusedKeyChangeLeavesThePenOnTheCursorLine) {
    PlainRig rig(6, FullScore());
    // The message box is answered Ok in advance; MessageTexts then lists the one text it showed.
    rig.dialogs.QueueMessage(MsgResult::Ok);
    rig.Keys({'3', 'D', 'A'});
    EXPECT_EQ(rig.dialogs.MessageTexts(), (std::vector<QString>{QStringLiteral("Memory full!")}));
    EXPECT_EQ(rig.Pen(), QByteArray("03  8    "));
    EXPECT_EQ(rig.window.rawText, QByteArray("03  8    "));
    EXPECT_EQ(rig.doc.ScoreLineCount, 2048);
    // The next Enter stores the line as it was, not "ALL3D".
    rig.Key(Enter);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("03  8    "));
}

TEST(PlainLineKeys, ARefusedTempoOpensNoPrompt) {
    PlainRig rig(6, FullScore());
    rig.dialogs.QueueMessage(MsgResult::Ok);
    rig.Key('T');
    EXPECT_EQ(rig.dialogs.MessageTexts(), (std::vector<QString>{QStringLiteral("Memory full!")}));
    EXPECT_TRUE(rig.dialogs.Unexpected().empty());
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("03  8    "));
    EXPECT_EQ(rig.window.rawText, QByteArray("03  8    "));
}

// ---- Tempo and rhythm with their prompts ----

struct PromptCase {
    const char* name;
    int cursor;
    std::vector<int> keys;
    std::optional<const char*> answer;  // nullopt: Cancel
    const char* offered;                // the rhythm prompt's default text; null: not checked
    int line;                           // the line checked
    const char* text;                   // its text after the prompt
    // The cursor moves one line only when an answer is committed; after an empty answer or Cancel
    // it stays where it started.
    int cursorAfter;
    int count;
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class PromptKeys : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptKeys, InsertOrEditThroughThePrompt) {
    const PromptCase& t = GetParam();
    PlainRig rig(t.cursor);
    // With CursorMeasureFill at 8 the rhythm prompt offers "8/32"; the measure-start test below
    // shows 0 giving "32/32".
    rig.drawing.CursorMeasureFill = 8;
    if (t.answer) {
        rig.dialogs.QueueInput(QString::fromLatin1(*t.answer));
    } else {
        rig.dialogs.QueueInput(std::nullopt);
    }
    rig.Keys(t.keys);
    ASSERT_FALSE(rig.dialogs.History().empty());
    if (t.offered != nullptr) {
        EXPECT_EQ(rig.dialogs.History().back().defaultText, QString::fromLatin1(t.offered));
    }
    EXPECT_EQ(rig.doc.ScoreLines[t.line], QByteArray(t.text));
    EXPECT_EQ(rig.edit.CursorIndex, t.cursorAfter);
    EXPECT_EQ(rig.doc.ScoreLineCount, t.count);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PromptKeys,
    testing::Values(
        PromptCase{"RhythmAnswered", 7, {'R'}, "3/4", "8/32", 7, "RHYTM3/4", 8, 10},
        PromptCase{"RhythmEmptyRemovesIt", 7, {'R'}, "", "8/32", 7, "03  8    ", 7, 9},
        PromptCase{"RhythmCancelKeepsIt", 7, {'R'}, std::nullopt, "8/32", 7, "RHITM8/32", 7, 10},
        PromptCase{"TempoAnswered", 6, {'T'}, "90", nullptr, 6, "TEMPO90", 7, 10},
        PromptCase{"TempoEmptyRemovesIt", 6, {'T'}, "", nullptr, 6, "03  8    ", 6, 9},
        PromptCase{"TempoDisplayVariantKeepsIt", 6, {'T'}, "-2", nullptr, 6, "TEMPO 60", 6, 10},
        PromptCase{"TempoCancelKeepsIt", 6, {'T'}, std::nullopt, nullptr, 6, "TEMPO 60", 6, 10},
        PromptCase{"HeaderTempo", 6, {Home, 'T'}, "120", nullptr, 2, "TEMPO120", 3, 9},
        PromptCase{"HeaderRhythm", 6, {Home, Right, 'R'}, "3/4", "4/4", 3, "RHYTM3/4", 4, 9}),
    [](const testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

// The first T inserts "TEMPO 60", and its prompt is cancelled, so the cursor stays on the new
// line. A second T there only reopens the prompt, and the answer 100 rewrites that same line
// instead of inserting another.
TEST(PlainPromptKeys, TOnATempoLineOnlyOpensItsPrompt) {
    PlainRig rig;
    rig.dialogs.QueueInput(std::nullopt);
    rig.dialogs.QueueInput(QStringLiteral("100"));
    rig.Key('T');
    ASSERT_EQ(rig.doc.ScoreLines[6], QByteArray("TEMPO 60"));
    rig.Key('T');
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("TEMPO100"));
    EXPECT_EQ(rig.doc.ScoreLineCount, 10);
    EXPECT_EQ(rig.edit.CursorIndex, 7);
}

// At a measure start the fill is 0, and the prompt offers a whole measure, 32/32; cancelling keeps
// that text on the inserted line.
TEST(PlainPromptKeys, TheRhythmAtAMeasureStartOffersAWholeMeasure) {
    PlainRig rig(7);
    rig.drawing.CursorMeasureFill = 0;
    rig.dialogs.QueueInput(std::nullopt);
    rig.Key('R');
    EXPECT_EQ(rig.doc.ScoreLines[7], QByteArray("RHITM32/32"));
    EXPECT_EQ(rig.dialogs.History().back().defaultText, QStringLiteral("32/32"));
}

TEST(PlainPromptKeys, TheHeaderTempoFileTempoFollowsTheAnswer) {
    PlainRig rig;
    rig.dialogs.QueueInput(QStringLiteral("120"));
    rig.Keys({Home, 'T'});
    EXPECT_EQ(rig.playback.Tempo.FileTempo, 120.0);
    EXPECT_EQ(rig.undo.UndoPos(), 1);
}

// Home then R leaves the tempo line alone, and Right then T leaves the rhythm line alone: no
// prompt and no snapshot, and the cursor ends on 3 from the Right.
TEST(PlainPromptKeys, RAndTOnTheOtherHeaderLineDoNothing) {
    PlainRig rig;
    rig.Keys({Home, 'R', Right, 'T'});
    EXPECT_TRUE(rig.dialogs.History().empty());
    EXPECT_EQ(rig.undo.UndoPos(), 0);
    EXPECT_EQ(rig.edit.CursorIndex, 3);
}

// The answer "-5" on the header is stored as "TEMPO-5", and the cursor moves on. An inserted tempo
// line answered "-2" instead keeps "TEMPO 60".
TEST(PlainPromptKeys, AHeaderDisplayTempoIsWrittenBackByTheKey) {
    PlainRig rig;
    rig.dialogs.QueueInput(QStringLiteral("-5"));
    rig.Keys({Home, 'T'});
    EXPECT_EQ(rig.doc.ScoreLines[2], QByteArray("TEMPO-5"));
    EXPECT_EQ(rig.edit.CursorIndex, 3);
    EXPECT_EQ(rig.undo.UndoPos(), 1);
}

// ---- Cursor and commits (text lines L-04 .. L-25) ----

std::vector<QByteArray> TextLines() {
    std::vector<QByteArray> lines{"       G  ", "TEMPO60", "RHYTM4/4"};
    for (int i = 4; i <= 25; ++i) {
        lines.push_back(QByteArray("L-") + QByteArray::number(i).rightJustified(2, '0'));
    }
    return lines;
}

struct CursorCase {
    const char* name;
    int cursor;
    std::vector<int> keys;
    int lastDrawn;  // LineX > 0 up to this line
    int cursorAfter;
    int count;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorKeys : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorKeys, MoveAndCommit) {
    const CursorCase& t = GetParam();
    PlainRig rig(t.cursor, TextLines());
    // LineX 0 marks a line as not drawn; every line after lastDrawn is cleared, so End can only
    // land on lines up to lastDrawn.
    for (int i = t.lastDrawn + 1; i <= 25; ++i) {
        SetLineXOf(rig.drawing, i, 0.0);
    }
    rig.Keys(t.keys);
    EXPECT_EQ(rig.edit.CursorIndex, t.cursorAfter);
    EXPECT_EQ(rig.doc.ScoreLineCount, t.count);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CursorKeys,
    testing::Values(CursorCase{"RightStopsAtTheLast", 25, {Right}, 25, 25, 25},
                    CursorCase{"LeftStopsAtTheHeaderTempo", 2, {Left}, 25, 2, 25},
                    CursorCase{"LeftReachesTheHeader", 4, {Left, Left}, 25, 2, 25},
                    CursorCase{"HomeToTheHeaderTempo", 12, {Home}, 25, 2, 25},
                    CursorCase{"EndToTheLastDrawn", 6, {End}, 20, 20, 25},
                    CursorCase{"EndNeverBeforeTheFirstElement", 6, {End}, 4, 4, 25},
                    CursorCase{"BackspaceDeletesTheLineBefore", 10, {Backspace}, 25, 9, 24},
                    CursorCase{"BackspaceOnTheFirstElement", 4, {Backspace}, 25, 4, 25}),
    [](const testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST(PlainCursorKeys, BackspaceRemovesTheLineBeforeTheCursor) {
    PlainRig rig(10, TextLines());
    rig.Key(Backspace);
    EXPECT_EQ(rig.doc.ScoreLines[9], QByteArray("L-10"));
    EXPECT_EQ(rig.undo.UndoPos(), 1);
    PlainRig first(4, TextLines());
    const int focus = first.window.focusRequests;
    first.Key(Backspace);
    EXPECT_EQ(first.undo.UndoPos(), 0);
    EXPECT_EQ(first.window.focusRequests, focus);
}

TEST(PlainCursorKeys, DeleteTakesTheSelectionNotTheCursorLine) {
    PlainRig rig(12, TextLines());
    rig.edit.SelFirst = 6;
    rig.edit.SelLast = 9;
    rig.Key(Delete);
    EXPECT_EQ(rig.doc.ScoreLineCount, 21);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("L-10"));
    EXPECT_EQ(rig.edit.SelFirst, 0);
    EXPECT_EQ(rig.edit.SelLast, 0);
}

// The states 3, 5, 6 and 7 set more than one modifier bit; each must act like a plain key, both
// for a step key and for Right.
TEST(PlainCursorKeys, EveryModifierCombinationActsAsNone) {
    for (const int shift : {3, 5, 6, 7}) {
        PlainRig rig;
        rig.Key('3', shift);
        EXPECT_EQ(rig.Pen(), QByteArray("33  8    ")) << shift;
        rig.Key(Right, shift);
        EXPECT_EQ(rig.edit.CursorIndex, 7) << shift;
    }
}

// ---- Play range, transport, loop, help, tools ----

struct RangeCase {
    int start;
    int end;
    int key;
    int startAfter;
    int endAfter;
};

// Plus plays the measure after the end on its own: 3..5 becomes 6..6, while 3..8 stops at the
// maximum 8. Minus plays the measure before the start: 3..5 becomes 2..2, and 1..5 stays at the
// minimum 1.
TEST(PlainRangeKeys, KeypadPlusAndMinusPlayOneMeasureBeyondTheRange) {
    const std::vector<RangeCase> cases{{3, 5, KeypadPlus, 6, 6},
                                       {3, 8, KeypadPlus, 8, 8},
                                       {3, 5, KeypadMinus, 2, 2},
                                       {1, 5, KeypadMinus, 1, 1}};
    for (const RangeCase& t : cases) {
        PlainRig rig;
        // Both bars get the same bounds, 1 to 8, so clamping at either end can be seen.
        for (auto* bar : {&rig.chrome.VScrollStartMess, &rig.chrome.VScrollEndMess}) {
            bar->Min = 1;
            bar->Max = 8;
        }
        rig.chrome.VScrollStartMess.Value = t.start;
        rig.chrome.VScrollEndMess.Value = t.end;
        rig.Key(t.key);
        EXPECT_EQ(rig.chrome.VScrollStartMess.Value, t.startAfter) << t.start << ".." << t.end << " " << t.key;
        EXPECT_EQ(rig.chrome.VScrollEndMess.Value, t.endAfter) << t.start << ".." << t.end << " " << t.key;
    }
}

TEST(PlainTransportKeys, SpacePlaysPausesAndResumesWithNestedKeys) {
    PlainRig rig;
    // Stands in for the pause command: it shows the Pause label, puts the host in its paused state
    // and marks the transport paused.
    rig.commands.onPause = [&rig] {
        ShowPauseLabel(rig.host, true);
        SetTransportPausedState(rig.host);
        rig.playback.Transport.IsPaused = true;
    };
    struct Seen {
        bool paused;
        bool label;
        bool playEnabled;
    };
    std::vector<Seen> seen;
    // Runs after each scripted key delivered while the playback runs, recording the transport and
    // host state at that moment.
    rig.commands.onNested = [&] {
        seen.push_back({rig.playback.Transport.IsPaused, rig.host.PauseLabelVisible, rig.host.PlayEnabled});
    };
    // Two Space presses are delivered while playing: the first pauses, the second resumes.
    rig.commands.script = {{Space, 0}, {Space, 0}};
    rig.Key(Space);
    EXPECT_EQ(rig.commands.playEntered, 1);
    EXPECT_EQ(rig.commands.pauseClicks, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].paused);
    EXPECT_TRUE(seen[0].label);
    EXPECT_TRUE(seen[0].playEnabled);
    EXPECT_FALSE(seen[1].paused);
    EXPECT_FALSE(seen[1].label) << "resuming hides Pause";
    EXPECT_FALSE(seen[1].playEnabled);
    EXPECT_FALSE(rig.host.PauseLabelVisible);
    EXPECT_EQ(rig.host.PlayCmd.Border, 1);
    EXPECT_GE(rig.commands.pumps, 3);
    // Space is not a key of the palette: nothing relit.
    EXPECT_TRUE(rig.lights.relitWith.size() == 1u);
}

// The player has stopped but not yet returned. Space must not enter play again, and the play
// button and Pause label stay as the stopped state left them.
TEST(PlainTransportKeys, SpaceStartsNoSecondPlaybackWhileOneUnwinds) {
    PlainRig rig;
    rig.playback.Transport.PlayerActive = true;  // stopped, still returning
    rig.Key(Space);
    EXPECT_EQ(rig.commands.playEntered, 0);
    EXPECT_TRUE(rig.host.PlayEnabled);
    EXPECT_FALSE(rig.host.PauseLabelVisible);
}

// The test runs once with the clipboard holding "Zel5 Paste Data" and once with other text. Esc
// clears the selection, both pending flags and the three overlays each time, but it empties the
// clipboard only in the first run.
TEST(PlainTransportKeys, EscCancelsTheSelectionAndOurOwnClipboardMark) {
    for (const bool ours : {true, false}) {
        PlainRig rig;
        rig.edit.SelFirst = 6;
        rig.edit.SelLast = 9;
        rig.palette.CopyPending = true;
        rig.palette.CutPending = true;
        for (const int overlay : {68, 69, 70}) {
            rig.palette.SetOverlay(overlay, true);
        }
        rig.commands.clipboard = ours ? QStringLiteral("Zel5 Paste Data") : QStringLiteral("someone else's text");
        const std::size_t relit = rig.lights.relitWith.size();
        rig.Key(Esc);
        EXPECT_EQ(rig.edit.SelFirst, 0);
        EXPECT_EQ(rig.edit.SelLast, 0);
        EXPECT_FALSE(rig.palette.CopyPending);
        EXPECT_FALSE(rig.palette.CutPending);
        EXPECT_EQ(rig.commands.clipboard.isEmpty(), ours);
        for (const int overlay : {68, 69, 70}) {
            EXPECT_FALSE(rig.palette.Overlay(overlay)) << overlay;
        }
        // Esc relights the palette exactly once and requests no stop.
        EXPECT_EQ(rig.lights.relitWith.size(), relit + 1);
        EXPECT_EQ(rig.playback.Transport.StopRequested, false);
    }
}

// L and H are toggles: two presses each turn the loop border and the help mode back off, and the
// palette help is switched twice.
TEST(PlainTransportKeys, LTogglesTheLoopAndHTheHelp) {
    PlainRig rig;
    rig.Key('L');
    EXPECT_EQ(rig.host.LoopBorder, 1);
    rig.Key('L');
    EXPECT_EQ(rig.host.LoopBorder, 0);
    rig.Key('H');
    EXPECT_TRUE(rig.palette.HelpMode);
    EXPECT_TRUE(rig.commands.paletteHelpShown);
    rig.Key('H');
    EXPECT_FALSE(rig.palette.HelpMode);
    EXPECT_FALSE(rig.commands.paletteHelpShown);
    EXPECT_EQ(rig.commands.paletteHelpSwitches, 2);
}

struct ToolCase {
    const char* line;
    const char* tool;  // empty: the focus stays on the picture
};

// Lines led by "L^", "L-" or "Lv" open TextF6, a line led by "LCFON=" opens TxtCom, and a beam
// break or an element opens no tool.
TEST(PlainToolKeys, EPutsTheFocusIntoTheToolOfTheStoredLine) {
    const std::vector<ToolCase> cases{{"L^Ms=1", "TextF6"}, {"L-text", "TextF6"}, {"Lvabc", "TextF6"},
                                      {"LCFON=x", "TxtCom"}, {"L         ", ""},  {"03  8    ", ""}};
    for (const ToolCase& t : cases) {
        std::vector<QByteArray> lines = test::DefaultNewScore();
        lines[5] = t.line;
        PlainRig rig(6, lines);
        const int focus = rig.window.focusRequests;
        // The raw text box is set to "stale" first, so any refresh of it shows up as a change.
        rig.window.rawText = "stale";
        rig.Key('E');
        EXPECT_EQ(rig.commands.focusedTool, QString::fromLatin1(t.tool)) << t.line;
        // Into a tool the handler ends at once; otherwise the usual follow-up.
        const bool tool = t.tool[0] != '\0';
        EXPECT_EQ(rig.window.focusRequests, focus + (tool ? 0 : 1)) << t.line;
        EXPECT_EQ(rig.window.rawText == "stale", tool) << t.line;
    }
}

// '8' is unbound on a full note line: the raw text box is refreshed from the pen, but the palette
// is not relit and no snapshot is taken.
TEST(PlainToolKeys, AnUnboundKeyOnlyRefreshesTheRawTextBox) {
    PlainRig rig;
    rig.doc.PenLine() = "55  2    ";
    const std::size_t relit = rig.lights.relitWith.size();
    rig.Key('8');
    EXPECT_EQ(rig.window.rawText, QByteArray("55  2    "));
    EXPECT_EQ(rig.lights.relitWith.size(), relit);
    EXPECT_EQ(rig.undo.UndoPos(), 0);
}

TEST(PlainToolKeys, ACtrlKeyIsNotAPlainKey) {
    PlainRig rig;
    rig.Key(Right, Ctrl);
    EXPECT_EQ(rig.edit.CursorIndex, 6);
}

}  // namespace
}  // namespace nuvelo
