/*
 * Turns one note or rest line into a list of SoundNote calls and then makes them. NotePlanner does
 * all the deciding. Its constructor resolves the pitch, accidental code, keys, channels, velocity
 * and lengths from the line's columns and the player state. Plan then picks a count-in,
 * placeholder, grace or ornament branch, and each branch appends pieces. PlanNote only reads the
 * context; PlayNote is the one step that writes SoundingState and the count-in flag, then sounds
 * the pieces in order.
 */
#include "playback/play_note.h"

#include <algorithm>
#include <cmath>

#include "score/annotation_codes.h"
#include "score/score_document.h"
#include "playback/midi_output.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/sound_controls.h"
#include "playback/sound_note.h"

namespace nuvelo {

namespace {

constexpr char kBlank = ' ';
// The key table is indexed by 7 × octave + step, so step 3 in octave 4 reads entry 31.
constexpr int kStepsPerOctave = 7;
// A grace note, and the count-in's silent beat, last 0.4 of a 32nd.
constexpr double kGraceThirtySeconds = 0.4;
// A placeholder rest is a moment only: it lets the previous note be switched off.
constexpr double kPlaceholderSeconds = 0.0000001;
// The accent plays half as loud again, within MIDI's range.
constexpr double kAccentFactor = 1.5;
constexpr int kLoudestVelocity = 127;
// Below this piece length a trill alternates half as often.
constexpr double kShortestTrillPiece = 0.05;

// These are the same four letters that AccidentalCodeOf maps to a code other than natural.
bool IsSignatureLetter(char letter) {
    return letter == 'D' || letter == 'B' || letter == 'S' || letter == 'K';
}

// ASCII only, so the result does not depend on the locale.
char AsciiUpperChar(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Goes through unsigned char so that bytes above 127 compare as 128..255 rather than as negative
// values.
int CharCode(char ch) { return static_cast<unsigned char>(ch); }

// A written pitch: scale step 1..7 and octave digit.
struct Pitch {
    int step = 0;
    int octave = 0;
};

// Si wraps to Do of the next octave: {7,4} becomes {1,5}.
Pitch StepAbove(Pitch p) {
    if (++p.step > kStepsPerOctave) {
        p.step = 1;
        ++p.octave;
    }
    return p;
}

// Example: {2,4} with n = 9 first drops one octave to {2,3}, then takes two single steps, to {1,3}
// and then {7,2}.
Pitch StepsBelow(Pitch p, int n) {
    // Whole octaves first, so that a large count costs nothing.
    p.octave -= n / kStepsPerOctave;
    for (int i = 0; i < n % kStepsPerOctave; ++i) {
        if (--p.step < 1) {
            p.step = kStepsPerOctave;
            --p.octave;
        }
    }
    return p;
}

// Accepts every byte code from '1' up to 'K', which covers the digits, the punctuation between
// them and the letters A to K.
bool IsLowerMordentDistance(char ch) { return CharCode(ch) >= '1' && CharCode(ch) <= 'K'; }

// Built for a single call. Prepare runs in the constructor, so every field Plan reads is already
// resolved.
class NotePlanner {
public:
    NotePlanner(const SoundContext& c, int step, int octave, int duration, QByteArrayView noteText, QByteArrayView code,
                int lineIndex)
        : c_(c), step_(step), octave_(octave), duration_(duration), code_(code), lineIndex_(lineIndex) {
        Prepare(noteText);
    }

    NotePlan Plan() {
        Dispatch();
        return plan_;
    }

private:
    const PlayerState& Player() const { return c_.State.Player; }
    bool Pitched() const { return step_ >= 1 && step_ <= kStepsPerOctave; }
    // The whole code is compared, so a one-letter code must carry its trailing blank, as in "T ".
    bool CodeIs(const char* two) const { return code_ == QByteArrayView(two); }
    char CodeLast() const { return code_.isEmpty() ? kBlank : code_.back(); }
    char CodeFirst() const { return code_.isEmpty() ? kBlank : code_.front(); }

    char KeySigLetter(int step) const { return step >= 1 && step <= kStepsPerOctave ? Player().KeySig[step] : kBlank; }

    // The key of a pitch with an accidental code; 0 (a rest) for a pitch the
    // table does not hold.
    int KeyOf(Pitch p, int code) const {
        if (p.octave < 0) {
            return 0;
        }
        const int key = c_.Midi.NoteKey(kStepsPerOctave * p.octave + p.step);
        if (key == 0) {
            return 0;
        }
        return code == SharpCode ? key + 1 : code == FlatCode ? key - 1 : key;
    }

    // The code of a second note on pitch p: natural (or the main note's code
    // when it lands on the main step), then the key signature's letter.
    int SecondNoteCode(Pitch p, bool onMainStep) const {
        // A second note a whole number of octaves away has the main note's step, so it takes the
        // main note's code.
        int code = onMainStep ? mainCode_ : NaturalCode;
        if (code == NaturalCode && IsSignatureLetter(KeySigLetter(p.step))) {
            code = AccidentalCodeOf(KeySigLetter(p.step));
        }
        return code;
    }

    void SetSecondNoteBelow(int n) {
        const Pitch second = StepsBelow(playing_, n);
        secondCode_ = SecondNoteCode(second, n % kStepsPerOctave == 0);
        secondKey_ = KeyOf(second, secondCode_);
    }

    void Prepare(QByteArrayView noteText) {
        const PlayerState& player = Player();
        // The order of precedence is the written letter, then the measure's earlier accidental
        // (only for a pitched note in a metered score), then the key signature.
        char letter = Column(noteText, 1);
        if (letter == kBlank && Pitched() && player.MeasureLength != UnmeteredMeasureLength &&
            player.MeasureAccidentals[step_] != kBlank) {
            letter = player.MeasureAccidentals[step_];
        }

        playing_ = {step_, octave_};
        // The two checks are independent, so a shift state and the opposite 8U or 8D code cancel
        // each other out.
        if (player.OctaveShiftState * 2 == player.OctaveShiftRef || CodeIs("8D")) {
            --playing_.octave;
        }
        if (player.OctaveShiftState == 2 * player.OctaveShiftRef || CodeIs("8U")) {
            ++playing_.octave;
        }

        letter = AsciiUpperChar(letter);
        if (letter == kBlank && Pitched() && IsSignatureLetter(KeySigLetter(step_))) {
            letter = KeySigLetter(step_);
        }
        mainCode_ = AccidentalCodeOf(letter);

        // Every code that ends in T, "ST" included, takes its second note below at
        // SecondNoteDistance. All other codes take the step above, which a trill or mordent
        // alternates with.
        const bool doubleNoteCode = CodeLast() == 'T';
        if (Pitched()) {
            if (doubleNoteCode) {
                SetSecondNoteBelow(SecondNoteDistance(CodeFirst()));
            } else {
                const Pitch second = StepAbove(playing_);
                secondCode_ = CodeIs("TB") ? FlatCode : SecondNoteCode(second, false);
                secondKey_ = KeyOf(second, secondCode_);
            }
            mainKey_ = KeyOf(playing_, mainCode_);
        }

        // Example: velocity 100 becomes 150 with an accent and is capped at 127, while 60 becomes
        // 90.
        plan_.NoteVelocity = VolumeVelocity(c_.Host);
        if (CodeIs("AC")) {
            plan_.NoteVelocity = std::min(kLoudestVelocity, RoundHalfEven(plan_.NoteVelocity * kAccentFactor));
        }
        mainChannel_ = ChannelOfCode(mainCode_);
        secondChannel_ = ChannelOfCode(secondCode_);
        // The neighbour channel carries over from the previous sound unless this is a double note.
        neighbour_ = c_.State.Sounding.NeighbourChannel;
        if (doubleNoteCode && Pitched()) {
            neighbour_ = secondChannel_;
        }
        plan_.NoteChannel = mainChannel_;
        plan_.NeighbourChannel = neighbour_;

        const Tempos& tempos = c_.State.Tempo;
        // Example: 8 32nds at tempo 60 last 1 s, and the grace length of 0.4 32nds lasts 0.05 s.
        length_ = NoteLengthSeconds(duration_, tempos.PlayTempo, tempos.ShownTempo);
        graceLength_ = NoteLengthSeconds(kGraceThirtySeconds, tempos.PlayTempo, tempos.ShownTempo);
    }

    void Add(int key, double seconds, QByteArrayView mode, int channel) {
        // Each piece takes the neighbour_ in force when it is added, so a later change of
        // neighbour_ affects only the pieces added after it.
        plan_.Pieces.push_back({key, seconds, mode.toByteArray(), channel, neighbour_});
    }
    // A timed piece and the zero-length call that follows it.
    void AddWithZero(int key, double seconds, int channel) {
        Add(key, seconds, code_, channel);
        Add(key, 0.0, code_, channel);
    }

    // The order of these checks matters. A zero duration without a count-in, and a negative
    // duration with a key, both fall through to the grace branch.
    void Dispatch() {
        if (duration_ == 0 && c_.Midi.CountInFlag) {
            plan_.ClearsCountIn = true;
            Add(0, graceLength_, code_, mainChannel_);
            Add(0, 0.0, code_, mainChannel_);
            return;
        }
        if (duration_ < 0 && mainKey_ == 0) {
            Add(0, kPlaceholderSeconds, code_, mainChannel_);
            Add(0, 0.0, code_, mainChannel_);
            return;
        }
        if (duration_ <= 0) {
            Add(mainKey_, graceLength_, code_, mainChannel_);
            Add(mainKey_, 0.0, code_, mainChannel_);
            return;
        }
        // Only a timed note can tie to the next line.
        Ornament();
        plan_.TieNext = TiedToNextLine();
    }

    void Ornament() {
        const double T = length_;
        const int M = mainKey_;
        const int N = secondKey_;
        const int c = mainChannel_;
        const int cn = secondChannel_;
        // A rest (or a pitch that sounds as one) takes no ornament: it stays
        // one rest of its length.
        if (M == 0) {
            Plain();
            return;
        }
        if (CodeIs("T ") || CodeIs("TR") || CodeIs("TB")) {
            Trill();
        } else if (CodeIs("D ")) {
            AddWithZero(M, 0.14 * T, c);
            AddWithZero(M, 0.14 * T, c);
            AddWithZero(M, 0.78 * T, c);
        } else if (CodeIs("M ")) {
            AddWithZero(M, 0.14 * T, c);
            AddWithZero(N, 0.14 * T, cn);
            AddWithZero(M, 0.78 * T, c);
        } else if (CodeIs("ST") || CodeIs(". ")) {
            Add(M, 0.5 * T, code_, c);
            Add(M, 0.0, code_, c);
            Add(-1, 0.5 * T, code_, c);
        } else if (CodeLast() == 'T') {
            DoubleNote();
        } else if (CodeLast() == 'M') {
            LowerMordent();
        } else if (CodeIs("O ")) {
            AddWithZero(M, T / 2, c);
            AddWithZero(N, T / 2, cn);
        } else if (CodeIs("DA")) {
            Add(M, 0.9 * T, code_, c);
            Add(M, 0.0, code_, c);
            Add(-1, 0.1 * T, code_, c);
        } else {
            Plain();
        }
    }

    // A rest also lands here, with key 0 and the full length.
    void Plain() { Add(mainKey_, length_, code_, c_.Midi.CountInFlag ? kCountInChannel : mainChannel_); }

    void Trill() {
        const double T = length_;
        const int M = mainKey_;
        const int N = secondKey_;
        if (M == c_.State.Sounding.SoundingNote) {
            Add(M, 0.0, code_, mainChannel_);
        }
        // About one alternation per 16th. Example: duration 8 at T = 1 s keeps k = 4, so t = 0.1 s
        // and there are 8 timed pieces. At T = 0.25 s, 0.9 × 0.25 / 8 is below 0.05, so k = 2. A
        // fractional k such as 1.5 (duration 3) runs the loop once but still divides by 2k.
        double k = duration_ / 2.0;
        if (0.9 * T / (2 * k) < kShortestTrillPiece) {
            k = duration_ / 4.0;
        }
        k = std::max(k, 1.0);
        const double t = 0.8 * T / (2 * k);
        // "T " repeats the main key; "TR" and "TB" alternate it with the neighbour.
        const bool withNeighbour = !CodeIs("T ");
        for (int i = 1; i <= k; ++i) {
            AddWithZero(M, t, mainChannel_);
            if (withNeighbour) {
                AddWithZero(N, t, secondChannel_);
            } else {
                AddWithZero(M, t, mainChannel_);
            }
        }
        // The stops wait out the last piece and leave nothing to wait for. A
        // neighbour the table does not hold is not stopped: a stop of key 0
        // would be a rest of the whole length.
        Add(M, T, "Stop", mainChannel_);
        if (N > 0) {
            Add(N, T, "Stop", secondChannel_);
        }
    }

    void DoubleNote() {
        // If the code reads as no positive number and its first byte is a blank or lower, the plan
        // keeps no pieces.
        if (ReadLenientNumber(code_) <= 0 && CharCode(CodeFirst()) <= CharCode(kBlank)) {
            return;
        }
        const int M = mainKey_;
        const int N = secondKey_;
        const double T = length_;
        // Without a second key the line is the main note alone.
        if (N == 0) {
            Plain();
            return;
        }
        // The second key starts first on its own channel. The Dual piece then adds the main key,
        // and both are stopped after T.
        Add(N, T, " ", secondChannel_);
        Add(M, 0.0, "  ", secondChannel_);
        // The main key is struck beside the second one on its own channel, so
        // that each keeps its own bend.
        neighbour_ = mainChannel_;
        Add(M, T, "Dual", mainChannel_);
        Add(M, 0.0, " ", mainChannel_);
        Add(N, T, "Stop", secondChannel_);
        Add(M, T, "Stop", mainChannel_);
        Add(M, 0.0, "  ", mainChannel_);
    }

    void LowerMordent() {
        // A distance byte outside '1'..'K' leaves the plan without pieces.
        if (!IsLowerMordentDistance(CodeFirst())) {
            return;
        }
        SetSecondNoteBelow(SecondNoteDistance(CodeFirst()));
        // Recomputed because SetSecondNoteBelow has just replaced secondCode_.
        secondChannel_ = ChannelOfCode(secondCode_);
        const double T = length_;
        // For T = 1 s the pieces are 0.1 s below, 0.1 s main, then 0.78 s below.
        AddWithZero(secondKey_, 0.1 * T, secondChannel_);
        AddWithZero(mainKey_, 0.1 * T, mainChannel_);
        AddWithZero(secondKey_, 0.78 * T, secondChannel_);
    }

    // Compares the next line's columns 1 and 2 with the written step and octave, before any octave
    // shift.
    bool TiedToNextLine() const {
        if (!CodeIs("TI")) {
            return false;
        }
        const int next = lineIndex_ + 1;
        // The index is bounded before ScoreLines is read, so a last line never reads past the
        // table.
        if (next < 0 || next > ScoreLineCapacity) {
            return false;
        }
        const QByteArray& line = c_.Score.ScoreLines[next];
        const char stepColumn = Column(line, 1);
        const char octaveColumn = Column(line, 2);
        return ReadLenientNumber(QByteArrayView(&stepColumn, 1)) == step_ &&
               ReadLenientNumber(QByteArrayView(&octaveColumn, 1)) == octave_;
    }

    const SoundContext& c_;
    const int step_;
    const int octave_;
    const int duration_;
    const QByteArrayView code_;
    const int lineIndex_;

    Pitch playing_;
    int mainCode_ = NaturalCode;
    int mainKey_ = 0;
    int secondCode_ = NaturalCode;
    int secondKey_ = 0;
    int mainChannel_ = kNaturalChannel;
    int secondChannel_ = kNaturalChannel;
    int neighbour_ = 0;
    double length_ = 0.0;
    double graceLength_ = 0.0;
    NotePlan plan_;
};

}  // namespace

// Takes uppercase letters only; Prepare uppercases first, so a lowercase letter is not read as
// natural.
int AccidentalCodeOf(char letter) {
    switch (letter) {
        case 'B':
            return FlatCode;
        case 'K':
            return KoronCode;
        case 'S':
            return SoriCode;
        case 'D':
            return SharpCode;
        default:
            return NaturalCode;
    }
}

// Flat, sharp and natural share the natural channel and differ by key; only koron and sori need a
// bent channel.
int ChannelOfCode(int code) {
    switch (code) {
        case KoronCode:
            return kKoronChannel;
        case SoriCode:
            return kSoriChannel;
        default:
            return kNaturalChannel;
    }
}

// Example: 8 32nds at tempo 120 give 8 × 60 / 960 = 0.5 s. The negated test also turns a NaN tempo
// into 0.
double NoteLengthSeconds(double thirtySeconds, double playTempo, double shownTempo) {
    const double tempo = playTempo > 0.0 ? playTempo : shownTempo;
    if (!(tempo > 0.0)) {
        return 0.0;
    }
    const double seconds = thirtySeconds * 60.0 / (tempo * 8.0);
    return seconds > 0.0 && std::isfinite(seconds) ? seconds : 0.0;
}

NotePlan PlanNote(const SoundContext& c, int step, int octave, int duration, QByteArrayView noteText,
                  QByteArrayView code, int lineIndex) {
    return NotePlanner(c, step, octave, duration, noteText, code, lineIndex).Plan();
}

// The plan's channels are stored before any piece, so a plan with no pieces still leaves them set.
// Each piece then sets its own channels before its call.
void PlayNote(SoundContext& c, int step, int octave, int duration, QByteArrayView noteText, QByteArrayView code,
              int lineIndex) {
    const NotePlan plan = PlanNote(c, step, octave, duration, noteText, code, lineIndex);
    SoundingState& s = c.State.Sounding;
    s.NoteVelocity = plan.NoteVelocity;
    s.NoteChannel = plan.NoteChannel;
    s.NeighbourChannel = plan.NeighbourChannel;
    // The flag is cleared before the pieces sound; Plain read it while planning.
    if (plan.ClearsCountIn) {
        c.Midi.CountInFlag = false;
    }
    for (const NotePiece& piece : plan.Pieces) {
        s.NoteChannel = piece.NoteChannel;
        s.NeighbourChannel = piece.NeighbourChannel;
        SoundNote(c, piece.Key, piece.Seconds, piece.Mode);
    }
    // This only ever sets TieNext, never clears it.
    if (plan.TieNext) {
        s.TieNext = true;
    }
}

}  // namespace nuvelo
