// The seven note samples in AppFolder sound the seven steps of the scale from
// middle C upward.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/paths.h"
#include "support/sound_check.h"

namespace {

TEST(NoteSamplesTest, EachSampleSoundsItsStepFromMiddleCUpward) {
    struct Case {
        const char* file;
        int key;
    };
    const Case cases[] = {{"Do.Wav", 60}, {"Re.Wav", 62}, {"Mi.Wav", 64}, {"Fa.Wav", 65},
                          {"Sol.Wav", 67}, {"La.Wav", 69}, {"Si.Wav", 71}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int rate = 0;
        const std::vector<float> mono = nuvelo::test::ReadMono(nuvelo::AppFile(c.file), &rate);
        ASSERT_FALSE(mono.empty()) << nuvelo::AppFile(c.file).toStdString();
        ASSERT_GT(rate, 0);
        const double seconds = double(mono.size()) / rate;
        EXPECT_GT(seconds, 0.5);
        EXPECT_LT(seconds, 3.0);

        // The held part of the note, after the attack: the spectral peak, so
        // that a piano's stretched upper partials cannot pass for its pitch.
        const double expected = nuvelo::test::KeyFrequency(c.key);
        const double f = nuvelo::test::MeasuredFrequency(mono, rate, 0.1, 0.8, expected);
        EXPECT_NEAR(nuvelo::test::Cents(f, expected), 0.0, 25.0) << f << " Hz, want " << expected;
    }
}

}  // namespace
