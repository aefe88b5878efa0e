// A playback heard through a real sound server: a private PulseAudio server
// with a null output whose monitor is recorded. The server is held up once
// before the playback, as an underrun or an output moved to another device
// does; every note is then heard once, at the score's spacing, the first soon
// after its moment, and a note sent at once after the playback is heard at
// once.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/midi_out_recording.h"
#include "platform/pulse_output.h"
#include "platform/wave_player.h"
#include "playback/headless_player.h"
#include "score/score_document.h"
#include "support/pulse_server.h"
#include "support/qt_app.h"
#include "support/sound_check.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kNotes = 8;

// At tempo 60 a 32nd lasts 0.125 s: a quarter-second note, then a
// quarter-second rest, eight times, up the scale.
ScoreDocument Score() {
    ScoreDocument score;
    score.ScoreFileName = "Untitled";
    std::vector<QByteArray> lines = {"       G", "TEMPO 60", "RHYTM4/4"};
    for (int i = 0; i < kNotes; ++i) {
        lines.push_back(QByteArray::number(1 + i % 7) + "4  2");
        lines.push_back("03  2");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        score.ScoreLines[static_cast<int>(i) + 1] = LineBuf(lines[i]);
    }
    score.ScoreLineCount = static_cast<int>(lines.size());
    return score;
}

// Where notes start, in seconds from the start of the recording: the level
// over 5 ms windows rising past a fifth of the loudest window and to more
// than twice the quietest of the 30 ms before it (a note rings on under the
// next one), at least 0.15 s after the onset before.
std::vector<double> Onsets(const std::vector<float>& audio, int rate) {
    const std::size_t window = static_cast<std::size_t>(rate / 200);
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= audio.size(); at += window) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + window; ++i) {
            sum += static_cast<double>(audio[i]) * audio[i];
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    std::vector<double> onsets;
    for (std::size_t k = 6; k < levels.size(); ++k) {
        const double before = *std::min_element(levels.begin() + static_cast<long>(k) - 6, levels.begin() + static_cast<long>(k));
        const double at = static_cast<double>(k * window) / rate;
        if (levels[k] > 0.2 * loudest && levels[k] > 2.0 * before && (onsets.empty() || at - onsets.back() > 0.15)) {
            // The first sample of the window, or of the one before it, that
            // rises past the quiet before.
            std::size_t first = (k - 1) * window;
            while (first < (k + 1) * window && std::abs(audio[first]) < 3.0 * before + 0.02 * loudest) {
                ++first;
            }
            onsets.push_back(static_cast<double>(first) / rate);
        }
    }
    return onsets;
}

// A private server with the soundfont of these tests, and a recording of what
// its output plays, with the clock time at which the recording's first frame
// was heard.
class SoundServerTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString why = test::PulseServer::Missing(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_TRUE(QFileInfo(kSoundfont).isFile()) << kSoundfont << " is missing: install timgm6mb-soundfont";
        qputenv("NUVELO_SOUNDFONT", kSoundfont);
        server_ = std::make_unique<test::PulseServer>();
        ASSERT_TRUE(server_->Ok()) << server_->Error().toStdString();
        server_->UseInThisProcess();
        qputenv("NUVELO_WORK_DIR", work_.path().toUtf8());
    }

    void TearDown() override { qunsetenv("NUVELO_SOUNDFONT"); }

    QString WorkPath(const QString& name) const { return work_.path() + "/" + name; }
    test::PulseServer& Server() { return *server_; }

    // Starts recording the output. The file grows as the monitor hands over
    // its sound, a little after it was played, so each look at its size gives
    // a time no earlier than that of its first frame; the earliest is kept.
    void StartHearing() {
        ASSERT_TRUE(server_->StartCapture(Heard()));
        for (int i = 0; i < 40; ++i) {
            looks_.push_back({clock.Now(), QFileInfo(Heard()).size()});
            QThread::msleep(5);
        }
    }

    // Ends the recording and reads it: false when it holds nothing.
    bool StopHearing() {
        if (!server_->StopCapture()) {
            return false;
        }
        audio = test::ReadMono(Heard(), &rate);
        if (rate <= 0 || audio.empty()) {
            return false;
        }
        constexpr qint64 kHeader = 44;
        const double bytesPerFrame =
            static_cast<double>(QFileInfo(Heard()).size() - kHeader) / static_cast<double>(audio.size());
        heardFrom = looks_.front().first;
        for (const auto& [at, size] : looks_) {
            heardFrom = std::min(heardFrom, at - static_cast<double>(size - kHeader) / bytesPerFrame / rate);
        }
        return true;
    }

    SystemClock clock;
    std::vector<float> audio;
    int rate = 0;
    // The clock time of the recording's first frame.
    double heardFrom = 0.0;

private:
    QString Heard() const { return WorkPath("heard.wav"); }

    QTemporaryDir work_;
    std::unique_ptr<test::PulseServer> server_;
    std::vector<std::pair<double, qint64>> looks_;
};

TEST_F(SoundServerTimingTest, AfterTheServerWasHeldUpEveryNoteIsHeardOnTime) {
    QtEventPump pump;
    ScriptedDialogs dialogs;
    auto synth = CreateFluidSynthMidiOut(clock);
    RecordingMidiOut sent(clock);
    test::TeeMidiOut port(*synth, sent);
    const ScoreDocument score = Score();
    HeadlessPlayer player(port, dialogs, clock, pump, score);
    ASSERT_TRUE(player.Prepare({}));

    // The server stops for half a second with the output open, then goes on.
    QThread::msleep(300);
    ASSERT_TRUE(Server().Hold());
    QThread::msleep(500);
    ASSERT_TRUE(Server().Release());
    QThread::msleep(300);

    StartHearing();
    sent.ClearMessages();
    player.Play();
    // Then a note sent at once, as a typed note or a click of the count-in.
    QThread::msleep(1000);
    const double atOnce = clock.Now();
    port.Send(0x90 | kNaturalChannel, 72, 100);
    QThread::msleep(250);
    port.Send(0x80 | kNaturalChannel, 72, 0);
    QThread::msleep(800);
    ASSERT_TRUE(StopHearing());

    // Every note of the playback goes out with its moment; the last note goes
    // out at once.
    std::vector<double> moments;
    for (std::size_t i = 0; i < sent.Messages().size(); ++i) {
        const auto& m = sent.Messages()[i];
        if ((m.status & 0xF0) == 0x90 && m.data2 > 0 && m.status != (0x90 | kCountInChannel)) {
            EXPECT_EQ(sent.IdealTimes()[i].has_value(), moments.size() < static_cast<std::size_t>(kNotes));
            moments.push_back(sent.IdealTimes()[i].value_or(atOnce));
        }
    }
    ASSERT_EQ(moments.size(), static_cast<std::size_t>(kNotes) + 1);

    const std::vector<double> onsets = Onsets(audio, rate);
    ASSERT_EQ(onsets.size(), moments.size()) << "one onset for every note";
    for (std::size_t i = 0; i < static_cast<std::size_t>(kNotes); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_NEAR(onsets[i] - onsets[0], moments[i] - moments[0], 0.030);
    }
    const double firstLag = heardFrom + onsets[0] - moments[0];
    EXPECT_GT(firstLag, 0.0);
    EXPECT_LT(firstLag, 0.15) << "the first note soon after its moment";
    const double atOnceLag = heardFrom + onsets.back() - atOnce;
    EXPECT_GT(atOnceLag, 0.0);
    EXPECT_LT(atOnceLag, 0.1) << "a note sent at once is heard at once";
}

// Runs events for `ms` milliseconds, as the window does while it waits.
void RunEventsFor(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// A recording of the score as the one played along: clicks of a 1 kHz tone,
// 20 ms long, at 0 and 1 s.
bool WriteClicks(const QString& path) {
    constexpr int kRate = 44100;
    std::vector<short> samples(2 * kRate, 0);
    for (int start : {0, kRate}) {
        for (int i = 0; i < kRate / 50; ++i) {
            samples[static_cast<std::size_t>(start + i)] =
                static_cast<short>(12000 * std::sin(2 * M_PI * 1000.0 * i / kRate));
        }
    }
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    const bool whole = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                       static_cast<sf_count_t>(samples.size());
    return sf_close(file) == 0 && whole;
}

// The recording played along with a playback starts with the notes: a note
// placed at a moment and the recording started at that moment, as the player
// starts it with the output's latency as its delay, are heard together.
TEST_F(SoundServerTimingTest, TheRecordingPlayedAlongIsHeardWithTheNotes) {
    test::EnsureQtApplication();
    const QString clicks = WorkPath("score-T60.Wav");
    ASSERT_TRUE(WriteClicks(clicks));

    auto synth = CreateFluidSynthMidiOut(clock);
    ASSERT_TRUE(synth->Open());
    auto recording = CreateQtWavePlayer();
    recording->SetStartDelayMs(static_cast<int>(std::lround(synth->OutputLatency() * 1000.0)));
    recording->SetFile(clicks);
    ASSERT_TRUE(recording->Open());

    StartHearing();
    // First the note alone, then the recording alone, each at its moment.
    const double noteAt = clock.Now();
    synth->SendAt(noteAt, 0x90 | kNaturalChannel, 72, 100);
    RunEventsFor(300);
    synth->SendAt(noteAt + 0.3, 0x80 | kNaturalChannel, 72, 0);
    RunEventsFor(1200);
    const double recordingAt = clock.Now();
    recording->Play(0);
    RunEventsFor(700);
    recording->Stop();
    recording->Close();
    RunEventsFor(300);
    synth->Close();
    ASSERT_TRUE(StopHearing());

    // Each heard on its own: the note before the recording started, the
    // recording's first click after.
    const auto split = static_cast<std::size_t>(std::max(0.0, (recordingAt - 0.3 - heardFrom) * rate));
    ASSERT_LT(split, audio.size());
    const std::vector<double> note = Onsets({audio.begin(), audio.begin() + static_cast<long>(split)}, rate);
    const std::vector<double> click = Onsets({audio.begin() + static_cast<long>(split), audio.end()}, rate);
    ASSERT_EQ(note.size(), 1u);
    ASSERT_EQ(click.size(), 1u);
    const double noteLag = heardFrom + note[0] - noteAt;
    const double recordingLag = heardFrom + static_cast<double>(split) / rate + click[0] - recordingAt;
    EXPECT_GT(noteLag, 0.0);
    // The recording's own stream is made when it starts to play, which the
    // server takes a varying few tens of milliseconds to do.
    EXPECT_NEAR(recordingLag, noteLag, 0.045) << "note heard " << noteLag << " s after its moment";
}

// An output that finds no server, or one that does not answer, fails its open
// within its time and says why, and renders nothing.
TEST(PulseOutputTest, NoServerOrAServerThatDoesNotAnswerFailsTheOpenInTime) {
    if (const QString why = test::PulseServer::Missing(); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    test::PulseServer server;
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
    int rendered = 0;
    auto render = [&rendered](int frames, float*, float*) { rendered += frames; };
    PulseOutput::Options options;
    options.connectTimeoutMs = 500;

    const QTemporaryDir empty;
    qputenv("PULSE_SERVER", ("unix:" + empty.path() + "/no-server").toUtf8());
    QElapsedTimer took;
    took.start();
    QString why;
    EXPECT_EQ(PulseOutput::Open(options, render, &why), nullptr);
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_TRUE(why.startsWith("no sound server")) << why.toStdString();

    server.UseInThisProcess();
    ASSERT_TRUE(server.Hold());
    took.restart();
    why.clear();
    EXPECT_EQ(PulseOutput::Open(options, render, &why), nullptr);
    EXPECT_GE(took.elapsed(), 450);
    EXPECT_LT(took.elapsed(), 1500);
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(server.Release());

    // The same server answering again opens, and is asked for sound.
    auto output = PulseOutput::Open(options, render, &why);
    ASSERT_NE(output, nullptr) << why.toStdString();
    QThread::msleep(200);
    output.reset();
    EXPECT_GT(rendered, 0);
}

}  // namespace
}  // namespace nuvelo
