#include "edit/auto_beam.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "playback/playback_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// Lines shorter than this are padded so that column 7 and the code columns
// 8-9 exist on every element line.
constexpr int BeamedLineLength = 9;

// ---- The rule tables ----

// A test of one following duration d1..d5 (0 = no note found there).
struct DurationTest {
    enum Kind : unsigned char { Any, OneOf, NotEighth, AbsentOrLong };
    Kind kind = Any;
    unsigned mask = 0;  // bit v set: the duration v passes (OneOf)

    constexpr bool Passes(int d) const {
        switch (kind) {
            case Any: return true;
            case OneOf: return d >= 0 && d < 32 && (mask & (1u << d)) != 0;
            case NotEighth: return d != 4;
            case AbsentOrLong: return d == 0 || d > 6;
        }
        return false;
    }
};

constexpr DurationTest Is(std::initializer_list<int> values) {
    DurationTest t{DurationTest::OneOf, 0};
    for (int v : values) {
        t.mask |= 1u << v;
    }
    return t;
}

// The values the conditions name: a 32nd, a 16th, a dotted 16th, an 8th and a
// dotted 8th. Longer notes pass none of the sets.
constexpr DurationTest D1 = Is({1});
constexpr DurationTest D2 = Is({2});
constexpr DurationTest D3 = Is({3});
constexpr DurationTest D4 = Is({4});
constexpr DurationTest D6 = Is({6});
constexpr DurationTest D23 = Is({2, 3});
constexpr DurationTest D46 = Is({4, 6});
constexpr DurationTest D146 = Is({1, 4, 6});
constexpr DurationTest D2346 = Is({2, 3, 4, 6});
constexpr DurationTest Not4{DurationTest::NotEighth, 0};
constexpr DurationTest NoneOrLong{DurationTest::AbsentOrLong, 0};

// What a row asks of the meter flags.
enum class Meter : unsigned char {
    Any,
    Compound,               // CompoundMeter
    Simple,                 // neither CompoundMeter nor ThreeEightMeter
    CompoundOrThreeEight,   // either flag
};

// One row: the tests of d1..d5 (missing ones pass), the meter flags, the code
// the current line must carry in columns 8-9 (empty: any), the markers written
// to the lines of the group in order, and how many lines the group takes.
struct BeamRule {
    std::array<DurationTest, 5> follow;
    Meter meter = Meter::Any;
    std::string_view code;
    std::string_view markers;
    int run = 1;
};

constexpr Meter Any = Meter::Any;
constexpr Meter Compound = Meter::Compound;
constexpr Meter Simple = Meter::Simple;
constexpr Meter CompoundOrThreeEight = Meter::CompoundOrThreeEight;

// A 32nd first.
constexpr BeamRule ThirtySecondRules[] = {
    {{}, Any, "L3", "Cec", 3},
    {{}, Any, "L5", "Ceeec", 5},
    {{}, Any, "L7", "Ceeeeec", 7},
    {{}, Any, "L9", "Ceeeeeeec", 9},
    {{D1, D1, D1, D1, D1}, Any, "", "Ceeeec", 6},
    {{D1, D1, D1, D1}, Any, "", "Ceeec", 5},
    {{D23, D1, D1, D1}, Any, "", "C52ec", 5},
    {{D1, D2, D2, D23}, Any, "", "C3eec", 5},
    {{D1, D2, D2, D46}, Any, "", "C3e3c", 5},
    {{D1, D1, D23}, Any, "", "Ce3c", 4},
    {{D1, D46, D46}, Any, "", "C3ec", 4},
    {{D1, D1, D1, D46}, Any, "", "Cee3c", 5},
    {{D1, D1, D4}, Any, "", "Ce3c", 4},
    {{D1, D2, D2}, Any, "", "C3ec", 4},
    {{D23, D1}, Any, "", "C52", 3},
    {{D46, D1}, Any, "", "C77", 3},
    {{D46, D2}, Any, "", "C72", 3},
    {{D1, D2346}, Any, "", "C3c", 3},
    {{D1, D1, D1, D23}, Any, "", "Ceeec", 5},
    {{D1, D1, D1}, Any, "", "Ceec", 4},
    {{D2, D2, D2}, Any, "", "C4ec", 4},
    {{D23, D23}, Any, "", "C8e", 3},
    {{D1, D1}, Any, "", "Cec", 3},
    {{D23, D46}, Any, "", "C9c", 3},
    {{D46, D46}, Any, "", "C7c", 3},
    {{D23}, Any, "", "C4", 2},
    {{D46}, Any, "", "C6", 2},
    {{D1}, Any, "", "Cc", 2},
};

// A 16th first.
constexpr BeamRule SixteenthRules[] = {
    {{}, Any, "L3", "Cec", 3},
    {{}, Any, "L5", "Ceeec", 5},
    {{}, Any, "L7", "Ceeeeec", 7},
    {{}, Any, "L9", "Ceeeeeeec", 9},
    {{D2, D2, D2, D2, D2}, Any, "", "Ceeeec", 6},
    {{D2, NoneOrLong}, Any, "", "Cc", 2},
    {{D23, D46, D46}, Any, "", "C3ec", 4},
    {{D23, D23, D23, D46}, Any, "", "Cee3c", 5},
    {{D1, D1, D1, D1}, Any, "", "C1eec", 5},
    {{D2, D3, D1}, Simple, "", "Cee2", 4},
    {{D2, D2, D46}, Any, "", "Ce3c", 4},
    {{D2, D1, D1}, Any, "", "Ce1c", 4},
    {{D1, D1, D23}, Any, "", "C13c", 4},
    {{D23, D23, D23}, Any, "", "Ceec", 4},
    {{D1, D23, D23}, Any, "", "C2ec", 4},
    {{D46, D46, D46}, Any, "", "C5ec", 4},
    {{D23, D46}, Any, "", "C3c", 3},
    {{D1, D46, Not4}, Any, "", "C2c", 3},
    {{D1, D1}, Any, "", "C1c", 3},
    {{D23, D1}, Any, "", "Ce2", 3},
    {{D23, D23}, Any, "", "Cec", 3},
    {{D46, D23}, Any, "", "C52", 3},
    {{D46, D46}, Any, "", "C5c", 3},
    {{D1, D23}, Any, "", "C2c", 3},
    {{D3}, Any, "", "Cc", 2},
    {{D146}, Any, "", "C4", 2},
};

// A dotted 16th first.
constexpr BeamRule DottedSixteenthRules[] = {
    {{D3, D3, D3, D3, D3}, Compound, "", "Ceeeec", 6},
    {{D23, D23, D23, D23}, Any, "", "Ceeec", 5},
    {{D23, D23, D23, D46}, Any, "", "Cee3c", 5},
    {{D23, D46, D46}, Any, "", "C3ec", 4},
    {{D23, D23, D23}, Any, "", "Ceec", 4},
    {{D1, D1, D23}, Any, "", "C13c", 4},
    {{D1, D2}, Any, "", "C2c", 3},
    {{D46, D46}, Any, "", "C5c", 3},
    {{D46, D23}, Any, "", "C52", 3},
    {{D23, D23}, Any, "", "Cec", 3},
    {{D1, D23}, Any, "", "C2c", 3},
    {{D2, D1}, Any, "", "Ce2", 3},
    {{D3, D1}, Any, "", "Ce2", 3},
    {{D1, D46, Not4}, Any, "", "C2c", 3},
    {{D23, D46, Not4}, Any, "", "C3c", 3},
    {{D1, D1}, Any, "", "C1c", 3},
    {{D4}, Any, "", "C4", 2},
    {{D6}, Any, "", "C4", 2},
    {{D1}, Any, "", "C2", 2},
    {{D3}, Any, "", "Ce", 2},
    {{D2}, Any, "", "Ce", 2},
};

// An 8th first.
constexpr BeamRule EighthRules[] = {
    {{D4, D4, D4, D4}, Any, "L5", "Ceeec", 5},
    {{D46, D46, D46, D46, D46}, Any, "", "Ceeeec", 6},
    {{D46, D46, D46, D46}, Compound, "", "Ceeec", 5},
    {{D46, D46, D46}, Any, "", "Ceec", 4},
    {{D23, D46, D46}, Any, "", "C2ec", 4},
    {{D46, D46}, Any, "", "Cec", 3},
    {{D2, D2, D4}, Compound, "", "C13c", 4},
    {{D4, D2, D2}, CompoundOrThreeEight, "", "Ce1c", 4},
    {{D2, D2, D2, D2}, Compound, "", "C1eec", 5},
    {{D23, D23, D23}, Any, "", "C1ec", 4},
    {{D23, D23}, Any, "", "C1c", 3},
    {{D1, D23}, Any, "", "C64", 3},
    {{D1, D46}, Any, "", "C60", 3},
    {{D23, D46}, Any, "", "C2c", 3},
    {{D46, D23}, Any, "", "Ce2", 3},
    {{D46, D1}, Any, "", "Ce7", 3},
    {{D4}, Any, "", "Cc", 2},
    {{D6}, Any, "", "Cc", 2},
    {{D2}, Any, "", "C2", 2},
    {{D3}, Any, "", "C2", 2},
    {{D1}, Any, "", "C7", 2},
};

// A dotted 8th first.
constexpr BeamRule DottedEighthRules[] = {
    {{D23, D46, D46}, Any, "", "C2ec", 4},
    {{D23, D46}, Any, "", "C2c", 3},
    {{D2, D2}, Any, "", "C1c", 3},
    {{D1, D46}, Any, "", "C60", 3},
    {{D1, D23}, Any, "", "C64", 3},
    {{D46, D23}, Any, "", "Ce2", 3},
    {{D46, D46}, Any, "", "Cec", 3},
    {{D46, D1}, Any, "", "Ce7", 3},
    {{D23, D23}, Any, "", "C1c", 3},
    {{D6}, Any, "", "Ce", 2},
    {{D3}, Any, "", "C2", 2},
    {{D2}, Any, "", "C2", 2},
    {{D1}, Any, "", "C7", 2},
    {{D4}, Any, "", "Cc", 2},
};

// Every row writes one marker on each line it takes.
constexpr bool MarkersMatchRuns(std::span<const BeamRule> rules) {
    return std::all_of(rules.begin(), rules.end(),
                       [](const BeamRule& r) { return static_cast<int>(r.markers.size()) == r.run; });
}
static_assert(MarkersMatchRuns(ThirtySecondRules));
static_assert(MarkersMatchRuns(SixteenthRules));
static_assert(MarkersMatchRuns(DottedSixteenthRules));
static_assert(MarkersMatchRuns(EighthRules));
static_assert(MarkersMatchRuns(DottedEighthRules));

std::span<const BeamRule> RulesFor(int firstDuration) {
    switch (firstDuration) {
        case 1: return ThirtySecondRules;
        case 2: return SixteenthRules;
        case 3: return DottedSixteenthRules;
        case 4: return EighthRules;
        case 6: return DottedEighthRules;
        default: return {};
    }
}

// ---- Reading the lines ----

double Value(QByteArrayView text) { return ReadLenientNumber(text); }

QByteArray Code(const QByteArray& line) { return Columns(line, 8, 9); }

bool IsTupletStart(const QByteArray& line) {
    const QByteArray code = Code(line);
    return code == "L3" || code == "L5" || code == "L7" || code == "L9";
}

bool IsTimed(const QByteArray& line) { return Value(Columns(line, 3, 5)) > 0; }

int Duration(const QByteArray& line) { return RoundHalfEven(Value(Columns(line, 3, 5))); }

double StepValue(const QByteArray& line) { return Value(Columns(line, 1, 1)); }

bool IsAllZero(const QByteArray& line) {
    return StepValue(line) == 0 && Value(Columns(line, 2, 2)) == 0 && Value(Columns(line, 3, 5)) == 0;
}

// Case matters here, and the misspelling "RHITHM" is no rhythm line.
bool IsBeamRhythmLine(const QByteArray& line) {
    return line.startsWith("RHYTHM") || line.startsWith("RHYTM") || line.startsWith("RHITM");
}

// Characters 6 to 11 of a rhythm line. For "RHYTHM" it begins with "M", so
// such a line reads as a meter of 0 beats: no meter.
QByteArray MeterText(const QByteArray& rhythmLine) { return rhythmLine.mid(5, 6); }

struct MeterValues {
    double numerator = 0;
    double denominator = 0;
};

MeterValues ReadMeter(const QByteArray& meterText) {
    MeterValues m;
    m.numerator = Value(meterText.left(3));
    const qsizetype slash = meterText.indexOf('/');
    m.denominator = Value(slash >= 0 ? meterText.mid(slash + 1, 2) : meterText.left(2));
    return m;
}

int MeasureLengthOf(const QByteArray& meterText) {
    const MeterValues m = ReadMeter(meterText);
    double length = 0;
    if (m.denominator * 32 > 0) {
        length = std::floor(m.numerator / m.denominator * 32);
    }
    // The meter fields are at most three characters, so the length stays far
    // inside the int range.
    const int whole = static_cast<int>(std::clamp(length, -1.0e9, 1.0e9));
    return whole == 0 ? UnmeteredMeasureLength : whole;
}

bool IsCompound(const QByteArray& meterText) {
    const MeterValues m = ReadMeter(meterText);
    return (m.numerator == 6 && m.denominator == 8) || (m.numerator == 12 && m.denominator == 16) ||
           m.denominator == 32;
}

// ---- The pass ----

class BeamPass {
public:
    explicit BeamPass(ScoreDocument& doc)
        : lines_(doc.ScoreLines), count_(std::min(doc.ScoreLineCount, ScoreLineCapacity)) {}

    AutoBeamResult Run();

private:
    // Lines past the score read as empty lines.
    const QByteArray& Line(int i) const { return i <= count_ ? lines_[i] : empty_; }

    void PadAndClear();
    void Step();
    void LookAhead(const QByteArray& line);
    int Apply(std::span<const BeamRule> rules, const QByteArray& line);
    bool Matches(const BeamRule& rule, const QByteArray& line) const;
    void WriteMarkers(std::string_view markers);

    ScoreLineArray& lines_;
    const int count_;
    const QByteArray empty_;

    QByteArray meterText_;
    int measureLength_ = UnmeteredMeasureLength;
    // 32-bit: a score without meter adds up its whole length here.
    int measurePos_ = 0;

    // The step at line i_.
    int i_ = FirstElementIndex;
    std::array<int, 6> d_{};  // d0 (the current line) and d1..d5
    bool compound_ = false;
    bool threeEight_ = false;
};

AutoBeamResult BeamPass::Run() {
    PadAndClear();

    const QByteArray& header = lines_[RhythmLineIndex];
    if (IsBeamRhythmLine(header)) {
        meterText_ = MeterText(header);
        measureLength_ = MeasureLengthOf(meterText_);
    }
    // Without a rhythm line the score has no meter until one inside it sets
    // one; whatever length another score or the layout left is not ours.

    i_ = FirstElementIndex;
    do {
        Step();
    } while (i_ < count_);

    if (header.startsWith("RHYTHM") || header.startsWith("RHYTM")) {
        measureLength_ = MeasureLengthOf(MeterText(header));
    }
    return {measureLength_, measurePos_};
}

void BeamPass::PadAndClear() {
    for (int i = FirstElementIndex; i <= count_; ++i) {
        QByteArray& line = lines_[i];
        if (line.size() < BeamedLineLength) {
            line = PadLine(line, BeamedLineLength);
        }
        // A trill keeps its marker unless a group takes it in again.
        if (IsTimed(line) && line[0] != 'L' && Code(line) != "TR") {
            line[BeamMarkerColumn - 1] = ' ';
        }
    }
}

void BeamPass::Step() {
    const int start = measurePos_;
    int run = 1;
    d_.fill(0);
    compound_ = IsCompound(meterText_);
    threeEight_ = false;

    const QByteArray& line = Line(i_);
    if (IsAllZero(line)) {
        if (IsBeamRhythmLine(line)) {
            // A meter change inside a measure keeps the position.
            meterText_ = MeterText(line);
            measureLength_ = MeasureLengthOf(meterText_);
        }
    } else if (Column(line, 1) != 'L' && IsTimed(line) && measurePos_ < measureLength_) {
        d_[0] = Duration(line);
        if (StepValue(line) != 0) {
            LookAhead(line);
        }
        run = Apply(RulesFor(d_[0]), line);
    }

    // A tuplet's first note does not count in the measure.
    if (IsTupletStart(line)) {
        d_[0] = 0;
    }
    i_ += run;
    if (run <= 6) {
        int pos = start;
        for (int k = 0; k < run; ++k) {
            pos += d_[static_cast<std::size_t>(k)];
        }
        measurePos_ = pos;
    }
    // Septuplet and nonuplet groups keep the look-ahead's position.
    if (measurePos_ >= measureLength_) {
        measurePos_ = 0;
    }
}

void BeamPass::LookAhead(const QByteArray& line) {
    int p = measurePos_ + (IsTupletStart(line) ? 0 : d_[0]);
    if (Code(line) == "L3") {
        compound_ = true;
        threeEight_ = true;
    }
    for (int k = 1; k <= 5 && p < measureLength_; ++k) {
        const int j = i_ + k;
        if (j > count_) {
            break;
        }
        const QByteArray& next = lines_[j];
        if (!IsTimed(next) || StepValue(next) == 0) {
            break;
        }
        d_[static_cast<std::size_t>(k)] = Duration(next);
        if (!IsTupletStart(next)) {
            p += d_[static_cast<std::size_t>(k)];
        }
    }
    measurePos_ = p;
}

bool BeamPass::Matches(const BeamRule& rule, const QByteArray& line) const {
    for (std::size_t k = 0; k < rule.follow.size(); ++k) {
        if (!rule.follow[k].Passes(d_[k + 1])) {
            return false;
        }
    }
    switch (rule.meter) {
        case Meter::Any: break;
        case Meter::Compound:
            if (!compound_) return false;
            break;
        case Meter::Simple:
            if (compound_ || threeEight_) return false;
            break;
        case Meter::CompoundOrThreeEight:
            if (!compound_ && !threeEight_) return false;
            break;
    }
    return rule.code.empty() || Code(line) == QByteArrayView(rule.code.data(), rule.code.size());
}

int BeamPass::Apply(std::span<const BeamRule> rules, const QByteArray& line) {
    for (const BeamRule& rule : rules) {
        if (Matches(rule, line)) {
            WriteMarkers(rule.markers);
            return rule.run;
        }
    }
    return 1;
}

void BeamPass::WriteMarkers(std::string_view markers) {
    for (std::size_t k = 0; k < markers.size(); ++k) {
        const int j = i_ + static_cast<int>(k);
        if (j > count_) {
            break;
        }
        // Text, tempo, rhythm, command and keyword lines inside a tuplet's
        // span keep their own column 7.
        QByteArray& target = lines_[j];
        const char first = Column(target, 1);
        if (first >= '0' && first <= '9') {
            target[BeamMarkerColumn - 1] = markers[k];
        }
    }
}

}  // namespace

AutoBeamResult AutoBeam(ScoreDocument& doc) { return BeamPass(doc).Run(); }

void AutoBeam(ScoreDocument& doc, PlayerState& player) {
    const AutoBeamResult result = AutoBeam(doc);
    player.MeasureLength = result.MeasureLength;
    player.MeasurePos = result.MeasurePos;
}

}  // namespace nuvelo
