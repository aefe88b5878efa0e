// The program's sound heard through a real sound server: a private
// PulseAudio server with a null output whose monitor is recorded. A playback
// after the server was held up, the score's recording played along with a
// playback, a take of the transcription window, and the opening of the output
// on a server that answers late or not at all.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <sched.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/midi_out_recording.h"
#include "platform/pulse_output.h"
#include "platform/sound_server_output.h"
#include "platform/timing_priority.h"
#include "platform/wave_player.h"
#include "playback/headless_player.h"
#include "playback/transport.h"
#include "score/score_document.h"
#include "support/pulse_server.h"
#include "support/qt_app.h"
#include "support/sound_check.h"
#include "support/test_env.h"
#include "support/unusual_files.h"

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

// A recording of the score as the one played along: `seconds` long, silent
// but for bursts of a tone of `hertz` starting at each of `starts` seconds.
struct Bursts {
    double hertz;
    double seconds;  // each burst's length
    short amplitude;
};

bool WriteBursts(const QString& path, double seconds, const std::vector<double>& starts, const Bursts& bursts) {
    constexpr int kRate = 44100;
    std::vector<short> samples(static_cast<std::size_t>(seconds * kRate), 0);
    const auto length = static_cast<std::size_t>(bursts.seconds * kRate);
    for (double start : starts) {
        const auto first = static_cast<std::size_t>(std::llround(start * kRate));
        for (std::size_t i = 0; i < length && first + i < samples.size(); ++i) {
            samples[first + i] = static_cast<short>(
                bursts.amplitude * std::sin(2 * M_PI * bursts.hertz * static_cast<double>(i) / kRate));
        }
    }
    SNDFILE* file = test::CreateWav(path, kRate, 1, SF_FORMAT_PCM_16);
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
    // Clicks of a 1 kHz tone, 20 ms long, at 0 and 1 s.
    ASSERT_TRUE(WriteBursts(clicks, 2.0, {0.0, 1.0}, {1000.0, 0.020, 12000}));

    auto synth = CreateFluidSynthMidiOut(clock);
    ASSERT_TRUE(synth->Open());
    auto recording = CreateQtWavePlayer(clock);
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
    // Both are mixed into the one stream, each placed on its frame.
    EXPECT_NEAR(recordingLag, noteLag, 0.015) << "note heard " << noteLag << " s after its moment";
}

// A biquad band-pass (constant peak gain) at `hertz`, run over the sound.
std::vector<float> BandPass(const std::vector<float>& audio, int rate, double hertz, double q) {
    const double w = 2 * M_PI * hertz / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    std::vector<float> out(audio.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < audio.size(); ++i) {
        const double y = b0 * audio[i] + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = audio[i];
        y2 = y1;
        y1 = y;
        out[i] = static_cast<float>(y);
    }
    return out;
}

// Where bursts of a steady tone start, in seconds: the first sample past a
// third of the loudest, at least a quarter of a second after the burst before.
std::vector<double> BurstStarts(const std::vector<float>& tone, int rate) {
    float loudest = 0.0f;
    for (float v : tone) {
        loudest = std::max(loudest, std::abs(v));
    }
    std::vector<double> starts;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double at = static_cast<double>(i) / rate;
        if (std::abs(tone[i]) > loudest / 3 && (starts.empty() || at - starts.back() > 0.25)) {
            starts.push_back(at);
        }
    }
    return starts;
}

// The marks of the score's recording in the played-along tests: 30 ms of
// 6 kHz, high above the notes and quieter than they are.
constexpr Bursts kMarks{6000.0, 0.030, 2000};

// A score of `notes` quarter notes, up the scale, at `tempo`, saved nowhere:
// only its path names its recording.
ScoreDocument QuarterNotes(const QString& scorePath, int notes, int tempo) {
    ScoreDocument score;
    score.ScoreFileName = scorePath;
    std::vector<QByteArray> lines = {"       ", "TEMPO" + QByteArray::number(tempo).rightJustified(3, ' '), "RHYTM4/4"};
    for (int i = 0; i < notes; ++i) {
        lines.push_back(QByteArray::number(1 + i % 7) + "4  8");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        score.ScoreLines[static_cast<int>(i) + 1] = LineBuf(lines[i]);
    }
    score.ScoreLineCount = static_cast<int>(lines.size());
    return score;
}

// The moments of the playback's notes, as the player sent them.
std::vector<double> NoteMoments(const RecordingMidiOut& sent) {
    std::vector<double> moments;
    for (std::size_t i = 0; i < sent.Messages().size(); ++i) {
        const auto& m = sent.Messages()[i];
        if ((m.status & 0xF0) == 0x90 && m.data2 > 0 && sent.IdealTimes()[i]) {
            moments.push_back(*sent.IdealTimes()[i]);
        }
    }
    return moments;
}

// The window's event pump, with a test's look at each pass.
class WatchedPump final : public EventPump {
public:
    void PumpOnce(PumpPoint point) override {
        events_.PumpOnce(point);
        if (afterPass) {
            afterPass(point);
        }
    }
    void WaitForEvents(int maxMs) override { events_.WaitForEvents(maxMs); }

    std::function<void(PumpPoint)> afterPass;

private:
    QtEventPump events_;
};

// The real player as the window runs it, with "Play Wav" on and the score's
// recording on the real wave player, started as late as the notes sound; the
// messages to the synthesiser are also noted with their moments.
struct PlayAlongRig {
    PlayAlongRig(Clock& clock, const ScoreDocument& score, const QString& scorePath)
        : synth(CreateFluidSynthMidiOut(clock)),
          sent(clock),
          port(*synth, sent),
          recording(CreateQtWavePlayer(clock)),
          player(port, dialogs, clock, pump, score, recording.get()) {
        recording->SetStartDelayMs(static_cast<int>(std::lround(synth->OutputLatency() * 1000.0)));
        player.Transport.ScorePath = [scorePath] { return scorePath; };
        player.Transport.DialogHoldsFileName = [] { return true; };
        player.Host.PlayWavBorder = 1;
    }

    WatchedPump pump;
    ScriptedDialogs dialogs;
    std::unique_ptr<MidiOutPort> synth;
    RecordingMidiOut sent;
    test::TeeMidiOut port;
    std::unique_ptr<WavePlayer> recording;
    HeadlessPlayer player;
};

// "Play Wav" on: the score's recording plays along with a playback through the
// real player, whose thread waits out each note without letting events run,
// as the window's thread does in the program. Eight quarter notes at tempo
// 120 (or as many as a row says); the recording holds a mark an eighth of a
// second into each. Every mark is heard with its note: straight; across a
// pause, which cuts the sounding note at half its length and lets the next
// one follow at once on Play; across ten pauses, each resumed some time
// before the next note comes; and after the sound server was held up for half
// a second, which swallows what it should have played meanwhile.
struct PlayAlongRow {
    const char* name;
    enum { Straight, Paused, PausedTenTimes, ServerHeldUp } kind;
    int quarters = 8;
    int tempo = 120;
};

void PrintTo(const PlayAlongRow& row, std::ostream* os) { *os << row.name; }

class PlayAlongTest : public SoundServerTimingTest, public ::testing::WithParamInterface<PlayAlongRow> {};

TEST_P(PlayAlongTest, EveryMarkOfTheRecordingIsHeardWithItsNote) {
    test::EnsureQtApplication();
    const int kQuarters = GetParam().quarters;
    const double quarter = 60.0 / GetParam().tempo;
    constexpr double kIntoTheNote = 0.125;
    std::vector<double> marks;
    for (int k = 0; k < kQuarters; ++k) {
        marks.push_back(kIntoTheNote + quarter * k);
    }
    const QString scorePath = WorkPath("score.zel");
    const QString tempo = QString::number(GetParam().tempo);
    ASSERT_TRUE(WriteBursts(WorkPath("score-T" + tempo + ".Wav"), quarter * kQuarters + 0.5, marks, kMarks));
    const ScoreDocument score = QuarterNotes(scorePath, kQuarters, GetParam().tempo);

    PlayAlongRig rig(clock, score, scorePath);
    HeadlessPlayer& player = rig.player;
    ASSERT_TRUE(player.Prepare({}));

    StartHearing();
    rig.sent.ClearMessages();
    std::thread holder;
    double releasedAt = 0.0;
    QTimer pauser;
    int pauses = 0;
    bool slowPass = false;
    switch (GetParam().kind) {
    case PlayAlongRow::Straight:
        break;
    case PlayAlongRow::Paused:
        // Pause is handled when the player next lets events run (as note 4
        // starts, at 1.5 s) and noticed half-way through note 5; Play comes
        // in the pause loop.
        QTimer::singleShot(1300, [&] { PauseCmd_Click(player.Transport); });
        QTimer::singleShot(2300, [&] { PlayCmd_Click(player.Transport); });
        break;
    case PlayAlongRow::PausedTenTimes: {
        // Pause in the first event pass after the note that follows each
        // resume: the player lets events run as each note starts, so the
        // note after next is cut, every third note. Play comes some 0.3 s
        // into each pause.
        std::size_t notesAtResume = 0;
        double pausedAt = 0.0;
        // The event pass of the note after each resume takes a while, as one
        // that redraws the window does.
        rig.pump.afterPass = [&slowPass](PumpPoint point) {
            if (point == PumpPoint::SoundNote && std::exchange(slowPass, false)) {
                QThread::msleep(25);
            }
        };
        pauser.setInterval(5);
        QObject::connect(&pauser, &QTimer::timeout, [&, notesAtResume, pausedAt]() mutable {
            const std::size_t notes = NoteMoments(rig.sent).size();
            if (player.State.Transport.IsPaused) {
                if (clock.Now() - pausedAt > 0.8) {
                    PlayCmd_Click(player.Transport);
                    notesAtResume = notes;
                    slowPass = true;
                }
            } else if (pauses < 10 && notes > notesAtResume) {
                PauseCmd_Click(player.Transport);
                pausedAt = clock.Now();
                ++pauses;
            }
        });
        pauser.start();
        break;
    }
    case PlayAlongRow::ServerHeldUp:
        // Released between two marks, clear of the few blocks after it that
        // the output places before the server's refill shows its pace.
        holder = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1800));
            Server().Hold();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Server().Release();
            releasedAt = clock.Now();
        });
        break;
    }
    const double playedAt = clock.Now();
    player.Play();
    pauser.stop();
    if (holder.joinable()) {
        holder.join();
    }
    QThread::msleep(300);
    ASSERT_TRUE(StopHearing());
    if (GetParam().kind == PlayAlongRow::PausedTenTimes) {
        EXPECT_EQ(pauses, 10);
    }

    const std::vector<double> moments = NoteMoments(rig.sent);
    ASSERT_EQ(moments.size(), static_cast<std::size_t>(kQuarters));
    // The marks, and the first note before them.
    const std::vector<double> heard = BurstStarts(BandPass(audio, rate, kMarks.hertz, 20.0), rate);
    ASSERT_FALSE(heard.empty());
    const auto beforeMarks = static_cast<long>((heard.front() - 0.05) * rate);
    ASSERT_GT(beforeMarks, 0);
    const std::vector<double> note = Onsets({audio.begin(), audio.begin() + beforeMarks}, rate);
    ASSERT_EQ(note.size(), 1u);
    const double lag = heardFrom + note.front() - moments.front();
    EXPECT_GT(lag, 0.0);
    EXPECT_LT(heardFrom + note.front() - playedAt, 0.3) << "the first note soon after Play";

    if (GetParam().kind == PlayAlongRow::ServerHeldUp) {
        EXPECT_GE(heard.size(), marks.size() - 2) << "no more than the marks the hold swallowed are lost";
        const auto after = std::count_if(heard.begin(), heard.end(),
                                         [&](double h) { return heardFrom + h > releasedAt + 0.1; });
        EXPECT_GE(after, 3) << "marks heard after the hold";
    } else {
        EXPECT_EQ(heard.size(), marks.size()) << "every mark heard, once";
    }
    // How long after its note's moment each mark is heard: the first as far
    // into the recording as into the playback, every other one as the first.
    std::vector<double> afterTheirNotes;
    for (double h : heard) {
        const double at = heardFrom + h - lag - kIntoTheNote;
        const double moment = *std::min_element(moments.begin(), moments.end(), [at](double a, double b) {
            return std::abs(a - at) < std::abs(b - at);
        });
        afterTheirNotes.push_back(heardFrom + h - lag - moment);
    }
    EXPECT_NEAR(afterTheirNotes.front(), kIntoTheNote, 0.050);
    for (std::size_t k = 1; k < heard.size(); ++k) {
        EXPECT_NEAR(afterTheirNotes[k], afterTheirNotes.front(), 0.020)
            << "mark heard " << heard[k] - heard.front() << " s after the first";
    }
}

INSTANTIATE_TEST_SUITE_P(Recording, PlayAlongTest,
                         ::testing::Values(PlayAlongRow{"Straight", PlayAlongRow::Straight},
                                           PlayAlongRow{"PausedAndResumed", PlayAlongRow::Paused},
                                           PlayAlongRow{"PausedTenTimes", PlayAlongRow::PausedTenTimes, 31, 180},
                                           PlayAlongRow{"ServerHeldUp", PlayAlongRow::ServerHeldUp}),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording that is a named pipe, not a file, cannot be opened: the score
// plays alone, its first note at once after Play, and nothing waits for a
// writer that never comes.
TEST_F(SoundServerTimingTest, ARecordingThatIsNoRegularFileLeavesTheScoreToPlayAlone) {
    test::EnsureQtApplication();
    constexpr int kQuarters = 4;
    const QString scorePath = WorkPath("score.zel");
    const QString pipe = WorkPath("score-T120.Wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const ScoreDocument score = QuarterNotes(scorePath, kQuarters, 120);

    PlayAlongRig rig(clock, score, scorePath);
    HeadlessPlayer& player = rig.player;
    ASSERT_TRUE(player.Prepare({}));

    StartHearing();
    double playedAt = 0.0;
    EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(10), pipe, [&] {
        playedAt = clock.Now();
        player.Play();
    })) << "the playback waited on the pipe";
    QThread::msleep(300);
    ASSERT_TRUE(StopHearing());

    const std::vector<double> notes = Onsets(audio, rate);
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(kQuarters)) << "every note heard";
    EXPECT_LT(heardFrom + notes.front() - playedAt, 0.5) << "the first note soon after Play";
}

// The program's resident memory, in bytes.
long long ResidentBytes() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A recording of ten minutes at 48 kHz in stereo, as phones and most
// recorders write one, with a mark an eighth of a second into every second:
// the first note is heard at once after Play, the marks with the notes, and
// the program holds no more of the file than it plays.
TEST_F(SoundServerTimingTest, ALongRecordingAtAnotherRateStartsAtOnceAndHoldsLittleOfIt) {
    test::EnsureQtApplication();
    constexpr int kFileRate = 48000;
    constexpr int kSeconds = 600;
    constexpr double kIntoTheSecond = 0.125;
    const QString scorePath = WorkPath("long.zel");
    {
        SNDFILE* file = test::CreateWav(WorkPath("long-T60.Wav"), kFileRate, 2, SF_FORMAT_PCM_16);
        ASSERT_NE(file, nullptr);
        std::vector<short> second(2 * kFileRate, 0);
        const auto first = static_cast<std::size_t>(kIntoTheSecond * kFileRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(kMarks.seconds * kFileRate); ++i) {
            const auto v = static_cast<short>(kMarks.amplitude * std::sin(2 * M_PI * kMarks.hertz * static_cast<double>(i) / kFileRate));
            second[2 * (first + i)] = second[2 * (first + i) + 1] = v;
        }
        for (int s = 0; s < kSeconds; ++s) {
            ASSERT_EQ(sf_writef_short(file, second.data(), kFileRate), kFileRate);
        }
        ASSERT_EQ(sf_close(file), 0);
    }
    const ScoreDocument score = QuarterNotes(scorePath, 3, 60);

    PlayAlongRig rig(clock, score, scorePath);
    HeadlessPlayer& player = rig.player;
    ASSERT_TRUE(player.Prepare({}));

    StartHearing();
    rig.sent.ClearMessages();
    const long long before = ResidentBytes();
    std::atomic<bool> playing{true};
    long long most = before;
    std::thread watch([&] {
        while (playing) {
            most = std::max(most, ResidentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const double playedAt = clock.Now();
    player.Play();
    playing = false;
    watch.join();
    QThread::msleep(300);
    ASSERT_TRUE(StopHearing());

    EXPECT_LT(most - before, 64ll << 20) << "bytes more while it played";
    const std::vector<double> moments = NoteMoments(rig.sent);
    ASSERT_EQ(moments.size(), 3u);
    const std::vector<double> heard = BurstStarts(BandPass(audio, rate, kMarks.hertz, 20.0), rate);
    ASSERT_EQ(heard.size(), 3u) << "a mark in every second the score plays";
    const auto beforeMarks = static_cast<long>((heard.front() - 0.05) * rate);
    ASSERT_GT(beforeMarks, 0);
    const std::vector<double> note = Onsets({audio.begin(), audio.begin() + beforeMarks}, rate);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_LT(heardFrom + note.front() - playedAt, 0.3) << "the first note soon after Play";
    EXPECT_NEAR(heard.front() - note.front(), kIntoTheSecond, 0.050);
    for (std::size_t k = 1; k < heard.size(); ++k) {
        EXPECT_NEAR(heard[k] - heard[k - 1], 1.0, 0.020) << "mark " << k;
    }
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
    PulseOutput::Failure failure = PulseOutput::Failure::Refused;
    EXPECT_EQ(PulseOutput::Open(options, render, &why, &failure), nullptr);
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_TRUE(why.startsWith("no sound server")) << why.toStdString();
    EXPECT_EQ(failure, PulseOutput::Failure::NoServer);

    server.UseInThisProcess();
    ASSERT_TRUE(server.Hold());
    took.restart();
    why.clear();
    EXPECT_EQ(PulseOutput::Open(options, render, &why, &failure), nullptr);
    EXPECT_GE(took.elapsed(), 450);
    EXPECT_LT(took.elapsed(), 1500);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(failure, PulseOutput::Failure::NotAnswering);
    ASSERT_TRUE(server.Release());

    // The same server answering again opens, and is asked for sound.
    auto output = PulseOutput::Open(options, render, &why);
    ASSERT_NE(output, nullptr) << why.toStdString();
    QThread::msleep(200);
    output.reset();
    EXPECT_GT(rendered, 0);
}

// The thread that renders the program's sound runs at the priority the
// player's thread gets, where the system allows the player's any: on a busy
// machine it must keep up with the device as the player keeps its times.
TEST_F(SoundServerTimingTest, TheSoundIsRenderedAtThePlayersPriority) {
    TimingPriority::Level player = TimingPriority::Level::Unchanged;
    std::thread([&player] { player = TimingPriority().Got(); }).join();
    // The server plays its output, so asks for sound all the while.
    StartHearing();
    QString why;
    std::shared_ptr<SoundServerOutput> output = SoundServerOutput::Get(2000, &why);
    ASSERT_NE(output, nullptr) << why.toStdString();
    std::promise<std::pair<int, int>> seen;
    std::atomic<bool> once{false};
    const int source = output->Attach([&](int, float*, float*) {
        if (!once.exchange(true)) {
            seen.set_value({sched_getscheduler(0), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))});
        }
    });
    auto rendering = seen.get_future();
    ASSERT_EQ(rendering.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    const auto [policy, nice] = rendering.get();
    output->Detach(source);
    ASSERT_TRUE(StopHearing());
    switch (player) {
    case TimingPriority::Level::RealTime:
        EXPECT_EQ(policy, SCHED_FIFO);
        break;
    case TimingPriority::Level::Raised:
        EXPECT_LT(nice, 0);
        break;
    case TimingPriority::Level::Unchanged:
        break;
    }
}

// A server that is there but does not answer fails the whole open of the
// synthesiser within a few seconds, with the largest soundfont: it is tried
// once, and no other audio system waits for it in turn.
TEST(FluidSynthOpenTest, AServerThatDoesNotAnswerFailsTheOpenInAFewSeconds) {
    if (const QString why = test::PulseServer::Missing(); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    constexpr const char* kLarge = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    ASSERT_TRUE(QFileInfo(kLarge).isFile()) << kLarge << " is missing: install fluid-soundfont-gm";
    qputenv("NUVELO_SOUNDFONT", kLarge);
    test::PulseServer server;
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
    server.UseInThisProcess();
    ASSERT_TRUE(server.Hold());
    SystemClock clock;
    auto synth = CreateFluidSynthMidiOut(clock);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(synth->Open());
    EXPECT_LT(took.elapsed(), 3000);
    ASSERT_TRUE(server.Release());
    qunsetenv("NUVELO_SOUNDFONT");
}

// The same server held up for a second only: the open waits for it, and the
// notes are heard through it.
TEST_F(SoundServerTimingTest, AServerHeldUpForASecondAtTheOpenStillPlaysTheNotes) {
    ASSERT_TRUE(Server().Hold());
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Server().Release();
    });
    auto synth = CreateFluidSynthMidiOut(clock);
    QElapsedTimer took;
    took.start();
    const bool opened = synth->Open();
    const qint64 openMs = took.elapsed();
    release.join();
    ASSERT_TRUE(opened);
    EXPECT_GE(openMs, 900);
    EXPECT_LT(openMs, 3000);

    StartHearing();
    const double noteAt = clock.Now();
    synth->SendAt(noteAt, 0x90 | kNaturalChannel, 72, 100);
    QThread::msleep(400);
    synth->SendAt(noteAt + 0.3, 0x80 | kNaturalChannel, 72, 0);
    synth->Close();
    ASSERT_TRUE(StopHearing());
    const std::vector<double> onsets = Onsets(audio, rate);
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_LT(heardFrom + onsets[0] - noteAt, 0.15);
}

// A recording of the transcription window, 8-bit mono at 11,025 Hz, played
// by the window's own wave player: heard whole, at its pitch.
TEST_F(SoundServerTimingTest, ARecordingOfTheTranscriptionWindowIsHeardWhole) {
    constexpr int kRate = 11025;
    constexpr double kSeconds = 1.5;
    const QString take = WorkPath("Tmp.Wav");
    SNDFILE* file = test::CreateWav(take, kRate, 1, SF_FORMAT_PCM_U8);
    ASSERT_NE(file, nullptr);
    std::vector<float> tone(static_cast<std::size_t>(kSeconds * kRate));
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kRate));
    }
    ASSERT_EQ(sf_write_float(file, tone.data(), static_cast<sf_count_t>(tone.size())),
              static_cast<sf_count_t>(tone.size()));
    ASSERT_EQ(sf_close(file), 0);

    auto player = CreateQtWavePlayer(clock);
    player->SetFile(take);
    StartHearing();
    ASSERT_TRUE(player->Open());
    EXPECT_EQ(player->LengthMs(), 1500);
    player->Play();
    QThread::msleep(1800);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->PositionMs(), 1500);
    player->Close();
    ASSERT_TRUE(StopHearing());

    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < audio.size(); ++i) {
        if (std::abs(audio[i]) > 0.1f) {
            first = first == 0 ? i : first;
            last = i;
        }
    }
    ASSERT_GT(last, first);
    EXPECT_NEAR(static_cast<double>(last - first) / rate, kSeconds, 0.010);
    EXPECT_NEAR(test::ToneFrequency({audio.begin() + static_cast<long>(first), audio.begin() + static_cast<long>(last)}, rate),
                440.0, 2.0);
}

}  // namespace
}  // namespace nuvelo
