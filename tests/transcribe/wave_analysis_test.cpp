// The whole analysis on recordings made in the test: the files it leaves in
// the work folder, the window values it sets and the hooks it calls.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_env.h"
#include "wave_maker.h"
#include "transcribe/analysis_files.h"
#include "transcribe/wave_analysis.h"
#include "transcribe/wave_copy.h"

namespace nuvelo {
namespace {

using test::NoteFrequency;
using test::Samples;
using test::Tone;

// Each test writes a recording to a temporary file, runs the whole analysis through Run with the
// fixture's settings, state, input and hooks, and reads back what it left in the work folder.
// State is not reset between runs in one test, so later runs see what earlier ones set. Every hook
// appends its label to calls, so the order of hook calls can be compared.
class WaveAnalysisTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Record writes here and every run reads from here; clearing the path is how a test
        // produces a run without a wave file.
        input.TextWaveFile = TempPath("take.wav");
        // The program's work folder (NUVELO_WORK_DIR in the tests).
        input.Folder.clear();
        hooks.StopRecordingTimer = [this] { calls.push_back("stop timer"); };
        // One hook serves both switches: false is logged as "disable" and true as "enable".
        hooks.EnableAnalysis = [this](bool on) { calls.push_back(on ? "enable" : "disable"); };
        hooks.ViewWave = [this] { calls.push_back("view"); };
        hooks.PlayFoundNotes = [this] { calls.push_back("play"); };
    }

    void Record(const std::vector<Tone>& tones) {
        ASSERT_TRUE(test::WriteU8Wave(input.TextWaveFile, Samples(tones)));
    }
    // Reads the fixture fields at call time, so a test can change settings or input between calls
    // and run again on the same recording.
    AnalysisOutcome Run() { return CmTranslateClick(settings, state, input, hooks); }

    QByteArray File(const char* name) const { return test::ReadFileBytes(WorkPath(QString::fromLatin1(name))); }
    // A file that cannot be parsed as records gives an empty vector, so an empty result does not
    // tell a missing file from one with no records.
    std::vector<PitchSegment> Records(const char* name) const {
        return ReadPitchRecords(WorkPath(QString::fromLatin1(name))).value_or(std::vector<PitchSegment>{});
    }
    // Keeps only the Note field, in file order, so a whole note sequence can be compared in one
    // expectation.
    static std::vector<double> NotesOf(const std::vector<PitchSegment>& records) {
        std::vector<double> out;
        for (const PitchSegment& r : records) {
            out.push_back(r.Note);
        }
        return out;
    }

    TranscriptionSettings settings;
    // Carries BitRate, Lenf97, SilentInd and the Analysing flag from run to run.
    TranscriptionState state;
    AnalysisInput input;
    AnalysisHooks hooks;
    std::vector<std::string> calls;
};

// At 11025 samples a second this is 3308 bytes of silence, 11025 of tone and 3308 of silence:
// 17641 samples in all.
const std::vector<Tone> Sine440{{0, 0.3}, {440, 1.0}, {0, 0.3}};

TEST_F(WaveAnalysisTest, TheRecorderFormatHasTheCanonicalHeader) {
    Record(Sine440);
    const QByteArray bytes = test::ReadFileBytes(input.TextWaveFile);
    // 17641 samples is odd, so the file is 44 + 17641 + 1 = 17686 bytes.
    const qint64 samples = Samples(Sine440).size();
    // The data chunk is padded to an even length.
    ASSERT_EQ(bytes.size(), 44 + samples + samples % 2);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.mid(36, 4), "data");
    const AnalysisWaveHeader header =
        InspectAnalysisWave(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    EXPECT_TRUE(header.Usable);
    EXPECT_EQ(header.BitRate, 11025);
    // 44 + 17641 = 17685, the position of the last sample when the first data byte counts as 45.
    EXPECT_EQ(header.LastDataPosition, 44 + samples);
}

TEST_F(WaveAnalysisTest, ASineAt440IsOneNote69InEveryMode) {
    Record(Sine440);
    // The same recording is analysed in each mode; the checks after the loop see the state left by
    // the last run.
    for (NoteChoice mode : {NoteChoice::Key, NoteChoice::TwelveStep, NoteChoice::TwentyFourStep}) {
        settings.OptScTr = mode;
        const AnalysisOutcome outcome = Run();
        EXPECT_TRUE(outcome.WaveUsable);
        EXPECT_TRUE(outcome.FilesWritten);
        const auto segments = Records(SegmentFileName);
        ASSERT_EQ(segments.size(), 1U) << int(mode);
        EXPECT_EQ(segments[0].Note, 69);
        EXPECT_NEAR(segments[0].Frequency, 440, 1.0);
        // The notes file also reduces to the single note 69.
        EXPECT_EQ(NotesOf(Records(NoteFileName)), std::vector<double>{69}) << int(mode);
    }
    const qint64 length = test::ReadFileBytes(input.TextWaveFile).size();
    EXPECT_EQ(state.BitRate, 11025);
    // The whole file length, pad byte included: 17686 bytes here.
    EXPECT_EQ(state.Lenf97, length);
    EXPECT_EQ(state.SilentInd, qint64(Records(SegmentFileName)[0].Start));
    // The segment starts near the end of the silence (position 45 + 0.3 s).
    EXPECT_NEAR(state.SilentInd, 45 + 3308, 150);

    // Every field a plain number, CR LF after each record.
    static const QRegularExpression tmp2Line("^-?\\d+,-?\\d+,\\d+(\\.\\d+)?,69\r\n$");
    // The pattern is anchored at both ends without multiline mode, so the file must hold exactly
    // one record.
    EXPECT_TRUE(tmp2Line.match(QString::fromLatin1(File(SegmentFileName))).hasMatch()) << File(SegmentFileName).constData();
    // The frequency field here must be a whole number from 430 to 449.
    static const QRegularExpression tmp3Line("^\\d+,\\d+,4[34]\\d,69\r\n$");
    EXPECT_TRUE(tmp3Line.match(QString::fromLatin1(File(NoteFileName))).hasMatch()) << File(NoteFileName).constData();

    // The trace has a line for every byte from 50 up to the third byte from the end.
    const QByteArray trace = File(TraceFileName);
    EXPECT_TRUE(trace.startsWith("50,0\r\n"));
    // Positions 50 through length − 2 get one line each: 17684 − 50 + 1 = 17635 lines for this
    // recording.
    EXPECT_EQ(trace.count("\r\n"), length - 2 - 50 + 1);
    EXPECT_TRUE(trace.endsWith("\n" + QByteArray::number(length - 2) + ",0\r\n"));
    const auto cycles = ReadCycleRecords(WorkPath("tmp1"));
    ASSERT_TRUE(cycles.has_value());
    // There is one cycle record per period, so a second of 440 Hz gives about 440 records.
    EXPECT_NEAR(double(cycles->size()), 440, 3);
}

TEST_F(WaveAnalysisTest, ADetachedCMajorScaleGivesItsNotes) {
    // Eight notes of 0.5 s, each followed by 0.1 s of silence so that the segments come apart.
    std::vector<Tone> tones{{0, 0.1}};
    const std::vector<double> scale{60, 62, 64, 65, 67, 69, 71, 72};
    for (double note : scale) {
        tones.push_back({NoteFrequency(note), 0.5});
        tones.push_back({0, 0.1});
    }
    Record(tones);
    // At tempo 120 a beat is 0.5 s, which is 5512.5 bytes at 11025 a second; VSMinDur 2 makes the
    // quantum a quarter of that.
    input.ShownTempo = 120;
    settings.VSMinDur = 2;
    for (NoteChoice mode : {NoteChoice::Key, NoteChoice::TwelveStep, NoteChoice::TwentyFourStep}) {
        settings.OptScTr = mode;
        const AnalysisOutcome outcome = Run();
        ASSERT_TRUE(outcome.Notes.has_value());
        EXPECT_EQ(NotesOf(Records(NoteFileName)), scale) << int(mode);
        EXPECT_EQ(outcome.Notes->size(), scale.size());
    }
    // Starts and ends fall on the quantum: a 16th at tempo 120, 1378.125 bytes.
    const AnalysisOutcome last = Run();
    for (const QuantizedNote& note : *last.Notes) {
        const double quanta = note.Start / 1378.125;
        // The tolerance, a 1378th of a quantum, is about one byte.
        EXPECT_NEAR(quanta, std::round(quanta), 1.0 / 1378) << note.Start;
    }
}

// A quarter tone halfway between 63 and 64, named according to the mode and the key text.
TEST_F(WaveAnalysisTest, EKoronIsNamedByTheMode) {
    Record({{0, 0.2}, {NoteFrequency(63.5), 1.0}, {0, 0.2}});
    struct Case {
        NoteChoice mode;
        const char* key;
        double note;
    };
    // As checked: the 24-step mode keeps 63.5; in Key mode a K in the third place of the key keeps
    // 63.5, a blank key gives 64, and a B in that place gives 63.
    for (const Case& c : {Case{NoteChoice::TwentyFourStep, "       ", 63.5}, Case{NoteChoice::Key, "  K    ", 63.5},
                          Case{NoteChoice::Key, "       ", 64}, Case{NoteChoice::Key, "  B    ", 63}}) {
        settings.OptScTr = c.mode;
        // The key is copied as its seven characters; each literal above has exactly seven.
        input.Key = {c.key[0], c.key[1], c.key[2], c.key[3], c.key[4], c.key[5], c.key[6]};
        Run();
        EXPECT_EQ(NotesOf(Records(SegmentFileName)), std::vector<double>{c.note}) << c.key;
    }
}

TEST_F(WaveAnalysisTest, QuarterTonesAreNamedExactlyInTheTwentyFourStepMode) {
    const std::vector<double> melody{60.5, 61.5, 65.5, 69.5, 70.5, 71.5, 74.5, 57.5};
    std::vector<Tone> tones{{0, 0.1}};
    for (double note : melody) {
        tones.push_back({NoteFrequency(note), 0.5});
        tones.push_back({0, 0.1});
    }
    Record(tones);
    settings.OptScTr = NoteChoice::TwentyFourStep;
    Run();
    // Both the segment file and the notes file keep the half steps unrounded.
    EXPECT_EQ(NotesOf(Records(SegmentFileName)), melody);
    EXPECT_EQ(NotesOf(Records(NoteFileName)), melody);
}

TEST_F(WaveAnalysisTest, ALowerReferenceTunesTheScale) {
    // The first tone is 432 Hz itself, which with the reference at 432 is note 69.
    Record({{0, 0.2}, {432, 1.0}, {0, 0.2}, {NoteFrequency(63.5, 432), 1.0}, {0, 0.2}});
    settings.HSBaseF = 432;
    settings.OptScTr = NoteChoice::TwentyFourStep;
    Run();
    EXPECT_EQ(NotesOf(Records(SegmentFileName)), (std::vector<double>{69, 63.5}));
}

TEST_F(WaveAnalysisTest, TheSelectionLimitsTheWalkAndPositionsCountFromItsEdge) {
    Record(Sine440);
    settings.ChSel = true;
    // ImgSel holds Left, Width and Visible; with ChSel on, the run walks only the 5000 bytes from
    // 4000 on.
    settings.ImgSel = {4000, 5000, true};
    settings.PScaleWidth = 20000;
    Run();
    const QByteArray trace = File(TraceFileName);
    EXPECT_TRUE(trace.startsWith("0,"));
    // Relative positions 0 through 5000, both edges included, give 5001 lines.
    EXPECT_EQ(trace.count("\r\n"), 5001);
    EXPECT_TRUE(trace.contains("\n5000,"));
    EXPECT_FALSE(trace.contains("\n5001,"));
    const auto segments = Records(SegmentFileName);
    ASSERT_EQ(segments.size(), 1U);
    // The first records measure back to the walk's start; the segment begins
    // once the spans settle.
    EXPECT_GE(segments[0].Start, 0);
    EXPECT_LT(segments[0].Start, 200);
    EXPECT_LE(segments[0].End, 5000);
    // SilentInd, like the segment, is measured from the selection's edge.
    EXPECT_EQ(state.SilentInd, qint64(segments[0].Start));
}

TEST_F(WaveAnalysisTest, ASelectionTooNarrowToUseStillShiftsThePositions) {
    Record(Sine440);
    settings.ChSel = true;
    settings.ImgSel = {1000.5, 10, false};  // a plain click: width of a thousandth of the view
    settings.PScaleWidth = 20000;
    Run();
    const QByteArray trace = File(TraceFileName);
    // The walk covers the whole file as it would without a selection, but each position is written
    // less the selection's left of 1000.5, so the first one, 50, appears as −951.
    EXPECT_TRUE(trace.startsWith("-951,")) << trace.left(20).constData();
    // The line count therefore matches that of an unselected run.
    EXPECT_EQ(trace.count("\r\n"), state.Lenf97 - 2 - 50 + 1);
}

TEST_F(WaveAnalysisTest, LeavingOutTheSilenceSelectsFromTheFirstSegment) {
    Record(Sine440);
    // With ChSilent on, the run afterwards selects from the first segment's start to the end of
    // the file and switches the selection on.
    settings.ChSilent = true;
    Run();
    const qint64 silent = state.SilentInd;
    EXPECT_GT(silent, 3000);
    EXPECT_TRUE(settings.ChSel);
    EXPECT_TRUE(settings.ImgSel.Visible);
    EXPECT_EQ(settings.ImgSel.Left, double(silent));
    EXPECT_EQ(settings.ImgSel.Width, double(state.Lenf97 - silent));
    const auto notes = Records(NoteFileName);
    ASSERT_EQ(notes.size(), 1U);
    // The notes file counts from the new selection's edge, so its first note starts at 0.
    EXPECT_EQ(notes[0].Start, 0);
    // "tmp2" keeps the positions of the run.
    EXPECT_EQ(Records(SegmentFileName)[0].Start, double(silent));

    // The next run works on the selection left behind.
    Run();
    // Now that ChSel is on, the walk starts at the selection's edge.
    EXPECT_TRUE(File(TraceFileName).startsWith("0,"));
}

TEST_F(WaveAnalysisTest, HooksRunAroundTheAnalysis) {
    Record(Sine440);
    Run();
    // Expected order: the timer is stopped, analysis is switched off, the wave is redrawn, the
    // found notes are played, and analysis is switched back on.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop timer", "disable", "view", "play", "enable"}));

    calls.clear();
    // With no wave file path, only the timer hook runs and the run reports NoWaveFile.
    input.TextWaveFile.clear();
    const AnalysisOutcome outcome = Run();
    EXPECT_EQ(outcome.Result, AnalysisOutcome::Status::NoWaveFile);
    EXPECT_EQ(calls, std::vector<std::string>{"stop timer"});
}

// The play hook starts a second analysis with no hooks. Because state.Analysing is still set
// during the outer run, the inner call returns Busy, and the flag is cleared once the outer run
// ends.
TEST_F(WaveAnalysisTest, NoSecondAnalysisStartsDuringTheFoundNotesPlayback) {
    Record(Sine440);
    AnalysisOutcome::Status inner = AnalysisOutcome::Status::Analysed;
    hooks.PlayFoundNotes = [&] { inner = CmTranslateClick(settings, state, input, {}).Result; };
    EXPECT_EQ(Run().Result, AnalysisOutcome::Status::Analysed);
    EXPECT_EQ(inner, AnalysisOutcome::Status::Busy);
    EXPECT_FALSE(state.Analysing);
}

TEST_F(WaveAnalysisTest, WithoutSegmentsTheOldNotesStayAndTheSegmentFileIsEmpty) {
    Record(Sine440);
    Run();
    const QByteArray notes = File(NoteFileName);
    ASSERT_FALSE(notes.isEmpty());

    // On this recording the Men detector finds no cycles, so the cycle, segment and trace files
    // end up empty while the notes file keeps the first run's text; every hook still runs.
    settings.Method = CycleMethod::Men;
    calls.clear();
    const AnalysisOutcome outcome = Run();
    EXPECT_TRUE(File(CycleFileName).isEmpty());
    EXPECT_TRUE(File(SegmentFileName).isEmpty());
    EXPECT_TRUE(File(TraceFileName).isEmpty());
    EXPECT_EQ(File(NoteFileName), notes);
    EXPECT_FALSE(outcome.Notes.has_value());
    EXPECT_EQ(calls, (std::vector<std::string>{"stop timer", "disable", "view", "play", "enable"}));

    settings.Method = CycleMethod::Simple;
    // A second of the zero line: the Simple detector writes a trace but finds no segment.
    Record({{0, 1.0}});
    Run();
    EXPECT_FALSE(File(TraceFileName).isEmpty());
    EXPECT_TRUE(File(SegmentFileName).isEmpty());
    EXPECT_EQ(File(NoteFileName), notes);
}

TEST_F(WaveAnalysisTest, TheWomenDetectorFindsASine) {
    Record(Sine440);
    settings.Method = CycleMethod::Women;
    Run();
    // The Women detector leaves the trace file empty.
    EXPECT_TRUE(File(TraceFileName).isEmpty());
    EXPECT_EQ(NotesOf(Records(SegmentFileName)), std::vector<double>{69});
}

TEST_F(WaveAnalysisTest, AnyCycleCountTextIsSafe) {
    Record(Sine440);
    // Empty, non-numeric, zero, negative and out-of-range texts all leave the result at 69.
    for (const char* text : {"0", "abc", "", "12", "-4", "9", "1"}) {
        settings.Combo1to9 = QString::fromLatin1(text);
        Run();
        EXPECT_EQ(NotesOf(Records(SegmentFileName)), std::vector<double>{69}) << text;
    }
}

// A canonical header for `samples` bytes of 8-bit mono at `rate`, then the samples.
QByteArray CanonicalWave(const QByteArray& samples, quint32 rate) {
    QByteArray out;
    // Appends v as four bytes, least significant first.
    const auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i) {
            out.append(char((v >> (8 * i)) & 0xFF));
        }
    };
    // Appends v as two bytes, least significant first.
    const auto u16 = [&out](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    out += "RIFF";
    // The RIFF size counts everything after its own eight bytes: the remaining 36 header bytes
    // plus the samples.
    u32(quint32(36 + samples.size()));
    out += "WAVEfmt ";
    // A 16-byte fmt chunk follows: format 1, one channel (offset 22), sample rate, byte rate
    // (equal to the rate for 8-bit mono), block align 1, and 8 bits (offset 34).
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out += "data";
    // No pad byte is added, so an odd sample count leaves a file of odd length.
    u32(quint32(samples.size()));
    return out + samples;
}

// For each unusable file the run still reports Analysed but sets WaveUsable to false. It empties
// the cycle, trace and segment files, keeps the notes, zeroes BitRate, Lenf97 and SilentInd, and
// calls every hook.
TEST_F(WaveAnalysisTest, FilesItCannotReadCountAsEmpty) {
    const QByteArray sine = Samples(Sine440);
    QByteArray listAfterData = CanonicalWave(sine, 11025);
    struct Case {
        const char* what;
        QByteArray bytes;  // empty with `missing`: no file at all
        bool missing;
    };
    const std::vector<Case> cases{
        {"missing", {}, true},
        {"empty", {}, false},
        {"shorter than a header", CanonicalWave(sine, 11025).left(30), false},
        {"byte rate 0", CanonicalWave(sine, 0), false},
        {"byte rate past 16 bits", CanonicalWave(sine, 65536 + 11025), false},
        {"not a wave", QByteArray(5000, 'x'), false},
        {"16-bit", [&] { QByteArray b = CanonicalWave(sine, 11025); b[34] = 16; return b; }(), false},
        {"stereo", [&] { QByteArray b = CanonicalWave(sine, 11025); b[22] = 2; return b; }(), false},
    };
    for (const Case& c : cases) {
        // A good run comes first, so the notes file and the state hold values that the failed run
        // must keep or reset.
        Record(Sine440);
        Run();  // leaves notes in "tmp3"
        const QByteArray notes = File(NoteFileName);
        // Each case starts from no file; the missing case leaves it that way.
        QFile::remove(input.TextWaveFile);
        if (!c.missing) {
            ASSERT_TRUE(test::WriteFileBytes(input.TextWaveFile, c.bytes));
        }
        calls.clear();
        const AnalysisOutcome outcome = Run();
        EXPECT_EQ(outcome.Result, AnalysisOutcome::Status::Analysed) << c.what;
        EXPECT_FALSE(outcome.WaveUsable) << c.what;
        EXPECT_TRUE(File(CycleFileName).isEmpty()) << c.what;
        EXPECT_TRUE(File(TraceFileName).isEmpty()) << c.what;
        EXPECT_TRUE(File(SegmentFileName).isEmpty()) << c.what;
        EXPECT_EQ(File(NoteFileName), notes) << c.what;
        EXPECT_EQ(state.BitRate, 0) << c.what;
        EXPECT_EQ(state.Lenf97, 0) << c.what;
        EXPECT_EQ(state.SilentInd, 0) << c.what;
        EXPECT_EQ(calls, (std::vector<std::string>{"stop timer", "disable", "view", "play", "enable"})) << c.what;
        // The run neither deletes the wave file nor creates a missing one.
        EXPECT_EQ(QFile::exists(input.TextWaveFile), !c.missing) << c.what;
    }

    // A 16-bit stereo file written by the sound library.
    ASSERT_TRUE(test::WriteStereo16Wave(input.TextWaveFile, sine));
    // 16-bit stereo written through the sound library is rejected, just as the hand-altered header
    // is.
    EXPECT_FALSE(Run().WaveUsable);
}

TEST_F(WaveAnalysisTest, TheWalkEndsAtTheLastSample) {
    const QByteArray sine = Samples(Sine440);
    QByteArray bytes = CanonicalWave(sine, 11025);
    // A chunk after the samples, of bytes that would look like loud cycles.
    QByteArray list = "LIST";
    list += QByteArray("\xc8\x00\x00\x00", 4);
    // Five bytes of 0xF0 and five of 0x10, repeated twenty times.
    for (int i = 0; i < 200; ++i) {
        list += (i % 10 < 5) ? char(0xF0) : char(0x10);
    }
    bytes += list;
    ASSERT_TRUE(test::WriteFileBytes(input.TextWaveFile, bytes));
    const AnalysisOutcome outcome = Run();
    EXPECT_TRUE(outcome.WaveUsable);
    // Lenf97 counts the chunk, 44 + 17641 + 208 = 17893 bytes, yet the walk still ends at the last
    // sample.
    EXPECT_EQ(state.Lenf97, bytes.size());
    const QByteArray trace = File(TraceFileName);
    const qint64 last = 44 + sine.size();
    EXPECT_TRUE(trace.endsWith("\n" + QByteArray::number(last) + ",0\r\n")) << trace.right(30).constData();
    EXPECT_EQ(NotesOf(Records(SegmentFileName)), std::vector<double>{69});
}

TEST_F(WaveAnalysisTest, AnyReadableSoundFileCanBeCopiedIntoTheAnalysisForm) {
    const QString stereo = TempPath("stereo.wav");
    ASSERT_TRUE(test::WriteStereo16Wave(stereo, Samples(Sine440)));
    // WriteAnalysisCopy turns the 16-bit stereo file into a form the analysis accepts.
    EXPECT_EQ(WriteAnalysisCopy(stereo, input.TextWaveFile), AnalysisCopyResult::Copied);
    const AnalysisOutcome outcome = Run();
    EXPECT_TRUE(outcome.WaveUsable);
    EXPECT_EQ(NotesOf(Records(SegmentFileName)), std::vector<double>{69});

    // A source that does not exist is reported as Unreadable.
    EXPECT_EQ(WriteAnalysisCopy(TempPath("none.wav"), TempPath("copy.wav")), AnalysisCopyResult::Unreadable);
    const QString fast = TempPath("fast.wav");
    ASSERT_TRUE(test::WriteU8Wave(fast, Samples({{440, 0.1}}, 96000), 96000));
    // A 96000 Hz source is refused as RateTooHigh.
    EXPECT_EQ(WriteAnalysisCopy(fast, TempPath("copy.wav")), AnalysisCopyResult::RateTooHigh);
}

TEST_F(WaveAnalysisTest, AnUnwritableFolderIsReported) {
    Record(Sine440);
    input.Folder = TempPath("no/such/folder");
    const AnalysisOutcome outcome = Run();
    EXPECT_FALSE(outcome.FilesWritten);
    // The segments are found and returned even though the files could not be written.
    EXPECT_EQ(outcome.Segments.size(), 1U);
}

// The analysis of a wave in memory is the window's own: the same outcome and
// the same file texts as from the file, for each detector, and a run without
// segments leaves the notes text of the run before.
TEST_F(WaveAnalysisTest, AWaveInMemoryGivesWhatTheFileGives) {
    Record({{0, 0.2}, {NoteFrequency(64), 0.6}, {0, 0.1}, {NoteFrequency(67), 0.6}, {0, 0.2}});
    const QByteArray wave = test::ReadFileBytes(input.TextWaveFile);
    // One texts object is shared by every call below, so the last call shows what a run without
    // segments leaves in it.
    AnalysisTexts texts;
    for (CycleMethod method : {CycleMethod::Simple, CycleMethod::Women, CycleMethod::Men}) {
        settings.Method = method;
        const AnalysisOutcome fromFile = Run();
        TranscriptionState memoryState;
        // Uses a fresh state and no hooks; the texts must equal the files the file run has just
        // written.
        const AnalysisOutcome inMemory = AnalyseWaveImage(settings, memoryState, wave, input, {}, texts);
        EXPECT_TRUE(inMemory.FilesWritten);
        EXPECT_EQ(inMemory.CycleCount, fromFile.CycleCount) << int(method);
        EXPECT_EQ(inMemory.Segments.size(), fromFile.Segments.size()) << int(method);
        EXPECT_EQ(QByteArray::fromStdString(texts.Cycles), File(CycleFileName)) << int(method);
        EXPECT_EQ(QByteArray::fromStdString(texts.Trace), File(TraceFileName)) << int(method);
        EXPECT_EQ(QByteArray::fromStdString(texts.Segments), File(SegmentFileName)) << int(method);
        EXPECT_EQ(QByteArray::fromStdString(texts.Notes), File(NoteFileName)) << int(method);
        EXPECT_EQ(memoryState.BitRate, state.BitRate);
    }
    ASSERT_FALSE(texts.Notes.empty());
    const std::string notes = texts.Notes;
    TranscriptionState silentState;
    const AnalysisOutcome silent =
        AnalyseWaveImage(settings, silentState, test::ReadFileBytes(input.TextWaveFile).left(44), input, {}, texts);
    EXPECT_TRUE(silent.Segments.empty());
    EXPECT_TRUE(texts.Segments.empty());
    EXPECT_EQ(texts.Notes, notes);
}

}  // namespace
}  // namespace nuvelo
