// The key grid: which of the five boxes of each step is on after the
// key-signature line and the key changes up to the cursor.
#include <gtest/gtest.h>

#include <vector>

#include "transcribe/key_grid.h"

namespace nuvelo {
namespace {

std::vector<int> OnBoxes(const KeyGrid& grid) {
    std::vector<int> on;
    for (int i = 0; i < KeyGridBoxCount; ++i) {
        if (grid.IsOn(i)) {
            on.push_back(i);
        }
    }
    return on;
}

struct SignatureCase {
    const char* line;
    std::vector<int> on;
};

class SignatureTable : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTable, TheKeySignatureLineReplacesTheWholeGrid) {
    ScoreLineArray lines;
    lines[1] = GetParam().line;
    KeyGrid grid;
    grid.Boxes.fill(KeyBox::On);
    ShowKeySignatureInScaleGrid(grid, lines, 1);
    EXPECT_EQ(OnBoxes(grid), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignatureTable,
    ::testing::Values(SignatureCase{"       G  ", {2, 7, 12, 17, 22, 27, 32}},
                      // Si flat.
                      SignatureCase{"      BG  ", {2, 7, 12, 17, 22, 27, 30}},
                      SignatureCase{"DKSB   G", {4, 6, 13, 15, 22, 27, 32}},
                      // A letter other than B, K, S, D counts as natural.
                      SignatureCase{"  N X  G", {2, 7, 12, 17, 22, 27, 32}},
                      // Steps beyond the line's end get no box.
                      SignatureCase{"  K ", {2, 7, 11, 17}}, SignatureCase{"", {}}));

class KeyChangeTest : public ::testing::Test {
protected:
    KeyGrid After(const char* signature, std::vector<const char*> elements, int cursor) {
        lines[1] = signature;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            lines[4 + static_cast<int>(i)] = elements[i];
        }
        KeyGrid grid;
        LoadKeyInForce(grid, lines, cursor);
        return grid;
    }
    ScoreLineArray lines;
};

TEST_F(KeyChangeTest, AKeyChangeReplacesOnlyItsOwnStep) {
    const KeyGrid koron = After("       G", {"14  8", "ALL3K", "14  8"}, 6);
    EXPECT_TRUE(koron.IsOn(11));
    EXPECT_FALSE(koron.IsOn(12));
    EXPECT_EQ(OnBoxes(koron), (std::vector<int>{2, 7, 11, 17, 22, 27, 32}));

    const KeyGrid natural = After("  K    G", {"ALL3N"}, 4);
    EXPECT_TRUE(natural.IsOn(12));
    EXPECT_FALSE(natural.IsOn(11));
    // A blank letter is natural too.
    EXPECT_TRUE(After("  K    G", {"ALL3 "}, 4).IsOn(12));
}

TEST_F(KeyChangeTest, TheLastChangeBeforeTheCursorDecides) {
    const std::vector<const char*> score{"ALL7B", "14  8", "ALL7S", "14  8", "ALL7D"};
    EXPECT_EQ(OnBoxes(After("       G", score, 7)), (std::vector<int>{2, 7, 12, 17, 22, 27, 33}));
    // The change on the cursor line counts; the one after it does not.
    EXPECT_TRUE(After("       G", score, 6).IsOn(33));
    EXPECT_TRUE(After("       G", score, 8).IsOn(34));
}

TEST_F(KeyChangeTest, OtherLinesAndLettersChangeNothing) {
    const std::vector<int> plain{2, 7, 12, 17, 22, 27, 32};
    EXPECT_EQ(OnBoxes(After("       G", {"ALL3X", "ALL8U", "ALL0B", "ALL9K", "ALL3", "ALB3K"}, 9)), plain);
    // Source n applied directly leaves a bad letter's step alone.
    KeyGrid grid = After("  K    G", {"ALL3Q"}, 3);
    ShowKeySignatureInScaleGrid(grid, lines, 4);
    EXPECT_TRUE(grid.IsOn(11));
}

TEST(KeyGridTest, TheGrayedBoxOfANewGridReadsAsOff) {
    const KeyGrid grid;
    EXPECT_EQ(grid.Boxes[1], KeyBox::Grayed);
    EXPECT_TRUE(OnBoxes(grid).empty());
    EXPECT_FALSE(grid.IsOn(-1));
    EXPECT_FALSE(grid.IsOn(35));
}

}  // namespace
}  // namespace nuvelo
