#include "transcribe/note_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nuvelo {

const std::array<double, QuarterTonePositions> QuarterToneRatios{
    0.972, 1.0,   1.029, 1.059, 1.091, 1.122, 1.155, 1.189, 1.224, 1.26,  1.297, 1.335, 1.374, 1.414,
    1.456, 1.498, 1.542, 1.587, 1.634, 1.682, 1.731, 1.782, 1.834, 1.888, 1.943, 2.0,   2.058};

const std::array<const char*, QuarterTonePositions> PitchNames{
    "Ck", "C ", "Cs", "Cd", "Dk", "D ", "Ds", "Dd", "Ek", "E ", "Es", "F ", "Fs", "Fd",
    "Gk", "G ", "Gs", "Gd", "Ak", "A ", "As", "Ad", "Bk", "B ", "Bs", "C ", "Cs"};

// The first target is 2.0153, above twice the ratio of C: an in-tune C shows
// 992 on the deviation bar in this mode.
const std::array<PitchBand, 13> TwelveStepBands{{
    {0.9858, 1.0295, 1, 2.0153},
    {1.0295, 1.0905, 2, 2.12},
    {1.0905, 1.1555, 3, 2.246},
    {1.1555, 1.2245, 4, 2.38},
    {1.2245, 1.2975, 5, 2.522},
    {1.2975, 1.3745, 6, 2.672},
    {1.3745, 1.456, 7, 2.8305},
    {1.456, 1.5425, 8, 2.9985},
    {1.5425, 1.6345, 9, 3.177},
    {1.6345, 1.732, 10, 3.3665},
    {1.732, 1.835, 11, 3.567},
    {1.835, 1.944, 12, 3.779},
    {1.944, 2.059, 13, 4.003},
}};

const std::array<PitchBand, 25> TwentyFourStepBands{{
    {0.9858, 1.0145, 1, 2.0003},    {1.0145, 1.044, 1.5, 2.0585},   {1.044, 1.075, 2, 2.119},
    {1.075, 1.1065, 2.5, 2.1815},   {1.1065, 1.1385, 3, 2.245},     {1.1385, 1.172, 3.5, 2.3105},
    {1.172, 1.2065, 4, 2.3785},     {1.2065, 1.242, 4.5, 2.4485},   {1.242, 1.2785, 5, 2.5205},
    {1.2785, 1.316, 5.5, 2.5945},   {1.316, 1.3545, 6, 2.6705},     {1.3545, 1.394, 6.5, 2.7485},
    {1.394, 1.435, 7, 2.829},       {1.435, 1.477, 7.5, 2.912},     {1.477, 1.52, 8, 2.997},
    {1.52, 1.5645, 8.5, 3.0845},    {1.5645, 1.6105, 9, 3.175},     {1.6105, 1.658, 9.5, 3.2685},
    {1.658, 1.7065, 10, 3.3645},    {1.7065, 1.7565, 10.5, 3.463},  {1.7565, 1.808, 11, 3.5645},
    {1.808, 1.861, 11.5, 3.669},    {1.861, 1.9155, 12, 3.7765},    {1.9155, 1.9715, 12.5, 3.887},
    {1.9715, 2.029, 13, 4.0005},
}};

namespace {

// The reference A lies 1.682 times above the C below it, three octaves above C1.
constexpr double ReferenceAOverC = 1.682;
constexpr double OctavesFromC1ToReference = 8;
// Note number of the C at the bottom of octave 0 of the finder, minus one
// (positions and band offsets count C as 1).
constexpr double NoteOfC1MinusOne = 23;
constexpr int DeviationLowest = 960;
constexpr int DeviationHighest = 1040;

// Positions allowed by each step's letter; -1 ends a list.
struct StepPositions {
    int Natural;
    std::array<int, 2> Flat, Koron, Sori, Sharp;
};
constexpr std::array<StepPositions, 7> StepTable{{
    {1, {23, -1}, {24, 0}, {26, 2}, {3, -1}},
    {5, {3, -1}, {4, -1}, {6, -1}, {7, -1}},
    {9, {7, -1}, {8, -1}, {10, -1}, {11, -1}},
    {11, {9, -1}, {10, -1}, {12, -1}, {13, -1}},
    {15, {13, -1}, {14, -1}, {16, -1}, {17, -1}},
    {19, {17, -1}, {18, -1}, {20, -1}, {21, -1}},
    {23, {21, -1}, {22, -1}, {24, 0}, {25, 1}},
}};
constexpr int UpperC = 25;

template <std::size_t N>
const PitchBand* BandOf(const std::array<PitchBand, N>& bands, double nesbat) {
    for (const PitchBand& band : bands) {
        if (band.From <= nesbat && nesbat < band.Below) {
            return &band;
        }
    }
    return nullptr;
}

struct KeyChoice {
    double Note;  // semitones above the C of the octave, C = 1
    double Ratio;
};

// The nearest position allowed by the key, searched over pitch classes across
// the octave edges: a C koron here is the B sori of the octave below, a B
// sharp the C of the octave above. Searching one octave alone would fall back
// to a quarter tone below C, or to the C above, when the key does not have C,
// and name a note the key does not hold.
KeyChoice NearestAllowed(const AllowedStepFlags& allowed, double nesbat) {
    double lowerRatio = -std::numeric_limits<double>::infinity();
    double upperRatio = std::numeric_limits<double>::infinity();
    double lowerNote = 0;
    double upperNote = 0;
    for (int octave = -1; octave <= 1; ++octave) {
        const double scale = std::ldexp(1.0, octave);
        for (int pos = 1; pos <= 24; ++pos) {
            if (!allowed[static_cast<std::size_t>(pos)]) {
                continue;
            }
            const double ratio = QuarterToneRatios[static_cast<std::size_t>(pos)] * scale;
            const double note = 12.0 * octave + (pos + 1) / 2.0;
            if (ratio <= nesbat) {
                if (ratio > lowerRatio) {
                    lowerRatio = ratio;
                    lowerNote = note;
                }
            } else if (ratio < upperRatio) {
                upperRatio = ratio;
                upperNote = note;
            }
        }
    }
    // Linear distance; an even split goes to the lower note.
    if (std::abs(nesbat - lowerRatio) > std::abs(nesbat - upperRatio)) {
        return {upperNote, upperRatio};
    }
    return {lowerNote, lowerRatio};
}

}  // namespace

AllowedStepFlags BuildAllowedSteps(const KeyLetters& letters) {
    AllowedStepFlags allowed{};
    for (const StepPositions& step : StepTable) {
        allowed[static_cast<std::size_t>(step.Natural)] = true;
    }
    allowed[UpperC] = true;
    for (std::size_t i = 0; i < StepTable.size(); ++i) {
        const StepPositions& step = StepTable[i];
        const std::array<int, 2>* positions = nullptr;
        switch (letters[i]) {
            case 'B': positions = &step.Flat; break;
            case 'K': positions = &step.Koron; break;
            case 'S': positions = &step.Sori; break;
            case 'D': positions = &step.Sharp; break;
            default: continue;
        }
        // For C only the lower C goes; the C above stays allowed.
        allowed[static_cast<std::size_t>(step.Natural)] = false;
        for (int pos : *positions) {
            if (pos >= 0) {
                allowed[static_cast<std::size_t>(pos)] = true;
            }
        }
    }
    return allowed;
}

KeyLetters KeyLettersInForce(const ScoreLineArray& lines, int cursorIndex) {
    KeyLetters letters{};
    const QByteArray& signature = lines[KeySignatureLineIndex];
    for (int step = 1; step <= 7; ++step) {
        letters[static_cast<std::size_t>(step - 1)] = Column(signature, step);
    }
    const int last = std::min(cursorIndex, ScoreLineCapacity);
    for (int i = FirstElementIndex; i <= last; ++i) {
        const QByteArray& line = lines[i];
        // "ALL8U", "ALL8D" and "ALL8N" are octave marks, not key changes; a
        // change without a letter column changes nothing.
        if (!line.startsWith("ALL") || line.size() < 5) {
            continue;
        }
        const char step = line[3];
        const char letter = line[4];
        if (step < '1' || step > '7') {
            continue;
        }
        switch (letter) {
            case 'B': case 'K': case 'S': case 'D': case 'N': case ' ':
                letters[static_cast<std::size_t>(step - '1')] = letter;
                break;
            default:
                break;
        }
    }
    return letters;
}

void FindNote(double t, double& Ind, const NoteFinderSettings& settings, NoteFinderTrace& trace) {
    if (t == 0) {
        Ind = 0;
        return;
    }
    // A header without a byte rate gives no frequency; the note stays as for
    // a pitch too low to name.
    if (!(settings.BitRate > 0)) {
        return;
    }
    FindNoteAtFrequency(settings.BitRate / t, Ind, settings, trace);
}

void FindNoteAtFrequency(double f, double& Ind, const NoteFinderSettings& settings, NoteFinderTrace& trace) {
    const double baseC1Freq = settings.HSBaseF / ReferenceAOverC / OctavesFromC1ToReference;
    // Below C1 the note is not named and the caller's note stays: in the
    // analysis that is the previous segment's, which smooths over a segment
    // that lost its fundamental.
    if (!(baseC1Freq > 0) || !(f >= baseC1Freq) || !std::isfinite(f)) {
        return;
    }
    // Doubling is exact in binary, so a pitch of exactly 2^k C1 gets octave k.
    int octave = 0;
    double octaveC = baseC1Freq;
    while (octaveC * 2 <= f) {
        octaveC *= 2;
        ++octave;
    }
    const double nesbat = f / octaveC;

    double note = 0;
    double target = 0;
    if (settings.OptScTr == NoteChoice::Key) {
        trace.AllowedSteps = BuildAllowedSteps(settings.Key);
        const KeyChoice choice = NearestAllowed(trace.AllowedSteps, nesbat);
        note = 12.0 * octave + choice.Note;
        target = choice.Ratio;
    } else {
        const PitchBand* band = settings.OptScTr == NoteChoice::TwelveStep ? BandOf(TwelveStepBands, nesbat)
                                                                           : BandOf(TwentyFourStepBands, nesbat);
        if (band == nullptr) {
            return;  // the bands cover [0.9858, 2.029) and more; only rounding noise gets here
        }
        note = 12.0 * octave + band->Offset;
        target = band->Target;
    }
    trace.Nesbat = nesbat;
    trace.BNesbat = target;

    const double inTune = settings.OptScTr == NoteChoice::Key ? target : target / 2;
    const double deviation = std::floor(0.5 + 1000 * nesbat / inTune);
    trace.ErrorNote = static_cast<int>(std::clamp(deviation, double(DeviationLowest), double(DeviationHighest)));
    trace.ErrorTxt = QString::number(trace.ErrorNote);

    Ind = note + NoteOfC1MinusOne;
}

QByteArray PitchName(double n) {
    const int twice = RoundHalfEven(2 * n);
    const int index = ((twice % 24) + 24) % 24 + 1;
    return QByteArray(PitchNames[static_cast<std::size_t>(index)]);
}

}  // namespace nuvelo
