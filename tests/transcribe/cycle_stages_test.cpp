// The first two stages of the wave analysis on byte arrays and on cycle
// records made in the test, and the note making on segment tables.
#include <gtest/gtest.h>

#include <QByteArray>

#include <limits>
#include <string>
#include <vector>

#include "transcribe/analysis_files.h"
#include "transcribe/wave_analysis.h"

namespace nuvelo {
namespace {

// Collects what one walk reports: every boundary record in the order the Boundary sink receives
// it, and every (position, value) pair the Trace sink receives.
struct Detected {
    std::vector<CycleRecord> records;
    std::vector<std::pair<qint64, qint64>> trace;
};

// The first byte of the array is file position `first` (50 by default), so a byte at index i is
// position first + i. With cutOff 2 the cases below behave as if 126 to 130 were a band around 128
// that neither arms nor triggers.
Detected Detect(const std::vector<int>& bytes, CycleMethod method, int cutOff = 2, qint64 first = 50) {
    // Each int becomes a uchar, so the tests keep their values within 0 to 255.
    std::vector<uchar> raw(bytes.begin(), bytes.end());
    Detected out;
    CycleSinks sinks;
    sinks.Boundary = [&](const CycleRecord& r) { out.records.push_back(r); };
    sinks.Trace = [&](qint64 q, qint64 s) { out.trace.emplace_back(q, s); };
    DetectCycles(raw.data(), qint64(raw.size()), first, method, cutOff, sinks);
    return out;
}

// Writes every (value, count) run in turn, then does it all again `times` times. For example,
// {{140, 50}, {116, 50}} with 4 gives 400 bytes that alternate between 50 of 140 and 50 of 116.
std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs, int times) {
    std::vector<int> out;
    for (int t = 0; t < times; ++t) {
        for (const auto& [value, count] : runs) {
            out.insert(out.end(), std::size_t(count), value);
        }
    }
    return out;
}

// CycleStart is the boundary before a record, or the walk's start, and Span[0] is the distance
// from there. Their sum is where the record's own boundary lies.
std::vector<qint64> Positions(const std::vector<CycleRecord>& records) {
    std::vector<qint64> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        out.push_back(records[i].CycleStart + records[i].Span[0]);
    }
    return out;
}

TEST(DetectCycles, SimpleFindsTheFirstLowByteAfterAHighRun) {
    // The 140s fill positions 50 to 99 and the first 116 is at 100, so a boundary falls on each
    // 100th position after the walk's start.
    const Detected d = Detect(Repeat({{140, 50}, {116, 50}}, 4), CycleMethod::Simple);
    EXPECT_EQ(Positions(d.records), (std::vector<qint64>{100, 200, 300, 400}));
    // Before the first boundary every remembered one is the walk's start.
    const CycleRecord& first = d.records[0];
    EXPECT_EQ(first.CycleStart, 50);
    for (qint64 span : first.Span) {
        EXPECT_EQ(span, 50);
    }
    // Span[k] measures from the (k+1)th earlier boundary. The third boundary, at 300, is 100 from
    // 200 and 200 from 100. Every farther span measures from the start at 50, so they are all 250.
    const CycleRecord& third = d.records[2];
    EXPECT_EQ(third.CycleStart, 200);
    EXPECT_EQ(third.Span[0], 100);
    EXPECT_EQ(third.Span[1], 200);
    EXPECT_EQ(third.Span[2], 250);
    EXPECT_EQ(third.Span[8], 250);
}

TEST(DetectCycles, SimpleBandNeitherArmsNorTriggers) {
    struct Case {
        std::vector<int> bytes;
        std::vector<qint64> boundaries;
    };
    // Trace of the second case: 140 at 50 arms, 126 to 130 at 51 to 55 keep it armed, and 125 at
    // 56 triggers. Then 140 at 57 arms again and 125 at 58 triggers. In the fifth case the 100 at
    // 57 gives no second boundary, because nothing above the band came between.
    const std::vector<Case> cases{
        {Repeat({{130, 10}, {100, 10}}, 5), {}},                 // never above the band
        {{140, 126, 127, 128, 129, 130, 125, 140, 125}, {56, 58}},  // 126..130 leave it armed
        {{131, 125}, {51}},                                      // the band's edges
        {{131, 126, 131, 126}, {}},
        {{125, 125, 140, 140, 128, 140, 100, 100}, {56}},
        {{140}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Positions(Detect(c.bytes, CycleMethod::Simple).records), c.boundaries);
    }
    // A wider band needs a larger swing.
    EXPECT_TRUE(Detect({131, 125}, CycleMethod::Simple, 3).records.empty());
    // Cutoff 0 shrinks the band to 128 alone, so 129 arms and 127 triggers at position 51.
    EXPECT_EQ(Positions(Detect({129, 127}, CycleMethod::Simple, 0).records), (std::vector<qint64>{51}));
}

TEST(DetectCycles, SimpleTracesItsRunningSum) {
    // The walk gives one trace pair per byte, for positions 50 to 56. The test pins each value
    // exactly.
    const Detected d = Detect({129, 129, 140, 116, 100, 130, 128}, CycleMethod::Simple);
    const std::vector<std::pair<qint64, qint64>> expected{{50, 0}, {51, 0}, {52, 12}, {53, 0},
                                                          {54, -28}, {55, -26}, {56, -26}};
    EXPECT_EQ(d.trace, expected);
}

TEST(DetectCycles, WomenFindsTheByteAfterALowMinimum) {
    struct Case {
        std::vector<int> bytes;
        std::vector<qint64> boundaries;
    };
    // Fourth case: 100 at 51 is below both its neighbours, so the boundary is the next byte, 52.
    // Likewise 90 at 53 gives 54.
    const std::vector<Case> cases{
        {{128, 120, 110, 110, 110, 120, 128}, {55}},  // a flat minimum: after its last byte
        {{140, 130, 128, 129, 140}, {}},              // minimum at the zero line
        {{100, 120, 125, 126}, {}},                   // the first two bytes only prime it
        {{120, 100, 110, 90, 91}, {52, 54}},
        {{110, 105}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Positions(Detect(c.bytes, CycleMethod::Women).records), c.boundaries);
    }
    const Detected d = Detect({120, 100, 110, 90, 91}, CycleMethod::Women);
    // This method gives no trace pairs at all.
    EXPECT_TRUE(d.trace.empty());
    EXPECT_EQ(d.records[0].CycleStart, 50);
    // 52 − 50. The walk's start is this record's CycleStart.
    EXPECT_EQ(d.records[0].Span[0], 2);
    EXPECT_EQ(d.records[0].Span[1], 52);  // the boundaries before the first are 0
    // The second record, at 54, is 4 from the first walk position 50 and 54 from the zero that
    // fills the earlier boundaries.
    EXPECT_EQ(d.records[1].Span[1], 4);
    EXPECT_EQ(d.records[1].Span[2], 54);
}

TEST(DetectCycles, MenFindsNothing) {
    // The same input gives four boundaries under Simple. Here it gives none, and no trace either.
    const Detected d = Detect(Repeat({{140, 50}, {116, 50}}, 4), CycleMethod::Men);
    EXPECT_TRUE(d.records.empty());
    EXPECT_TRUE(d.trace.empty());
}

// ---- Segmentation ----

// Records whose span N (4) is as given, one cycle start apart by 25 bytes.
std::vector<CycleRecord> Records(const std::vector<qint64>& spans, qint64 firstStart = 100) {
    std::vector<CycleRecord> out;
    qint64 start = firstStart;
    for (qint64 span : spans) {
        CycleRecord r;
        r.CycleStart = start;
        r.Span.fill(span);
        out.push_back(r);
        // Consecutive CycleStart values step by 25: 100, 125, 150, and so on.
        start += 25;
    }
    return out;
}

// The Segmenter receives the cycles-per-span count n and the walk's start, and hands each closed
// segment to the callback. Finish must be called after the last Add, or a run still open is never
// reported, as the 16-record case shows.
std::vector<SegmentSpan> Segments(const std::vector<CycleRecord>& records, int n = 4, qint64 first = 50) {
    std::vector<SegmentSpan> out;
    Segmenter segmenter(n, first, [&](const SegmentSpan& s) { out.push_back(s); });
    for (const CycleRecord& r : records) {
        segmenter.Add(r);
    }
    segmenter.Finish();
    return out;
}

// `count` copies of one span.
std::vector<qint64> Same(qint64 span, int count) { return std::vector<qint64>(std::size_t(count), span); }

// Concatenates the parts in the order given.
std::vector<qint64> Join(std::initializer_list<std::vector<qint64>> parts) {
    std::vector<qint64> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST(Segmenter, ARunNeedsMoreThanFifteenRecordsTheEndingOneIncluded) {
    // The lone 200 breaks the run and counts towards its length, giving 16 records. With 14 before
    // it there are only 15.
    EXPECT_EQ(Segments(Records(Join({Same(100, 15), {200}}))).size(), 1U);
    EXPECT_EQ(Segments(Records(Join({Same(100, 14), {200}}))).size(), 0U);
    // With no record to break it, Finish closes the run, and then only 16 or more records are
    // enough.
    EXPECT_EQ(Segments(Records(Same(100, 15))).size(), 0U);
    EXPECT_EQ(Segments(Records(Same(100, 16))).size(), 1U);
}

TEST(Segmenter, ASegmentRunsFromTheRecordBeforeItsFirstToItsLast) {
    // Records start at 100, 125, ...; the 17th ends the first run, and the
    // second begins with the 18th.
    const auto segments = Segments(Records(Join({Same(100, 16), Same(200, 20)})));
    ASSERT_EQ(segments.size(), 2U);
    // The first run starts with the first record: from the walk's start.
    EXPECT_EQ(segments[0].Start, 50);
    // 475 is the CycleStart of the 16th record, the last span of 100.
    EXPECT_EQ(segments[0].End, 100 + 15 * 25);  // the record before the one that ended it
    // The period is the run's span divided by n: 100 / 4 = 25.
    EXPECT_EQ(segments[0].Period, 25.0);
    // 500 is the CycleStart of the 17th record, the span of 200 that ended the first run.
    EXPECT_EQ(segments[1].Start, 100 + 16 * 25);  // the record before its first
    EXPECT_EQ(segments[1].End, 100 + 35 * 25);  // the last record
    // 200 / 4.
    EXPECT_EQ(segments[1].Period, 50.0);
}

TEST(Segmenter, ASpanExactlyOnABoundIsCountedButLeavesTheMeanAlone) {
    // 90 and 110 are exactly 10% below and above the run's span of 100.
    for (qint64 bound : {90, 110}) {
        const auto segments = Segments(Records(Join({Same(100, 15), {bound}, Same(100, 5), {300}})));
        ASSERT_EQ(segments.size(), 1U) << bound;
        // Had the bound span entered the mean, the period would be (20·100 + 110) / 21 / 4 ≈
        // 25.12, or about 24.88 for 90, rather than 25.
        EXPECT_EQ(segments[0].Period, 25.0) << bound;
        // 600 is the CycleStart of the 21st record, the last 100 before the 300 ends the run.
        EXPECT_EQ(segments[0].End, 100 + 20 * 25) << bound;
    }
    // Counted towards the length: 15 in the band and one on the bound make a run.
    EXPECT_EQ(Segments(Records(Join({Same(100, 14), {110}, {300}}))).size(), 1U);
}

TEST(Segmenter, CyclesPerSpanPicksTheSpanAndLimitsIt) {
    // Every record gets Span[k] = 30·(k+1). With a period of Span[n−1] / n this is 30 for any n:
    // 30/1, 120/4 and 270/9. All 20 records agree, so they form a single run.
    std::vector<CycleRecord> records = Records(Same(0, 20));
    for (CycleRecord& r : records) {
        for (std::size_t k = 0; k < 9; ++k) {
            r.Span[k] = qint64(k + 1) * 30;
        }
    }
    for (int n : {1, 4, 9}) {
        const auto segments = Segments(records, n);
        ASSERT_EQ(segments.size(), 1U);
        EXPECT_EQ(segments[0].Period, 30.0) << n;
    }
    // The text parses to a count from 1 to 9. Text that is empty, non-numeric, zero or negative
    // gives 1, and 12 is held to 9.
    EXPECT_EQ(CyclesPerSpan("4"), 4);
    EXPECT_EQ(CyclesPerSpan("0"), 1);
    EXPECT_EQ(CyclesPerSpan(""), 1);
    EXPECT_EQ(CyclesPerSpan("abc"), 1);
    EXPECT_EQ(CyclesPerSpan("12"), 9);
    EXPECT_EQ(CyclesPerSpan("-3"), 1);
    // The Segmenter limits n the same way. 0 acts as 1 (30/1) and 12 as 9 (270/9), so the period
    // is still 30.
    EXPECT_EQ(Segments(records, 0).at(0).Period, 30.0);
    EXPECT_EQ(Segments(records, 12).at(0).Period, 30.0);
}

TEST(Segmenter, SpansOfNoLengthNeverMakeASegment) {
    // Forty equal spans would make a run, but spans of zero give no segment.
    EXPECT_TRUE(Segments(Records(Same(0, 40))).empty());
}

// ---- Note making ----

PitchSegment Seg(double start, double end, double note, double frequency = 440) {
    // The aggregate order is Start, End, Frequency, Note, which is not the order of the
    // parameters.
    return {start, end, frequency, note};
}

// Leaves out the frequency, so the table comparisons below ignore it.
struct NoteRow {
    qint64 start, end;
    float note;
};

std::vector<NoteRow> Rows(const std::vector<QuantizedNote>& notes) {
    std::vector<NoteRow> out;
    for (const QuantizedNote& n : notes) {
        out.push_back({n.Start, n.End, n.Note});
    }
    return out;
}

bool operator==(const NoteRow& a, const NoteRow& b) {
    return a.start == b.start && a.end == b.end && a.note == b.note;
}

// Lets gtest print a NoteRow in failure messages.
void PrintTo(const NoteRow& r, std::ostream* os) { *os << "(" << r.start << "," << r.end << "," << r.note << ")"; }

TEST(NoteQuantum, IsVSMinDurThirtySecondsAtTheTempo) {
    // At 60 beats a minute a quarter note lasts 11025 samples, and a thirty-second note lasts an
    // eighth of that, 1378.125.
    EXPECT_EQ(NoteQuantum(1, 11025, 60), 1378.125f);
    // Double the tempo halves the thirty-second, and two of them restore 1378.125.
    EXPECT_EQ(NoteQuantum(2, 11025, 120), 1378.125f);
    // 8000·60/100 = 4800 per quarter, /8 = 600, ×8 = 4800.
    EXPECT_EQ(NoteQuantum(8, 8000, 100), 4800.0f);
    // Tempo 0 still gives a positive quantum.
    EXPECT_GT(NoteQuantum(1, 11025, 0), 0.0f);
}

TEST(MakeNotes, CasesWithAQuantumOf100) {
    struct Case {
        const char* what;
        std::vector<PitchSegment> table;
        std::vector<NoteRow> notes;
    };
    // Worked roundings with quantum 100: 150 rounds up to 200 and 449 down to 400. 310 and 340
    // both round to 300, giving an empty note. 351 rounds to 400, past the raw end 352, so the
    // note gets one quantum, 400 to 500. 301 rounds to 300, so long neighbours touch but stay
    // separate.
    const std::vector<Case> cases{
        {"a lone short segment goes", {Seg(0, 99, 60)}, {}},
        {"two short same-note segments make one from the first start",
         {Seg(0, 50, 60), Seg(60, 90, 60)},
         {{0, 100, 60}}},
        {"the last of a run of short leading segments stays",
         {Seg(0, 50, 60), Seg(60, 90, 62), Seg(100, 150, 64)},
         {{100, 200, 64}}},
        {"a short segment near a same-note neighbour joins it",
         {Seg(0, 300, 60), Seg(350, 420, 60), Seg(500, 800, 62)},
         {{0, 400, 60}, {500, 800, 62}}},
        {"two long same-note segments stay apart however close",
         {Seg(0, 300, 60), Seg(301, 600, 60)},
         {{0, 300, 60}, {300, 600, 60}}},
        {"a gap of a quantum keeps them apart",
         {Seg(0, 300, 60), Seg(400, 450, 60)},
         {{0, 300, 60}, {400, 500, 60}}},
        {"different notes are never merged",
         {Seg(0, 300, 60), Seg(310, 350, 60.5)},
         {{0, 300, 60}, {300, 400, 60.5}}},
        {"a start rounded past its end makes one quantum",
         {Seg(0, 300, 60), Seg(351, 352, 62)},
         {{0, 300, 60}, {400, 500, 62}}},
        {"rounding half a quantum up", {Seg(150, 449, 60)}, {{200, 400, 60}}},
        {"a note shorter than half a quantum after rounding ends at its start",
         {Seg(0, 300, 60), Seg(310, 340, 62), Seg(600, 900, 64)},
         {{0, 300, 60}, {300, 300, 62}, {600, 900, 64}}},
    };
    for (const Case& c : cases) {
        // Each case names its rule in `what`, which gtest prints when the case fails.
        EXPECT_EQ(Rows(MakeNotes(c.table, 100)), c.notes) << c.what;
    }
}

TEST(MakeNotes, RoundsToAFractionalQuantum) {
    // 700 / 1378.125 ≈ 0.51 rounds to one quantum, and 3000 / 1378.125 ≈ 2.18 rounds to two.
    const auto notes = MakeNotes({Seg(700, 3000, 69, 440.9)}, 1378.125f);
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].Start, 1378);  // 1378.125 rounded down
    EXPECT_EQ(notes[0].End, 2756);    // 2756.25 to the nearest
    // The frequency 440.9 comes back as 440.
    EXPECT_EQ(notes[0].Frequency, 440);
}

TEST(MakeNotes, TakesAtMost400Segments) {
    std::vector<PitchSegment> table;
    // The notes alternate between 60 and 62, so no two neighbours can merge, and each segment
    // lasts 500, well over the quantum.
    for (int i = 0; i < 401; ++i) {
        table.push_back(Seg(i * 1000, i * 1000 + 500, i % 2 == 0 ? 60 : 62));
    }
    const auto notes = MakeNotes(table, 100);
    ASSERT_EQ(notes.size(), 400U);
    // 399000 is the start of the 400th segment, so the 401st is not taken.
    EXPECT_EQ(notes.back().Start, 399000);
}

TEST(TrimLeadingSilence, MovesTheNotesAndTheSelectionOntoTheFirstSegment) {
    TranscriptionSettings settings;
    // ChSilent turns the trimming on. The other settings keep their defaults, so the selection
    // starts off.
    settings.ChSilent = true;
    std::vector<PitchSegment> table{Seg(3000.4, 5000, 60), Seg(6000, 8000, 62)};
    qint64 silent = 3000;
    TrimLeadingSilence(table, silent, settings, 20000);
    // The silence passed in stays as given.
    EXPECT_EQ(silent, 3000);
    EXPECT_TRUE(settings.ChSel);
    EXPECT_TRUE(settings.ImgSel.Visible);
    EXPECT_EQ(settings.ImgSel.Left, 3000);
    // The new selection runs from the silence to the total length passed in: 20000 − 3000 = 17000.
    EXPECT_EQ(settings.ImgSel.Width, 17000);
    // Every time in the table moves back by 3000, so 3000.4 becomes 0.4 and 8000 becomes 5000.
    EXPECT_NEAR(table[0].Start, 0.4, 1e-9);
    EXPECT_EQ(table[1].End, 5000);

    // With the selection on, its left edge moves by the silence.
    TranscriptionSettings on;
    on.ChSilent = true;
    on.ChSel = true;
    on.ImgSel = {1000, 9000, true};
    std::vector<PitchSegment> relative{Seg(500, 900, 60)};
    qint64 relSilent = 500;
    TrimLeadingSilence(relative, relSilent, on, 20000);
    // 1000 + 500. The width is left as it was.
    EXPECT_EQ(on.ImgSel.Left, 1500);
    EXPECT_EQ(on.ImgSel.Width, 9000);
    EXPECT_EQ(relative[0].Start, 0);

    // Off, or nothing before the first segment: nothing moves.
    TranscriptionSettings off;
    // Default settings, so ChSilent is off.
    std::vector<PitchSegment> same{Seg(500, 900, 60)};
    qint64 offSilent = 500;
    TrimLeadingSilence(same, offSilent, off, 20000);
    EXPECT_EQ(same[0].Start, 500);
    EXPECT_FALSE(off.ChSel);
}

// ---- Record syntax ----

TEST(FormatRecordNumber, PlainDecimalWithLimitedDigits) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // `digits` counts significant digits: 1/3 gives fifteen or seven 3s. 440.00000000000006 and
    // the double closest to 9.9999999999999999 both round to whole numbers. NaN and −0 print as 0,
    // and 1e20 is written out with no exponent.
    for (const Case& c : {Case{0, 15, "0"}, Case{-0.0, 15, "0"}, Case{69, 15, "69"}, Case{63.5, 7, "63.5"},
                          Case{0.00001, 15, "0.00001"}, Case{1.0 / 3, 15, "0.333333333333333"},
                          Case{1.0 / 3, 7, "0.3333333"}, Case{440.00000000000006, 15, "440"},
                          Case{-2.5, 15, "-2.5"}, Case{1e20, 15, "100000000000000000000"},
                          Case{123456.789, 15, "123456.789"}, Case{441.0022727272727, 15, "441.002272727273"},
                          Case{9.9999999999999999, 15, "10"}, Case{NAN, 15, "0"}}) {
        EXPECT_EQ(FormatRecordNumber(c.value, c.digits), c.text) << c.value;
    }
}

// A record as the analysis writes it into its files.
template <std::size_t Room, class Record, class Write>
void AppendRecord(std::string& out, const Record& record, Write write) {
    // A stack buffer of `Room` chars. The writer returns how many chars it filled, and only those
    // are appended.
    char line[Room];
    out.append(line, write(line, record));
}

// Each record kind has its own buffer size and writer.
void AppendCycleRecord(std::string& out, const CycleRecord& r) { AppendRecord<CycleRecordRoom>(out, r, WriteCycleRecord); }
void AppendSegmentRecord(std::string& out, const PitchSegment& s) {
    AppendRecord<SegmentRecordRoom>(out, s, WriteSegmentRecord);
}
void AppendNoteRecord(std::string& out, const QuantizedNote& n) { AppendRecord<NoteRecordRoom>(out, n, WriteNoteRecord); }

TEST(AnalysisRecords, LinesAreCommaSeparatedWithCrLf) {
    std::string out;
    CycleRecord r;
    r.CycleStart = 50;
    // One CycleStart and nine spans make ten fields on the line.
    r.Span = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    AppendCycleRecord(out, r);
    AppendSegmentRecord(out, {3000, 14000, 440.5, 69.5});
    AppendNoteRecord(out, {2756, 13781, 440, 63.5f});
    EXPECT_EQ(out, "50,100,200,300,400,500,600,700,800,900\r\n3000,14000,440.5,69.5\r\n2756,13781,440,63.5\r\n");
}

TEST(AnalysisRecords, WholeNumbersOfEveryLengthAndSign) {
    std::string out;
    CycleRecord r;
    r.CycleStart = std::numeric_limits<qint64>::min();
    // The extremes of qint64 must print in full, with their signs.
    r.Span = {0, -1, 9, 10, 99, 100, 123456789, std::numeric_limits<qint64>::max(), -1000};
    AppendCycleRecord(out, r);
    AppendNoteRecord(out, {-5, 0, 1234567890123, 69.25f});
    AppendSegmentRecord(out, {0, 0.001, 1e20, -2.5});
    EXPECT_EQ(out,
              "-9223372036854775808,0,-1,9,10,99,100,123456789,9223372036854775807,-1000\r\n"
              "-5,0,1234567890123,69.25\r\n"
              "0,0.001,100000000000000000000,-2.5\r\n");
}

// An 8-bit mono wave with the canonical 44-byte header.
QByteArray CanonicalWave(const std::vector<int>& samples) {
    // Appends the lowest `bytes` bytes of value, least significant first.
    const auto le = [](QByteArray& out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.append(char((value >> (8 * i)) & 0xFF));
        }
    };
    QByteArray wave("RIFF");
    // The RIFF size is everything after its own 8-byte header: 36 more header bytes plus one byte
    // per sample.
    le(wave, quint32(36 + samples.size()), 4);
    wave.append("WAVEfmt ");
    // A 16-byte fmt chunk: format 1 (PCM), one channel, 11025 Hz, 11025 bytes a second, one byte a
    // frame, eight bits a sample.
    le(wave, 16, 4);
    le(wave, 1, 2);
    le(wave, 1, 2);
    le(wave, 11025, 4);
    le(wave, 11025, 4);
    le(wave, 1, 2);
    le(wave, 8, 2);
    wave.append("data");
    le(wave, quint32(samples.size()), 4);
    // The samples begin at byte offset 44.
    for (int s : samples) {
        wave.append(char(s));
    }
    return wave;
}

// The trace and cycle texts of a short "Simple" walk, from file position 50
// to the third byte from the end, written out in full.
TEST(AnalysisRecords, TheTraceAndCycleTextsOfAnAnalysis) {
    // Five 128s, then three rounds of 116, 140, 140, 116, then two 128s: 19 samples at byte
    // offsets 44 to 62.
    std::vector<int> samples(5, 128);
    for (int i = 0; i < 3; ++i) {
        samples.insert(samples.end(), {116, 140, 140, 116});
    }
    samples.insert(samples.end(), {128, 128});
    TranscriptionSettings settings;
    settings.Method = CycleMethod::Simple;
    settings.CutOff = 2;
    settings.ChSel = false;
    settings.ChSilent = false;
    TranscriptionState state;
    AnalysisInput input;
    input.TextWaveFile = QStringLiteral("memory.wav");
    AnalysisTexts texts;
    texts.Notes = "kept";
    // The wave is analysed from memory. No earlier files are passed in, and the texts are filled
    // in place.
    const AnalysisOutcome outcome = AnalyseWaveImage(settings, state, CanonicalWave(samples), input, {}, texts);
    EXPECT_TRUE(outcome.FilesWritten);
    // The boundaries are at 53, 57 and 61, each at the 116 that follows a pair of 140s.
    EXPECT_EQ(outcome.CycleCount, 3);
    // These values fit position p reading byte offset p−1. Position 50 is sample 5, 116, giving
    // −12, and the two 140s after it bring the sum to 0 and then 12. The last position, 61, reads
    // offset 60, the third byte from the end.
    EXPECT_EQ(texts.Trace,
              "50,-12\r\n51,0\r\n52,12\r\n53,0\r\n54,-12\r\n55,0\r\n56,12\r\n57,0\r\n"
              "58,-12\r\n59,0\r\n60,12\r\n61,0\r\n");
    // The second line's spans are 57 − 53 = 4 and 57 − 50 = 7. The third line's are 4, 8 and 57 +
    // 4 − 50 = 11.
    EXPECT_EQ(texts.Cycles,
              "50,3,3,3,3,3,3,3,3,3\r\n"
              "53,4,7,7,7,7,7,7,7,7\r\n"
              "57,4,8,11,11,11,11,11,11,11\r\n");
    // Three cycle records are far short of a run of more than fifteen, so no segment is written.
    EXPECT_EQ(texts.Segments, "");
    // The notes text is left as it was passed in.
    EXPECT_EQ(texts.Notes, "kept");
}

// The reader of segment and note files: four numbers a line, blanks around
// them allowed, any line end; other lines skipped.
TEST(ParsePitchRecords, ReadsFourNumbersALineAndSkipsTheRest) {
    struct Case {
        const char* text;
        std::vector<std::vector<double>> records;
    };
    // The second case keeps only its last line. The others have three fields, five fields, an
    // empty field, or a non-number. The later cases refuse a whole line for NaN, infinity,
    // out-of-range values, hex, a stray comma, or a blank inside a field.
    const std::vector<Case> cases{
        {" 1 , 2,3 ,4 \r\n5,6,7,8", {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        {"1,2,3\n1,2,3,4,5\r1,,3,4\n\n1,2,3,x\r\r\n9,8,7,6", {{9, 8, 7, 6}}},
        {"1e3,-2.5,+3,4", {{1000, -2.5, 3, 4}}},
        {"1.,.5,-.5,1e-3", {{1, 0.5, -0.5, 0.001}}},
        {"\t1\t,\v2,\f3, 4\n", {{1, 2, 3, 4}}},
        {"1,2,3,4\r\n\r\n2,3,4,5\n", {{1, 2, 3, 4}, {2, 3, 4, 5}}},
        {"nan,inf,-inf,1e400", {}},
        {"0x10,1,2,3", {}},
        {"1,2,3,4,", {}},
        {",1,2,3,4", {}},
        {"1 2,3,4,5", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<PitchSegment> got = ParsePitchRecords(QByteArray(c.text));
        ASSERT_EQ(got.size(), c.records.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // All four fields are compared, in the order Start, End, Frequency, Note.
            EXPECT_EQ((std::vector<double>{got[i].Start, got[i].End, got[i].Frequency, got[i].Note}), c.records[i])
                << c.text;
        }
    }
}

}  // namespace
}  // namespace nuvelo
