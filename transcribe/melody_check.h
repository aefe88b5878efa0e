#pragma once
// Checking the transcription on real sound: a score is played by the
// program's own player into the offline synthesiser, the sound is written as
// the recorder writes it (unsigned 8-bit mono at 11025 Hz) and as a float
// file, and the notes the analysis finds are set beside the notes the score
// asks for. The same scoring serves another pitch tracker's frame output, so
// the two can be compared on the same files. Used by the render tool, the
// end-to-end test and the benchmark; the window does not use it.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "transcribe/analysis_files.h"
#include "transcribe/transcription_settings.h"
#include "transcribe/wave_analysis.h"

namespace nuvelo {

struct ScoreDocument;

// ---- What the score asks for ----

struct MelodyNote {
    // The MIDI key with .5 for a quarter tone above it.
    double Note = 0;
    // Nominal onset and end in seconds from the first line's start.
    double Onset = 0;
    double End = 0;
    // Written length in 32nds and start in 32nds from the first line.
    int Duration = 0;
    int StartIn32nds = 0;
};

struct Melody {
    std::vector<MelodyNote> Notes;
    // The key letters of the key-signature line.
    KeyLetters Key = NaturalKey;
    // The header tempo, quarter notes a minute.
    double Tempo = 60;
};

// The note lines of the score from its first element on, with their pitch
// from step, octave digit, accidental and key (a blank or "N" accidental: the
// key's letter, "N" natural) and their nominal times at the header tempo.
// Rests advance the time; other lines are skipped.
Melody MelodyOf(const ScoreDocument& score);

// The check melodies: score files "<Stem>.zel" in one folder, each named in
// the note-finder mode that can spell it (a run of quarter tones holds more
// than one key, so it is named to the quarter tone instead).
struct CheckMelody {
    const char* Stem;
    NoteChoice Mode;
};
const std::vector<CheckMelody>& CheckMelodies();

// ---- Renders ----

// An instrument to render with: an instrument picture of the window, and
// optionally a General MIDI program put in the picture's place in the
// program table (a voice the table lacks).
struct MelodyVoice {
    const char* Name;
    int Picture;
    int Program;  // -1: the picture's own program
};
// Flute, viola, organ, koto, and a voice (program 53) in the koto's place.
const std::vector<MelodyVoice>& MelodyVoices();

// Sample rate of the 8-bit recording and of the float file.
inline constexpr int CheckWaveRate = 11025;
inline constexpr int CheckFloatRate = 22050;

// Plays the score as the player does, on `voice`, through the offline
// synthesiser with `soundfont`, at the score's tempo; writes the sound as
// unsigned 8-bit mono at 11025 Hz to u8Path and as 32-bit float mono at
// 22050 Hz to floatPath (either may be empty). The play log goes to the work
// folder. False with a reason when something failed.
bool RenderMelody(const ScoreDocument& score, const MelodyVoice& voice, const QString& soundfont,
                  const QString& u8Path, const QString& floatPath, QString* error);

// Mono samples of a wave file with their rate, or nothing when unreadable.
struct MonoSound {
    std::vector<float> Samples;
    int Rate = 0;
};
std::optional<MonoSound> ReadMonoSound(const QString& path);

// Low-pass filtered and taken every `factor`-th sample.
std::vector<float> Downsample(const std::vector<float>& samples, int rate, int factor);

// ---- Our analysis ----

struct FoundMelody {
    // The analysis's result; Notes holds the "tmp3" records.
    AnalysisOutcome Outcome;
    int BitRate = 0;
    // The lines the insertion writes for them with "Exact" on.
    std::vector<QByteArray> Lines;
};

// Analyses an 8-bit wave as the window does at the melody's tempo, with a
// 16th as the quantum, in `mode` with the melody's key; the analysis files go
// to `folder`.
FoundMelody TranscribeMelody(const QString& wave, const Melody& melody, NoteChoice mode, const QString& folder);

// ---- Scores ----

// How found pitches compare with the melody.
struct MelodyScore {
    int Notes = 0;
    // Found pitch equal to the score's, to the quarter tone.
    int Exact = 0;
    // Off by an octave (either way), or a twelfth up.
    int Octave = 0;
    int Twelfth = 0;
    // No found pitch at the note's middle.
    int Missing = 0;
    // Found notes covering the middle of no score note; -1 when not measured.
    int Extra = -1;
    // Mean |found onset - nominal onset| over the notes that were found, in
    // ms; negative when not measured.
    double OnsetErrorMs = -1;
};

// The analysis's notes ("tmp3" records at analysis positions, byte rate
// `bitRate`; the first sample is position 45): each score note takes the
// found note covering its middle.
MelodyScore ScoreFoundNotes(const Melody& melody, const std::vector<QuantizedNote>& found, int bitRate);

// One frame of another tracker: time in seconds, MIDI pitch (0: unvoiced).
struct PitchFrame {
    double Time = 0;
    double Pitch = 0;
};

// How a tracker's pitch for a note is turned into a note number.
enum class FramePitchRounding {
    QuarterTone,  // rounded to the nearest quarter tone
    Snapped,      // rounded, then named by the note finder in `mode` with the melody's key
};

// The tracker's pitch for each score note: the median of its voiced frames
// over the middle half of the note.
MelodyScore ScorePitchFrames(const Melody& melody, const std::vector<PitchFrame>& frames,
                             FramePitchRounding rounding, NoteChoice mode);

// Score lines written by the insertion compared with the score's own: the
// score notes for which a note line starts at the same 32nd with the same
// pitch and the same length (tied pieces joined). Rests are skipped.
int MatchingLines(const Melody& melody, const std::vector<QByteArray>& inserted);

// ---- The other tracker ----

// The pitch frames "aubiopitch -u midi" prints for the file; nothing when the
// program is missing or fails. `seconds` (optional) gets its running time.
std::optional<std::vector<PitchFrame>> RunAubioPitch(const QString& path, double* seconds = nullptr);

}  // namespace nuvelo
