#pragma once
#include <QString>
#include <QtGlobal>

#include <array>

namespace nuvelo {

// How the note finder rounds a measured pitch (`OptScTr`, index 0..2).
enum class NoteChoice {
    Key = 0,             // "7 # < b !": nearest step allowed by the key in force
    TwelveStep = 1,      // "12 # b": nearest semitone
    TwentyFourStep = 2,  // "24 < !": nearest quarter tone
};

// Which cycle detector the wave analysis runs (`Method`, index 0..2).
enum class CycleMethod {
    Simple = 0,  // crossings of the amplitude band, downwards
    Women = 1,   // local minima below the zero line
    Men = 2,     // detects nothing
};

// The selection rectangle `ImgSel` on the wave view, in wave positions.
struct WaveSelection {
    double Left = 50;
    double Width = 0.01;
    bool Visible = false;
};

// The key letters of scale steps 1..7 (C D E F G A B): 'B' flat, 'K' koron,
// 'S' sori, 'D' sharp, anything else natural.
using KeyLetters = std::array<char, 7>;
inline constexpr KeyLetters NaturalKey{' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The values held by the controls of the transcription window, with the
// values the window is created with. Closing the window and creating it again
// brings every one of them back to these defaults; the window binds its
// controls to them.
struct TranscriptionSettings {
    // Bars to record (`ComboMeas`), its text; list "1".."9".
    QString ComboMeas = QStringLiteral("2");
    // Tempo slider `HSTempo`, 20..320 quarter notes a minute.
    int HSTempo = 60;
    // Duration quantum option `OptQuan`, 0..4: 32nd, 16th, eighth, quarter,
    // and 4 = unquantised (insertion and playback read the pitch segments).
    int OptQuan = 0;
    // The quantum in 32nd notes, 1..32 (`VSMinDur`); the quantum options set
    // it to 1, 2, 4 or 8 (and 1 for the unquantised option).
    int VSMinDur = 1;
    NoteChoice OptScTr = NoteChoice::Key;
    // Work on the wave selection only (`ChSel`).
    bool ChSel = false;
    // Leave out the silence before the first found note (`ChSilent`).
    bool ChSilent = false;
    // Reference pitch of A in whole hertz (`HSBaseF`), 330..660.
    int HSBaseF = 440;
    // Octave of the inserted notes (`OctIns`), 1..3; 2 leaves them as found.
    int OctIns = 2;
    bool ChTempoToSheet = true;
    bool ChExactNote = false;
    // Repeated recording (`ChLoop`) and the recording length in 30 ms units
    // (`SampleTime`, 5..7000).
    bool ChLoop = false;
    int SampleTime = 5;
    // Half width of the amplitude band around the zero line 128 (`CutOff`), 0..10.
    int CutOff = 2;
    CycleMethod Method = CycleMethod::Simple;
    // Cycles over which the segmentation measures a span (`Combo1to9`), its
    // text; list "1".."8". See CyclesPerSpan().
    QString Combo1to9 = QStringLiteral("4");
    // Octave of the piano keys (`OptionOctave`), 0..7.
    int OptionOctave = 3;
    // Timed playback of the found notes (`ChPlay`).
    bool ChPlay = true;
    // The selection on the wave view and the view's width in wave positions
    // (`P.ScaleWidth`), which decides whether a selection is big enough to use.
    WaveSelection ImgSel;
    double PScaleWidth = 38.06252;
    // The wave position at the view's left edge (`P.ScaleLeft`).
    double PScaleLeft = 400;
};

// The pitch-deviation display of the reserved panel: the bar `ErrorNote`
// (960..1040, 1000 = in tune) and the text box `ErrorTxt` beside it, with the
// working values the note finder leaves there. Nothing reads them back.
struct NoteFinderTrace {
    // The measured frequency over the C at or below it, in [1, 2).
    double Nesbat = 0;
    // The target value of the chosen note (see FindNote).
    double BNesbat = 0;
    // Positions 0..26 allowed by the key in force, as the key mode last built them.
    std::array<bool, 27> AllowedSteps{};
    int ErrorNote = 1000;
    QString ErrorTxt = QStringLiteral("ErrorTxt");
};

// The window's variables that outlive its controls and that the analysis sets.
struct TranscriptionState {
    // Bytes per second of the current wave, from its header; 0 when no usable
    // wave has been analysed.
    int BitRate = 0;
    // Length in bytes of the current wave file, header included.
    qint64 Lenf97 = 0;
    // Analysis position at which the first pitch segment of the last run
    // starts; 0 when it found none.
    qint64 SilentInd = 0;
    NoteFinderTrace Finder;
    // True while an analysis runs, including the playback at its end.
    bool Analysing = false;
};

// N of the segmentation: the `Combo1to9` text as a whole number, limited to
// 1..9 (the span table of a cycle record has nine entries); a text that is not
// a number counts as 1.
int CyclesPerSpan(const QString& combo1to9);

}  // namespace nuvelo
