// The command palette's clicks and hovers: every button and overlay against
// the key it stands for, the switches of its own, help mode and the focus.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "keys/command_palette.h"
#include "score/palette_state.h"
#include "score/startup_tables.h"
#include "support/edit_fakes.h"

namespace nuvelo {
namespace {

using Kind = PaletteAction::Kind;

// A key of the table; Mods stands for the modifiers of the click itself.
constexpr int Mods = -1;
// The expected outcome of a click. A default Expect means nothing happens, which is what None()
// builds.
struct Expect {
    Kind what = Kind::Nothing;
    int code = 0;
    int shift = 0;
};
// A key press whose shift is either a fixed modifier value or Mods.
constexpr Expect K(int code, int shift) { return {Kind::Key, code, shift}; }
constexpr Expect None() { return {}; }
constexpr Expect Off() { return {Kind::PreviewOff, 0, 0}; }
constexpr Expect On() { return {Kind::PreviewOn, 0, 0}; }
constexpr Expect Help() { return {Kind::HelpSwitch, 0, 0}; }
// An empty overlay entry, which the tests replace with the row's button entry through value_or.
constexpr std::optional<Expect> Same = std::nullopt;

struct Row {
    int index;
    Expect button;
    // The overlay's click where it differs from the button's.
    std::optional<Expect> overlay;
    // Help sentence numbers. They differ from the row index for buttons 58 to 60 and 68 to 70,
    // which point at sentences 68 to 70 and 78 to 80.
    int helpButton;
    int helpOverlay;
};

// Index: button click, overlay click, help slot of the button and of the overlay.
const Row Table[] = {
    {0, K(192, 0), Same, 0, 0},
    {1, K(192, 1), Same, 1, 1},
    {2, K(49, 1), Same, 2, 2},
    {3, K(50, 1), Same, 3, 3},
    {4, K(51, 1), Same, 4, 4},
    {5, K(52, 1), Same, 5, 5},
    {6, K(53, 1), Same, 6, 6},
    {7, K(54, 1), Same, 7, 7},
    {8, K(55, 1), Same, 8, 8},
    {9, K(56, 1), Same, 9, 9},
    {10, K(57, 1), Same, 10, 10},
    {11, K(48, 1), Same, 11, 11},
    {12, K(68, Mods), Same, 12, 12},
    {13, K(66, Mods), Same, 13, 13},
    {14, K(83, Mods), Same, 14, 14},
    {15, K(75, Mods), Same, 15, 15},
    {16, K(78, Mods), Same, 16, 16},
    {17, K(65, 0), Same, 17, 17},
    {18, K(117, Mods), K(117, 0), 18, 18},
    {19, K(113, 0), Same, 19, 19},
    {20, K(114, 0), Same, 20, 20},
    {21, K(115, 0), Same, 21, 21},
    {22, K(116, 0), Same, 22, 22},
    {23, K(112, 0), Same, 23, 23},
    {24, K(118, 0), Same, 24, 24},
    {25, K(119, 0), Same, 25, 25},
    {26, K(120, 0), Same, 26, 26},
    {27, K(121, 0), Same, 27, 27},
    {28, K(122, 0), Same, 28, 28},
    {29, K(123, 0), Same, 29, 29},
    {30, K(118, 2), Same, 30, 30},
    {31, K(112, 2), Same, 31, 31},
    {32, K(113, 2), Same, 32, 32},
    {33, K(114, 2), Same, 33, 33},
    {34, K(115, 2), Same, 34, 34},
    {35, K(116, 2), Same, 35, 35},
    {36, K(117, 2), Same, 36, 36},
    {37, K(119, 2), Same, 37, 37},
    {38, K(120, 2), Same, 38, 38},
    {39, K(121, 2), Same, 39, 39},
    {40, K(122, 2), Same, 40, 40},
    {41, K(123, 2), Same, 41, 41},
    {42, K(54, 2), Same, 42, 42},
    {43, K(55, 2), Same, 43, 43},
    {44, K(56, 2), Same, 44, 44},
    {45, K(57, 2), Same, 45, 45},
    {46, K(192, 2), Same, 46, 46},
    {47, K(187, 2), Same, 47, 47},
    {48, K(48, 2), Same, 48, 48},
    {49, K(49, 2), Same, 49, 49},
    {50, K(50, 2), Same, 50, 50},
    {51, K(51, 2), Same, 51, 51},
    {52, K(52, 2), Same, 52, 52},
    {53, K(53, 2), Same, 53, 53},
    {54, K(82, 0), Same, 54, 54},
    {55, K(84, 0), Same, 55, 55},
    {56, K(86, 0), Same, 56, 56},
    {57, K(67, 0), Same, 57, 57},
    {58, K(13, 0), Off(), 68, 58},
    {59, K(45, 0), On(), 69, 59},
    {60, K(46, 0), Help(), 70, 60},
    {61, K(49, 0), Same, 61, 61},
    {62, K(50, 0), Same, 62, 62},
    {63, K(51, 0), Same, 63, 63},
    {64, K(52, 0), Same, 64, 64},
    {65, K(53, 0), Same, 65, 65},
    {66, K(54, 0), Same, 66, 66},
    {67, K(55, 0), Same, 67, 67},
    {68, K(88, 2), Same, 78, 78},
    {69, K(67, 2), Same, 79, 79},
    {70, None(), K(86, 2), 80, 80},
    {71, None(), K(90, 2), 71, 71},
    {72, None(), K(89, 2), 72, 72},
};

PaletteAction Resolve(const Expect& e, int clickShift) {
    // Turns Mods into the click's own modifiers, while a fixed shift ignores the click. For
    // example, row 12 clicked with shift 2 expects {Key, 68, 2}.
    return {e.what, e.code, e.shift == Mods ? clickShift : e.shift};
}

TEST(PaletteTable, EveryImageSendsItsKeyAndShowsItsSentence) {
    // There are 73 rows, so indices 0 to 72 are in range and 73 is the first outside.
    ASSERT_EQ(std::size(Table), 73u);
    for (const Row& row : Table) {
        // Several modifier values are tried, so a row that passes on the click's modifiers can be
        // told apart from a row with a fixed shift.
        for (int clickShift : {0, 1, 2, 3, 4, 7}) {
            EXPECT_EQ(PaletteClickAction(PaletteImage::Button, row.index, clickShift), Resolve(row.button, clickShift))
                << "button " << row.index << " shift " << clickShift;
            EXPECT_EQ(PaletteClickAction(PaletteImage::Overlay, row.index, clickShift),
                      Resolve(row.overlay.value_or(row.button), clickShift))
                << "overlay " << row.index << " shift " << clickShift;
        }
        EXPECT_EQ(PaletteHelpSlot(PaletteImage::Button, row.index), row.helpButton) << row.index;
        EXPECT_EQ(PaletteHelpSlot(PaletteImage::Overlay, row.index), row.helpOverlay) << row.index;
    }
    // Out-of-range indices, whether negative or past the end, give the default action and help
    // slot -1.
    for (int outside : {-1, 73, 1000}) {
        EXPECT_EQ(PaletteClickAction(PaletteImage::Button, outside, 0), PaletteAction{});
        EXPECT_EQ(PaletteHelpSlot(PaletteImage::Overlay, outside), -1);
    }
}

// The window side of the palette as a record.
class FakePaletteView final : public PaletteView {
public:
    void SetHelpText(const QString& t) override { text = t; }
    void SetHelpBoxVisible(bool visible) override { boxVisible = visible; }
    // Each call is appended, so the tests can check the order of pointer changes.
    void SetHelpPointers(bool help) override { pointers.push_back(help); }

    QString text;
    bool boxVisible = false;
    std::vector<bool> pointers;
};

class CommandPaletteTest : public ::testing::Test {
protected:
    CommandPaletteTest() {
        // A short score is loaded and the cursor is placed, so the palette works on a filled
        // editing context.
        rig.SetScore({"       G  ", "TEMPO60", "RHYTM4/4", "03 -1", "33  8    "});
        rig.PutCursor(5);
    }

    // Records each key the palette sends, as (code, shift), in order.
    std::vector<std::pair<int, int>> keys;
    test::EditRig rig;
    FakePaletteView view;
    // Declared last because members are built in declaration order, and the palette takes rig.ctx
    // and view in its constructor.
    CommandPalette palette{rig.ctx, view, [this](int code, int shift) { keys.emplace_back(code, shift); }};
};

TEST_F(CommandPaletteTest, EveryClickBecomesItsKeyAndGivesTheFocusBack) {
    for (const Row& row : Table) {
        for (PaletteImage image : {PaletteImage::Button, PaletteImage::Overlay}) {
            // The action expected for this image; an overlay falls back to its button's entry.
            const Expect& e = image == PaletteImage::Button ? row.button : row.overlay.value_or(row.button);
            keys.clear();
            const int focus = rig.window.focusRequests;
            // Spreads modifier values 0, 1 and 2 over the rows; for example, row 13 is clicked
            // with 1.
            const int clickShift = row.index % 3;
            palette.MouseDown(image, row.index, clickShift);
            if (e.what == Kind::Key) {
                // Expects exactly one key per click, with Mods resolved to the click's modifiers.
                EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{e.code, e.shift == Mods ? clickShift : e.shift}}))
                    << row.index;
            } else {
                EXPECT_TRUE(keys.empty()) << row.index;
            }
            // Every click, whether it sends a key or not, asks for the focus exactly once more.
            EXPECT_EQ(rig.window.focusRequests, focus + 1) << row.index;
        }
    }
}

TEST_F(CommandPaletteTest, TheEmptyButtonsOnlyGiveTheFocusBack) {
    // Buttons 70 to 72 expect no action in the table.
    for (int index : {70, 71, 72}) {
        palette.MouseDown(PaletteImage::Button, index, 0);
    }
    EXPECT_TRUE(keys.empty());
    // Three clicks on a fresh rig give one focus request each and no relighting.
    EXPECT_EQ(rig.window.focusRequests, 3);
    EXPECT_TRUE(rig.lights.relitWith.empty());
}

TEST_F(CommandPaletteTest, ThePreviewSwitchTurnsAndRelights) {
    // Overlay 59 is the preview-on switch and 58 the preview-off switch. Each relights once and
    // sends no key.
    palette.MouseDown(PaletteImage::Overlay, 59, 0);
    EXPECT_NE(rig.palette.SoundPreviewOn, 0);
    EXPECT_EQ(rig.lights.relitWith.size(), 1u);
    palette.MouseDown(PaletteImage::Overlay, 58, 0);
    EXPECT_EQ(rig.palette.SoundPreviewOn, 0);
    EXPECT_EQ(rig.lights.relitWith.size(), 2u);
    EXPECT_TRUE(keys.empty());
}

TEST_F(CommandPaletteTest, HelpModeExplainsEachImageByItsSlot) {
    // Hovering outside help mode shows nothing.
    palette.MouseMove(PaletteImage::Button, 12);
    EXPECT_TRUE(view.text.isEmpty());
    EXPECT_FALSE(view.boxVisible);

    // Overlay 60 is the help switch. Turning help mode on shows the help pointers but not yet the
    // box.
    palette.MouseDown(PaletteImage::Overlay, 60, 0);
    EXPECT_TRUE(rig.palette.HelpMode);
    EXPECT_EQ(view.pointers, std::vector<bool>{true});
    EXPECT_FALSE(view.boxVisible);

    // The Enter button explains itself and still commits.
    palette.MouseDown(PaletteImage::Button, 58, 0);
    EXPECT_EQ(view.text, PaletteHelpDisplayText(68));
    EXPECT_TRUE(view.boxVisible);
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{13, 0}}));

    // An overlay leaves the box as it is.
    view.boxVisible = false;
    // Overlay 71 sets the text from slot 71 without showing the box.
    palette.MouseDown(PaletteImage::Overlay, 71, 0);
    EXPECT_EQ(view.text, PaletteHelpDisplayText(71));
    EXPECT_FALSE(view.boxVisible);

    // The lit cut overlay shows its button's sentence.
    palette.MouseMove(PaletteImage::Overlay, 68);
    EXPECT_TRUE(view.boxVisible);
    EXPECT_EQ(view.text, PaletteHelpDisplayText(78));
    // Makes sure sentences 78 and 68 differ, so the check above tells the two slots apart.
    ASSERT_NE(PaletteHelpDisplayText(78), PaletteHelpDisplayText(68));

    // The help button shows its own sentence, then ends help mode and hides the box.
    palette.MouseDown(PaletteImage::Overlay, 60, 0);
    EXPECT_EQ(view.text, PaletteHelpDisplayText(60));
    EXPECT_FALSE(rig.palette.HelpMode);
    EXPECT_FALSE(view.boxVisible);
    // The pointers are turned off, and this is recorded after the first true.
    EXPECT_EQ(view.pointers, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace nuvelo
