// Plain view's justified pass on whole scores: every full system ends with its
// last bar on the staff end, and nothing of a system lies beyond its last bar.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "render/prepare_view.h"
#include "render/render_score.h"
#include "support/generated_score.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kRounding = 1e-3;

// x of the rightmost bar line of each staff, by the staff's bottom line: bar
// lines are the vertical lines from the bottom line to the top one.
std::map<long, double> LastBarByStaff(const RenderRig& rig) {
    std::map<long, double> last;
    for (const PictureLine& l : rig.pic.Lines()) {
        const double x1 = rig.Units(l.x1);
        const double y1 = rig.Units(l.y1);
        const double y2 = rig.Units(l.y2);
        if (std::abs(x1 - rig.Units(l.x2)) > 1e-9 || std::abs(y1 - y2 - 4) > 1e-6) {
            continue;
        }
        const long staff = std::lround(y1 * 8);
        auto it = last.find(staff);
        if (it == last.end() || x1 > it->second) {
            last[staff] = x1;
        }
    }
    return last;
}

bool IsNoteOrRest(const QByteArray& line) {
    return !line.isEmpty() && line[0] >= '0' && line[0] <= '9';
}

struct LayoutCase {
    const char* name;
    int lines;
    std::uint32_t seed;
    bool plainOnly;
};

TEST(JustifiedLayout, FullSystemsEndOnTheStaffEndAndNothingLiesBeyondTheLastBar) {
    const LayoutCase cases[] = {
        {"2048 lines, every kind", ScoreLineCapacity, 7, false},
        {"2048 lines, notes only", ScoreLineCapacity, 11, true},
        {"small score", 60, 3, false},
    };
    for (const LayoutCase& c : cases) {
        for (const int viewSize : {2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << c.name << ", view size " << viewSize);
            RenderRig rig;
            test::SetGeneratedScore(rig.doc, c.lines, c.seed, c.plainOnly);
            rig.chrome.FontSizeSetting = viewSize;
            PrepareScoreView(rig.rc);
            const DrawingState& s = rig.state;
            ASSERT_GT(s.SystemNo, 1);
            const std::map<long, double> lastBar = LastBarByStaff(rig);

            // No note or rest right of its system's last bar.
            int checked = 0;
            for (int i = FirstElementIndex; i <= rig.doc.ScoreLineCount; ++i) {
                if (!IsNoteOrRest(rig.doc.ScoreLines[i]) || s.LineX[i] <= 0) {
                    continue;
                }
                const auto bar = lastBar.find(std::lround(double(s.LineY[i]) * 8));
                ASSERT_NE(bar, lastBar.end()) << "line " << i;
                ASSERT_LE(s.LineX[i], bar->second + 1e-6) << "line " << i;
                ++checked;
            }
            EXPECT_GT(checked, c.lines / 2);

            // Every system the measuring pass found full ends on the staff end.
            ASSERT_EQ(static_cast<int>(s.MeasuredSystems.size()), s.SystemNo);
            int full = 0;
            for (int n = 1; n <= s.SystemNo; ++n) {
                const DrawingState::MeasuredSystem& m = s.MeasuredSystems[static_cast<std::size_t>(n - 1)];
                if (m.LastBarLine == 0 || m.LastBarX / s.LineWidth < 0.6) {
                    continue;
                }
                const double staffY = s.TopMargin + (n - 1) * s.SystemSpacing;
                const auto bar = lastBar.find(std::lround(staffY * 8));
                ASSERT_NE(bar, lastBar.end()) << "system " << n;
                // The final bar stands 0.3 right of its first line, both
                // pulled back so that its glyph stays on the staff.
                const double end = n == s.SystemNo ? s.LineWidth - 0.6 : s.LineWidth;
                EXPECT_NEAR(bar->second, end, kRounding) << "system " << n;
                ++full;
            }
            EXPECT_GT(full, s.SystemNo / 2);
            // No staff line either reaches past the end.
            for (const PictureLine& l : rig.pic.Lines()) {
                ASSERT_LE(rig.Units(std::max(l.x1, l.x2)), s.LineWidth + 1e-6);
            }
        }
    }
}

}  // namespace
}  // namespace nuvelo
