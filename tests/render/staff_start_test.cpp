#include <gtest/gtest.h>

#include "render/staff_start.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// Tolerance in staff units, for coordinates converted back from picture units by rig.Units.
constexpr double kTol = 1e-4;

struct Glyph {
    QByteArray bytes;
    double x;
    double y;
};

// One key line with the glyphs, cursor position and system start it must produce; glyph x, like
// the two positions, is relative to LeftMargin.
struct StaffStartCase {
    const char* keyLine;
    std::vector<Glyph> glyphs;  // in drawing order, y as offset from StaffY
    double drawXAfter;          // from LeftMargin
    double systemStartX;        // from LeftMargin
};

// A staff start at LeftMargin 3, StaffY 40, drawn by a caller whose system k is 1.3.
TEST(StaffStart, ClefKeySignatureAndRoom) {
    // In every case SystemStartX lies 5 left of DrawX: 7 and 2, 10.7 and 5.7, 3 and −2. A
    // lower-case or empty key line draws no glyph and leaves DrawX at LeftMargin.
    const StaffStartCase cases[] = {
        {"       G", {{"&", 1, -5.6}}, 7, 2},
        {"  K   BF", {{"?", 0.7, 2.13}, {"!", 4.7, -3.5 - 5.5}, {"b", 6.2, -2 - 5.5}}, 10.7, 5.7},
        {"       g", {}, 3, -2},
        {"", {}, 3, -2},
        {" N  N  G", {{"&", 1, -5.6}}, 7, 2},
        {"DDDDDDD ",
         {{"#", 0, -2.5 - 5.5},
          {"#", 1.5, -3 - 5.5},
          {"#", 3, -3.5 - 5.5},
          {"#", 4.5, -4 - 5.5},
          {"#", 6, -4.5 - 5.5},
          {"#", 7.5, -1.5 - 5.5},
          {"#", 9, -2 - 5.5}},
         13.5,
         8.5},
        {"S     KG", {{"&", 1, -5.6}, {"<", 4, -2.5 - 5.5}, {"!", 5.5, -2 - 5.5}}, 10, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyLine);
        for (bool edit : {false, true}) {
            RenderRig rig;
            rig.SetEditMode(edit);
            rig.doc.ScoreLines[1] = c.keyLine;
            for (int step = 1; step <= 7; ++step) {
                // KeySig steps 1 to 7 are filled from the same key line, so both inputs agree.
                rig.state.KeySig[step] = Column(c.keyLine, step);
            }
            rig.state.LeftMargin = 3;
            rig.state.StaffY = 40;
            rig.state.LineWidth = 80;
            // The caller's spacing is 1.3, yet the expected offsets are unscaled; the checks below
            // also require the spacing to be restored and SavedSpacing to stay 0.
            rig.state.NoteSpacing = 1.3;
            rig.state.ActiveLine = 57;
            DrawStaffStartAtUnitSpacing(rig.rc);

            const auto lines = rig.pic.Lines();
            // Exactly five lines, line i at StaffY − i: 40 down to 36.
            ASSERT_EQ(lines.size(), 5u);
            for (int i = 0; i < 5; ++i) {
                EXPECT_NEAR(rig.Units(lines[i].x1), 3, kTol);
                EXPECT_NEAR(rig.Units(lines[i].x2), 80, kTol);
                EXPECT_NEAR(rig.Units(lines[i].y1), 40 - i, kTol);
                EXPECT_NEAR(rig.Units(lines[i].y2), 40 - i, kTol);
            }
            // Every glyph printed on the picture (index 0), none in a label.
            const auto texts = rig.pic.Texts();
            ASSERT_EQ(texts.size(), c.glyphs.size());
            for (size_t g = 0; g < texts.size(); ++g) {
                EXPECT_EQ(texts[g].bytes, c.glyphs[g].bytes);
                EXPECT_NEAR(rig.Units(texts[g].x), 3 + c.glyphs[g].x, kTol);
                EXPECT_NEAR(rig.Units(texts[g].y), 40 + c.glyphs[g].y, kTol);
            }
            // The active line's label must stay hidden and empty.
            EXPECT_FALSE(rig.labels.L(57).Visible());
            EXPECT_TRUE(rig.labels.L(57).Caption().isEmpty());

            EXPECT_NEAR(rig.state.DrawX, 3 + c.drawXAfter, kTol);
            EXPECT_NEAR(rig.state.SystemStartX, 3 + c.systemStartX, kTol);
            EXPECT_EQ(rig.state.NoteSpacing, 1.3);
            EXPECT_EQ(rig.state.SavedSpacing, 0);
            EXPECT_EQ(rig.state.ActiveLine, 57);
        }
    }
}

// With k 2 the G clef moves DrawX from 10 to 18 (4·k) and sets GlyphY to 30 − 5.6. The F clef is
// printed 0.7·k right of 18, at 19.4, and DrawX ends 4.7·k on, at 27.4.
TEST(StaffStart, ClefsAdvanceByTheCurrentSpacing) {
    RenderRig rig;
    rig.state.StaffY = 30;
    rig.state.DrawX = 10;
    rig.state.NoteSpacing = 2;
    DrawGClef(rig.rc);
    EXPECT_NEAR(rig.state.DrawX, 18, kTol);
    EXPECT_NEAR(rig.state.GlyphY, 24.4, kTol);
    DrawFClef(rig.rc);
    EXPECT_NEAR(rig.Units(rig.Printed("?").at(0).x), 19.4, kTol);
    EXPECT_NEAR(rig.state.DrawX, 27.4, kTol);
    EXPECT_NEAR(rig.state.GlyphY, 32.13, kTol);
}

}  // namespace
}  // namespace nuvelo
