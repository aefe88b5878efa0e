// A wave file as the output renders it, on a simulated device driven by a
// fake clock: where the file's sound is heard after the device stalls or
// pulls in bursts, and reading a file piece by piece at another rate.
#include <gtest/gtest.h>

#include <samplerate.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/wave_player.h"
#include "platform/wave_reader.h"
#include "platform/wave_voice.h"
#include "support/qt_app.h"
#include "support/sound_check.h"
#include "support/test_env.h"
#include "support/unusual_files.h"

using namespace nuvelo;

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 1024;
constexpr double kLatency = 0.05;
// Every sample tells which frame of the file it is: (1 + frame) / 2^20, exact
// in a float, so that a silent frame (0) is never taken for one of them.
constexpr double kMarkScale = 1 << 20;

bool WriteCountingWav(const QString& path, double seconds) {
    SNDFILE* file = test::CreateWav(path, static_cast<int>(kRate), 1, SF_FORMAT_FLOAT);
    if (!file) {
        return false;
    }
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(static_cast<double>(1 + i) / kMarkScale);
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    const bool whole = sf_write_float(file, samples.data(), count) == count;
    return sf_close(file) == 0 && whole;
}

// The notes' stream beside the voice, as the synthesiser's: notes the time
// each message given to it is heard.
class NoteEar final : public StreamSynth {
public:
    // Before each pull: the time its first frame is heard.
    void StartPull(double heardFrom) {
        heardFrom_ = heardFrom;
        at_ = 0;
    }
    void Apply(const StreamMessage&) override { heard.push_back(heardFrom_ + at_ / kRate); }
    void Render(int offset, int frames) override { at_ = offset + frames; }

    std::vector<double> heard;

private:
    double heardFrom_ = 0.0;
    int at_ = 0;
};

// A device that plays at the clock's pace with three blocks queued, as the
// sound server does: it asks for a block whenever fewer are queued. Held up,
// it neither plays nor asks; afterwards what it had queued is gone and it
// asks for three blocks at once, each heard as soon as it comes. The sound of
// every frame is noted with the time it is heard, and so is every message of
// the notes' stream when there is one.
class Device {
public:
    Device(FakeClock& clock, WaveVoice& voice, SoundStream* notes = nullptr)
        : clock_(clock), voice_(voice), notes_(notes) {}

    // Plays until the clock reads `until`.
    void RunUntil(double until) {
        while (true) {
            const double at = std::max(clock_.Now(), heardUntil_ - 2.0 * kBlock / kRate);
            if (at > until) {
                break;
            }
            clock_.Advance(at - clock_.Now());
            Pull(at);
            // The read-ahead runs on a thread of its own, by the real clock:
            // a second of sound in some 43 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        clock_.Advance(until - clock_.Now());
    }

    // The device stops for `seconds`: what it had queued is lost.
    void Stall(double seconds) {
        std::erase_if(heard_, [this](const Heard& h) { return h.at >= clock_.Now(); });
        clock_.Advance(seconds);
        heardUntil_ = clock_.Now();
    }

    // Each frame of the file heard, with the time it was heard.
    struct Heard {
        double at;
        int mark;
    };
    const std::vector<Heard>& HeardFrames() const { return heard_; }
    // When each message of the notes' stream is heard.
    const std::vector<double>& HeardNotes() const { return ear_.heard; }

private:
    void Pull(double at) {
        std::vector<float> left(kBlock, 0.0f), right(kBlock, 0.0f);
        voice_.Pull(kBlock, left.data(), right.data());
        const double first = std::max(at, heardUntil_);
        if (notes_) {
            ear_.StartPull(first);
            notes_->Render(kBlock, ear_);
        }
        for (int i = 0; i < kBlock; ++i) {
            const int mark = static_cast<int>(std::lround(left[static_cast<std::size_t>(i)] * kMarkScale));
            if (mark > 0) {
                heard_.push_back({first + i / kRate, mark});
            }
        }
        heardUntil_ = first + kBlock / kRate;
    }

    FakeClock& clock_;
    WaveVoice& voice_;
    SoundStream* notes_;
    NoteEar ear_;
    double heardUntil_ = 0.0;
    std::vector<Heard> heard_;
};

// How far ahead of its moment (positive) each heard frame is, in seconds,
// against the frame heard first: the file runs at the clock's pace from it.
std::vector<double> Ahead(const std::vector<Device::Heard>& heard) {
    std::vector<double> ahead;
    for (const auto& h : heard) {
        ahead.push_back((h.mark - heard.front().mark) / kRate - (h.at - heard.front().at));
    }
    return ahead;
}

class WaveVoiceTest : public test::PlatformTest {};

// All that the ring holds is read at each play, so that what is heard does not
// hang on when the read-ahead thread gets to run; it reads on as the sound
// plays.
constexpr WaveVoice::Reading kReadAtOnce{4.0, 4.0};

struct StallRow {
    const char* name;
    std::vector<double> stallsAt;
    double stallSeconds;
};

void PrintTo(const StallRow& row, std::ostream* os) { *os << row.name; }

class WaveVoiceStallTest : public test::PlatformTest, public ::testing::WithParamInterface<StallRow> {};

// After every stall the sound goes on where its moments say: it skips what the
// stall swallowed, may wait while the device refills, and is then exactly
// where it was against the clock before, however many stalls came.
TEST_P(WaveVoiceStallTest, AfterAStallTheSoundIsBackOnItsMoments) {
    const QString path = TempPath("counting.wav");
    ASSERT_TRUE(WriteCountingWav(path, 12.0));
    WaveVoice voice(clock, path, kRate, kLatency, static_cast<std::int64_t>(12.0 * kRate), kReadAtOnce);
    Device device(clock, voice);
    device.RunUntil(0.3);
    voice.Post(0);
    double t = 0.3;
    for (double stallAt : GetParam().stallsAt) {
        device.RunUntil(stallAt);
        device.Stall(GetParam().stallSeconds);
        t = stallAt + GetParam().stallSeconds;
    }
    device.RunUntil(t + 1.0);

    const std::vector<Device::Heard>& heard = device.HeardFrames();
    ASSERT_FALSE(heard.empty());
    const std::vector<double> ahead = Ahead(heard);
    // Before the first stall, and from a quarter of a second after the last.
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const double at = heard[i].at;
        if (at < GetParam().stallsAt.front() || at > t + 0.25) {
            ASSERT_NEAR(ahead[i], 0.0, WaveVoice::kStraySeconds + 1.0 / kRate)
                << "frame heard at " << at << " s";
        }
    }
    EXPECT_GT(heard.back().at, t + 0.9) << "heard to the end";
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, WaveVoiceStallTest,
    ::testing::Values(StallRow{"HalfASecond", {1.5}, 0.5}, StallRow{"ASecond", {1.5}, 1.0},
                      StallRow{"TwiceHalfASecond", {1.5, 3.0}, 0.5},
                      StallRow{"EveryFewSecondsBriefly", {1.0, 2.0, 3.0, 4.0, 5.0}, 0.06},
                      // Past all that was read ahead: the reading starts again there.
                      StallRow{"LongerThanWhatWasReadAhead", {1.5}, 6.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A play from a position lands on that position, also in a file at another
// rate, and a halt silences the sound until the next play.
TEST_F(WaveVoiceTest, APlayFromAPositionAndAHaltLandWithTheirMoments) {
    const QString path = TempPath("counting.wav");
    ASSERT_TRUE(WriteCountingWav(path, 8.0));
    WaveVoice voice(clock, path, kRate, kLatency, static_cast<std::int64_t>(8.0 * kRate), kReadAtOnce);
    Device device(clock, voice);
    device.RunUntil(0.3);
    voice.Post(static_cast<std::int64_t>(2.0 * kRate));
    device.RunUntil(1.3);
    voice.Post(std::nullopt);
    device.RunUntil(2.0);
    voice.Post(static_cast<std::int64_t>(5.0 * kRate));
    device.RunUntil(2.5);

    const auto& heard = device.HeardFrames();
    ASSERT_FALSE(heard.empty());
    // Each play starts with its position; the halt lands a second after the
    // first play, as it was given.
    EXPECT_EQ(heard.front().mark, 1 + static_cast<int>(2.0 * kRate));
    std::size_t second = 0;
    while (second + 1 < heard.size() && heard[second + 1].at - heard[second].at < 0.1) {
        ++second;
    }
    ASSERT_LT(second + 1, heard.size());
    EXPECT_NEAR(heard[second].at - heard.front().at, 1.0, 2.0 / kRate);
    EXPECT_NEAR(heard[second + 1].at - heard.front().at, 1.7, 2.0 / kRate);
    EXPECT_EQ(heard[second + 1].mark, 1 + static_cast<int>(5.0 * kRate));
}

// A play given for a note's moment that reaches the sound late (the window's
// thread woke late, or the file took a while to open) starts as far into the
// recording as that moment says: from its first frame on, the recording is
// where the note is, to the frame. So is a play whose file is slow to open
// when it was cued before: its command then lands on time.
struct LateRow {
    const char* name;
    bool resume;  // after a play and a halt; else the voice's first play
    double given;  // seconds after the note's moment that the command is given
    double opening = 0.0;  // seconds the file takes to open, the device playing on
    bool cued = false;  // opened at the halt, half a second before the command
};

void PrintTo(const LateRow& row, std::ostream* os) { *os << row.name; }

class WaveVoiceLateTest : public test::PlatformTest, public ::testing::WithParamInterface<LateRow> {};

TEST_P(WaveVoiceLateTest, APlayThatLandsLateIsWhereItsNoteIs) {
    const LateRow row = GetParam();
    const QString path = TempPath("counting.wav");
    ASSERT_TRUE(WriteCountingWav(path, 8.0));
    Device* device = nullptr;
    std::vector<double> opened;
    WaveVoice voice(clock, path, kRate, kLatency, static_cast<std::int64_t>(8.0 * kRate), kReadAtOnce,
                    [&](const QString& file, double rate) {
                        opened.push_back(clock.Now());
                        device->RunUntil(clock.Now() + row.opening);
                        return WaveReader::Open(file, rate);
                    });
    SoundStream notes(clock, kRate, kLatency);
    Device playing(clock, voice, &notes);
    device = &playing;
    playing.RunUntil(0.3);
    if (row.resume) {
        voice.Post(0, 0.3);
        playing.RunUntil(1.0);
        voice.Post(std::nullopt, 1.0);
    }
    const auto from = static_cast<std::int64_t>(3.0 * kRate);
    if (row.cued) {
        voice.Cue(from);
    }
    playing.RunUntil(1.5);
    const double moment = 1.5;
    notes.Post(moment, StreamMessage{0x90, 60, 60});
    playing.RunUntil(moment + row.given);
    const std::size_t opens = opened.size();
    voice.Post(from, moment);
    playing.RunUntil(moment + 1.5);

    if (row.cued) {
        EXPECT_EQ(opened.size(), opens) << "the play took what was cued";
    }
    ASSERT_EQ(playing.HeardNotes().size(), 1u);
    const double note = playing.HeardNotes().front();
    int checked = 0;
    for (const Device::Heard& h : playing.HeardFrames()) {
        if (h.mark > from) {
            const double into = static_cast<double>(h.mark - 1 - from) / kRate;
            ASSERT_NEAR(into, h.at - note, 0.001) << "frame heard " << h.at - note << " s after the note";
            ++checked;
        }
    }
    EXPECT_GT(checked, 1.0 * kRate) << "heard on";
}

INSTANTIATE_TEST_SUITE_P(
    Plays, WaveVoiceLateTest,
    // Late by 20, 60 and 150 ms: given that long after the latency, when the
    // device has rendered the note's moment already.
    ::testing::Values(LateRow{"StartLate20ms", false, kLatency + 0.020},
                      LateRow{"StartLate60ms", false, kLatency + 0.060},
                      LateRow{"StartLate150ms", false, kLatency + 0.150},
                      LateRow{"ResumeLate20ms", true, kLatency + 0.020},
                      LateRow{"ResumeLate60ms", true, kLatency + 0.060},
                      LateRow{"ResumeLate150ms", true, kLatency + 0.150},
                      // Given at the note's moment, but opened then: it lands late.
                      LateRow{"ResumeOpeningFor80ms", true, 0.0, 0.080},
                      LateRow{"ResumeCuedOpeningFor80ms", true, 0.0, 0.080, true},
                      LateRow{"StartCuedOpeningFor80ms", false, 0.0, 0.080, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file at 48 kHz, read at 44.1 kHz a piece at a time, sounds as the whole
// file converted at once does; after a seek it goes on as the whole file
// does from there.
TEST_F(WaveVoiceTest, AFileAtAnotherRateReadPieceByPieceIsTheWholeFileConverted) {
    constexpr int kFileRate = 48000;
    constexpr int kFrames = 3 * kFileRate;
    std::vector<float> file(2 * static_cast<std::size_t>(kFrames));
    for (std::size_t i = 0; i < kFrames; ++i) {
        file[2 * i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kFileRate));
        file[2 * i + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * 1250.0 * static_cast<double>(i) / kFileRate));
    }
    const QString path = TempPath("stereo48.wav");
    SNDFILE* out = test::CreateWav(path, kFileRate, 2, SF_FORMAT_FLOAT);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(sf_writef_float(out, file.data(), kFrames), kFrames);
    ASSERT_EQ(sf_close(out), 0);

    std::vector<float> whole(2 * static_cast<std::size_t>(std::ceil(kFrames * kRate / kFileRate) + 16));
    SRC_DATA all{};
    all.data_in = file.data();
    all.input_frames = kFrames;
    all.data_out = whole.data();
    all.output_frames = static_cast<long>(whole.size() / 2);
    all.src_ratio = kRate / kFileRate;
    ASSERT_EQ(src_simple(&all, SRC_SINC_MEDIUM_QUALITY, 2), 0);

    const std::unique_ptr<WaveReader> reader = WaveReader::Open(path, kRate);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Channels(), 2);
    EXPECT_EQ(reader->Frames(), static_cast<std::int64_t>(3 * kRate));
    // Pieces of odd sizes, as the read-ahead asks for what there is room for.
    std::vector<float> pieces;
    std::vector<float> piece(2 * 6100);
    for (int size = 777;; size = size % 4999 + 1013) {
        const int read = reader->Read(piece.data(), size);
        ASSERT_GE(read, 0);
        if (read == 0) {
            break;
        }
        pieces.insert(pieces.end(), piece.begin(), piece.begin() + 2 * read);
    }
    ASSERT_NEAR(static_cast<double>(pieces.size() / 2), static_cast<double>(all.output_frames_gen), 2.0);
    const std::size_t compared = std::min(pieces.size(), static_cast<std::size_t>(2 * all.output_frames_gen));
    for (std::size_t i = 0; i < compared; ++i) {
        ASSERT_NEAR(pieces[i], whole[i], 1e-4) << "frame " << i / 2;
    }

    // From the second second on: after the converter's first moments
    // (its filter starts from silence), the same sound.
    ASSERT_TRUE(reader->Seek(static_cast<std::int64_t>(kRate)));
    std::vector<float> from(2 * 8192);
    ASSERT_EQ(reader->Read(from.data(), 8192), 8192);
    for (std::size_t i = 2 * 256; i < from.size(); ++i) {
        ASSERT_NEAR(from[i], whole[2 * static_cast<std::size_t>(kRate) + i], 2e-3) << "frame " << i / 2;
    }
}

// What cannot be played is refused at the header.
TEST_F(WaveVoiceTest, AWaveReaderRefusesWhatItCannotPlay) {
    ASSERT_TRUE(test::WriteFileBytes(TempPath("text.wav"), "RIFF but not really a wave file\r\n"));
    SNDFILE* three = test::CreateWav(TempPath("three.wav"), 44100, 3, SF_FORMAT_PCM_16);
    ASSERT_NE(three, nullptr);
    const std::vector<short> frame(3 * 100, 100);
    sf_writef_short(three, frame.data(), 100);
    sf_close(three);
    for (const char* bad : {"text.wav", "three.wav", "missing.wav"}) {
        EXPECT_EQ(WaveReader::Open(TempPath(bad), kRate), nullptr) << bad;
    }
}

// A recording that is no regular file is one that cannot be opened, at once:
// a named pipe would hold the window until something wrote to it, and the
// score then plays alone. The wave player of the program refuses it too.
TEST_F(WaveVoiceTest, AWaveReaderRefusesWhatIsNoRegularFileWithoutWaiting) {
    test::EnsureQtApplication();
    const QString pipe = TempPath("pipe.in");
    for (const test::SpecialFile& special : test::MakeSpecialFiles(TempPath(""), "RIFF", 1 << 20)) {
        if (special.path.endsWith("huge.in")) {
            // Only too big for the readers of whole files.
            continue;
        }
        SCOPED_TRACE(special.name);
        bool refused = false;
        bool playerRefused = false;
        EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(5), pipe, [&] {
            refused = WaveReader::Open(special.path, kRate) == nullptr;
            SystemClock clock;
            const std::unique_ptr<WavePlayer> player = CreateQtWavePlayer(clock);
            player->SetFile(special.path);
            playerRefused = !player->Open() && !player->IsOpen();
        })) << "the open waited";
        EXPECT_TRUE(refused);
        EXPECT_TRUE(playerRefused);
    }
}

}  // namespace
