#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_fixture.h"
#include "render/render_score.h"
#include "support/render_rig.h"

using namespace nuvelo;

namespace {

// The play-range bars count the measures the render drew; the player walks by
// its own count. Where the two differ, a chosen range plays other measures
// than the ones the user sees numbered.
struct CountCase {
    const char* name;
    const char* rhythm;
    std::vector<const char*> elements;
    int measures;
};

class MeasureCountTest : public test::PlayerTest {
protected:
    int RenderedMeasures(const CountCase& c) {
        test::RenderRig rig;
        std::vector<const char*> lines = {"       G", "TEMPO60", c.rhythm};
        lines.insert(lines.end(), c.elements.begin(), c.elements.end());
        int index = 1;
        for (const char* line : lines) {
            rig.doc.ScoreLines[index++] = LineBuf(line);
        }
        rig.doc.ScoreLineCount = index - 1;
        RenderScore(rig.rc);
        return rig.state.MeasureNo;
    }

    // Measures the player counted when it closes: after the last bar line it
    // stands at the measure after it.
    int PlayedMeasures(const CountCase& c) {
        int closing = 0;
        pump.At(
            [&](int, PumpPoint p) {
                if (p == PumpPoint::Closing) {
                    closing = state.Player.PlayMeasureNumber;
                }
                return false;
            },
            [] {});
        SetHeader("       G", "TEMPO60", c.rhythm);
        std::vector<QByteArray> elements(c.elements.begin(), c.elements.end());
        SetElements(elements);
        ReadyToPlay();
        Play();
        return closing - 1;
    }
};

TEST_F(MeasureCountTest, PlayerCountsTheMeasuresTheRenderDraws) {
    const CountCase cases[] = {
        {"quarters", "RHYTM2/4", {"13  8", "23  8", "33  8", "43  8"}, 2},
        {"eighths and a half", "RHYTM2/4", {"13  4", "23  4", "33  4", "43  4", "53 16"}, 2},
        {"dotted and rests", "RHYTM3/4", {"13 12", "23  4", "03  8", "33 16", "03  8"}, 2},
        {"grace notes add no time", "RHYTM2/4", {"13 -1", "23  8", "33  8", "43 -1", "53 16"}, 2},
        {"a triplet", "RHYTM2/4", {"13  4  L3", "23  4", "33  4", "43  8", "53 16"}, 2},
        {"a rhythm change", "RHYTM2/4", {"13 16", "RHYTM3/4", "23 24", "33 24"}, 3},
        {"an overfull measure", "RHYTM2/4", {"13 16", "23  8", "33 16"}, 2},
        {"sixteenths", "RHYTM1/4", {"13  2", "23  2", "33  2", "43  2", "53  8"}, 2},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int rendered = RenderedMeasures(c);
        EXPECT_EQ(rendered, c.measures);
        EXPECT_EQ(PlayedMeasures(c), rendered);
    }
}

}  // namespace
