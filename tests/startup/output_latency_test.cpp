/*
 * Checks that the recording's start delay follows the latency the MIDI output reports.
 * LatentMidiOut forwards every call to the fixture's recording port but reports 0.02 seconds of
 * latency, which must give a 20 ms delay; the plain recording port gives none.
 */
#include <gtest/gtest.h>

#include "startup_fixture.h"

using namespace nuvelo;

namespace {

class OutputLatencyTest : public test::AppTest {};

// The recording port with the latency of a real-time output.
class LatentMidiOut final : public MidiOutPort {
public:
    explicit LatentMidiOut(RecordingMidiOut& port) : port_(port) {}
    bool Open() override { return port_.Open(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    bool Send(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override { return port_.Send(s, d1, d2); }
    double OutputLatency() const override { return 0.02; }
    bool Close() override { return port_.Close(); }

private:
    RecordingMidiOut& port_;
};

TEST_F(OutputLatencyTest, TheRecordingPlayedAlongStartsAsLateAsTheNotes) {
    LatentMidiOut latent(port);
    // The MIDI output is swapped in the services before the Application is built from them.
    AppServices services = Services(realFonts);
    services.platform.midi = &latent;
    app = std::make_unique<Application>(services, Edition{"B Nazanin", "Nuvelo6-F"});
    EXPECT_EQ(app->Recording.StartDelayMs(), 20);
}

TEST_F(OutputLatencyTest, AnOutputThatSendsAtOnceAddsNoDelay) {
    EXPECT_EQ(Build().Recording.StartDelayMs(), 0);
}

}  // namespace
