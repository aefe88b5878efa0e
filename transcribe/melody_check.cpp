/*
 * Builds a check harness that sets transcription beside known scores. MelodyOf reads the expected
 * notes and times from a score. RenderMelody plays the score through the headless player and
 * writes downsampled float and 8-bit files. TranscribeMelody runs the window's analysis on the
 * 8-bit file and turns its notes into score lines. The scoring functions and MatchingLines then
 * count how found pitches, onsets and lines agree with the score, and RunAubioPitch gathers
 * another tracker's frames so ScorePitchFrames can grade them on the same melodies.
 */
#include "transcribe/melody_check.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/file_commit.h"
#include "platform/midi_out_wav.h"
#include "platform/wave_reader.h"
#include "playback/headless_player.h"
#include "playback/sound_controls.h"
#include "score/score_document.h"
#include "score/score_file.h"
#include "transcribe/insert_found_notes.h"
#include "transcribe/key_grid.h"
#include "transcribe/note_finder.h"
#include "transcribe/wave_copy.h"

namespace nuvelo {

namespace {

// Semitones of steps 1..7 above C.
constexpr int StepSemitones[8] = {0, 0, 2, 4, 5, 7, 9, 11};

// Position of the first sample in a canonical wave file, counted as the
// analysis counts (from 1, header included).
constexpr double FirstSamplePosition = 45;

// Flat and sharp shift a semitone, koron and sori a quarter tone; N, a blank or any other letter
// shifts nothing.
double AccidentalShift(char letter) {
    switch (letter) {
        case 'B':
            return -1;
        case 'K':
            return -0.5;
        case 'S':
            return 0.5;
        case 'D':
            return 1;
        default:
            return 0;
    }
}

// A note or rest line: step 0..7, octave digit, duration; nothing for any
// other line (tempo, rhythm, key changes, texts).
struct NoteLine {
    // 0 is a rest; 1..7 are scale steps.
    int Step = 0;
    int Octave = 0;
    int Duration = 0;
    char Accidental = ' ';
    // Set when columns 8 and 9 read "TI"; MatchingLines then joins the next line of the same pitch
    // to this note.
    bool Tie = false;
};

// Column 1 (step) and column 2 (octave) must be digits, and columns 3..5 must parse as an integer
// after trimming; otherwise the line is not a note line. A zero or negative duration still passes
// here, and MelodyOf drops it.
std::optional<NoteLine> ReadNoteLine(const QByteArray& line) {
    const char step = Column(line, 1);
    const char octave = Column(line, 2);
    if (step < '0' || step > '7' || octave < '0' || octave > '9') {
        return std::nullopt;
    }
    bool ok = false;
    const int duration = line.mid(2, 3).trimmed().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return NoteLine{step - '0', octave - '0', duration, Column(line, 6),
                    Column(line, 8) == 'T' && Column(line, 9) == 'I'};
}

// The sounding pitch of a line: an explicit accidental, else the key's letter.
double PitchOf(const NoteLine& n, const KeyLetters& key) {
    // An explicit B, K, S, D or N wins; any other column 6 falls back to the step's key letter. A
    // blank or unknown key letter then shifts nothing. Callers pass only Step > 0, since step 0
    // would index before the key.
    char letter = n.Accidental;
    if (letter != 'B' && letter != 'K' && letter != 'S' && letter != 'D' && letter != 'N') {
        letter = key[std::size_t(n.Step - 1)];
    }
    // Octave digit d is MIDI octave d+2: step 6 (A) at octave digit 3 gives 12*5+9 = 69.
    return 12.0 * (n.Octave + 2) + StepSemitones[n.Step] + AccidentalShift(letter);
}

// Takes its argument by value, so the sort leaves the caller's vector alone. An even count
// averages the middle two values, and the vector must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool WriteFloatWave(const QString& path, const std::vector<float>& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // Only a regular file is replaced, and only once it is whole.
    FileCommit commit(path);
    // SF_FALSE keeps libsndfile from closing the commit's handle, so the commit still owns it.
    SNDFILE* file = commit.Ok() ? sf_open_fd(commit.Handle(), SFM_WRITE, &info, SF_FALSE) : nullptr;
    if (file == nullptr) {
        return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(file, samples.data(), count) == count;
    // sf_close is always called first, so the header is finished before anything else; the commit
    // runs only when both the write and the close succeeded.
    return sf_close(file) == 0 && written && commit.Commit();
}

}  // namespace

Melody MelodyOf(const ScoreDocument& score) {
    Melody melody;
    const QByteArray& keyLine = score.ScoreLines[KeySignatureLineIndex];
    // Only the first seven columns of the key-signature line count, one letter per step.
    for (int step = 1; step <= 7; ++step) {
        melody.Key[std::size_t(step - 1)] = Column(keyLine, step);
    }
    // A missing header tempo, or one not above zero, keeps the default of 60.
    if (const std::optional<HeaderTempo> tempo = ReadHeaderTempo(score); tempo && tempo->FileTempo > 0) {
        melody.Tempo = tempo->FileTempo;
    }
    // A quarter is eight 32nds, so at tempo 60 one 32nd lasts 60/480 = 0.125 s.
    const double secondsPer32nd = 60.0 / (melody.Tempo * 8);
    int at = 0;
    for (int i = FirstElementIndex; i <= score.ScoreLineCount; ++i) {
        const std::optional<NoteLine> line = ReadNoteLine(score.ScoreLines[i]);
        // Lines that are not note lines, and lines without a positive length, neither appear nor
        // advance the time.
        if (!line || line->Duration <= 0) {
            continue;
        }
        if (line->Step > 0) {
            MelodyNote note;
            note.Note = PitchOf(*line, melody.Key);
            note.Duration = line->Duration;
            note.StartIn32nds = at;
            note.Onset = at * secondsPer32nd;
            note.End = (at + line->Duration) * secondsPer32nd;
            melody.Notes.push_back(note);
        }
        // Rests add their length to the running position but produce no note.
        at += line->Duration;
    }
    return melody;
}

// A function-local static builds the list once, on the first call, and every call returns the same
// reference.
const std::vector<CheckMelody>& CheckMelodies() {
    static const std::vector<CheckMelody> melodies{
        {"shur_detached", NoteChoice::Key},
        {"shur_legato", NoteChoice::Key},
        {"sori_detached", NoteChoice::Key},
        {"sori_legato", NoteChoice::Key},
        {"quarter_run_detached", NoteChoice::TwentyFourStep},
        {"quarter_run_legato", NoteChoice::TwentyFourStep},
    };
    return melodies;
}

const std::vector<MelodyVoice>& MelodyVoices() {
    // Pictures: 6 flute, 3 viola, 4 draw organ, 0 koto; Voice Oohs has no
    // picture, so it takes the koto's row.
    static const std::vector<MelodyVoice> voices{
        {"flute", 6, -1}, {"viola", 3, -1}, {"organ", 4, -1}, {"koto", 0, -1}, {"voice", 0, 53}};
    return voices;
}

std::optional<MonoSound> ReadMonoSound(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = OpenWaveForReading(path, info);
    if (file == nullptr) {
        return std::nullopt;
    }
    // A file reporting zero channels is read as one channel, so the buffer size and the divide
    // stay valid.
    const auto channels = static_cast<std::size_t>(std::max(info.channels, 1));
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * channels);
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    MonoSound sound;
    sound.Rate = info.samplerate;
    // Only the frames actually read are kept; a negative read count gives an empty sound.
    sound.Samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)));
    for (std::size_t i = 0; i < sound.Samples.size(); ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += frames[i * channels + c];
        }
        // Channels are averaged into one mono sample per frame.
        sound.Samples[i] = sum / float(channels);
    }
    return sound;
}

std::vector<float> Downsample(const std::vector<float>& samples, int rate, int factor) {
    if (factor <= 1) {
        return samples;
    }
    // A windowed-sinc low-pass at 90 % of the new Nyquist frequency, so that
    // partials above it do not fold back as false low pitches.
    constexpr int HalfTaps = 64;
    // The cutoff is a fraction of the input rate. For example, 44100 Hz down by 4 has a new
    // Nyquist of 5512.5 Hz; 90 % of that is 4961.25 Hz, which gives 0.1125.
    const double cutoff = 0.9 * (rate / double(factor)) / 2 / rate;
    std::vector<double> taps(2 * HalfTaps + 1);
    double sum = 0;
    for (int k = -HalfTaps; k <= HalfTaps; ++k) {
        const double x = 2 * cutoff * k;
        const double sinc = k == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        // A Blackman window over the 129 taps.
        const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * k / HalfTaps) +
                              0.08 * std::cos(2 * std::numbers::pi * k / HalfTaps);
        taps[std::size_t(k + HalfTaps)] = sinc * window;
        // The tap sum normalises the output to unit gain at DC.
        sum += sinc * window;
    }
    std::vector<float> out;
    out.reserve(samples.size() / std::size_t(factor) + 1);
    const auto n = static_cast<long long>(samples.size());
    // Output sample j is centred on input sample j*factor. Taps falling outside the signal are
    // skipped, so edge samples use fewer taps but are still divided by the full sum.
    for (long long centre = 0; centre < n; centre += factor) {
        double acc = 0;
        for (int k = -HalfTaps; k <= HalfTaps; ++k) {
            const long long i = centre + k;
            if (i >= 0 && i < n) {
                acc += taps[std::size_t(k + HalfTaps)] * samples[std::size_t(i)];
            }
        }
        out.push_back(float(acc / sum));
    }
    return out;
}

bool RenderMelody(const ScoreDocument& score, const MelodyVoice& voice, const QString& soundfont,
                  const QString& u8Path, const QString& floatPath, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    // The raw render lives in a scratch folder that is removed when the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return fail(QStringLiteral("no temporary folder"));
    }
    const QString rendered = scratch.filePath(QStringLiteral("rendered.wav"));
    {
        // A fake clock, dialogs that answer Ok, and no event pump let the player run without a
        // window or real time.
        FakeClock clock;
        WavRenderMidiOut port(clock, rendered, soundfont);
        ScriptedDialogs dialogs;
        dialogs.AutoAnswerMessages(MsgResult::Ok);
        NoEventPump pump;
        HeadlessPlayer player(port, dialogs, clock, pump, score);
        if (!player.Prepare({std::nullopt, voice.Picture, false})) {
            return fail(QStringLiteral("the synthesiser did not open with ") + soundfont);
        }
        // -1 keeps the picture's own program. Otherwise the entry for the current instrument is
        // replaced, and InstrumentTail is called with the changed table before play.
        if (voice.Program >= 0) {
            InstrumentState& instruments = player.State.Instruments;
            instruments.ProgramTable[std::size_t(instruments.InstrumentIndex)] = voice.Program;
            InstrumentTail(player.Midi, instruments, player.Host);
        }
        player.Play();
        if (!port.Finish()) {
            return fail(QStringLiteral("cannot write ") + rendered);
        }
    }
    const std::optional<MonoSound> sound = ReadMonoSound(rendered);
    // Both target rates must divide the render rate, so each downsample factor is a whole number;
    // 44100 Hz gives 2 for the float file and 4 for the 8-bit one.
    if (!sound || sound->Rate % CheckFloatRate != 0 || sound->Rate % CheckWaveRate != 0) {
        return fail(QStringLiteral("unexpected render ") + rendered);
    }
    if (!floatPath.isEmpty() &&
        !WriteFloatWave(floatPath, Downsample(sound->Samples, sound->Rate, sound->Rate / CheckFloatRate),
                        CheckFloatRate)) {
        return fail(QStringLiteral("cannot write ") + floatPath);
    }
    if (!u8Path.isEmpty()) {
        // The 8-bit file is the program's own copy of the downsampled sound,
        // the form a recording takes.
        const QString low = scratch.filePath(QStringLiteral("low.wav"));
        // The 8-bit file comes from an 11025 Hz float file through the copy used for recordings;
        // any result other than Copied counts as a failure.
        if (!WriteFloatWave(low, Downsample(sound->Samples, sound->Rate, sound->Rate / CheckWaveRate),
                            CheckWaveRate) ||
            WriteAnalysisCopy(low, u8Path) != AnalysisCopyResult::Copied) {
            return fail(QStringLiteral("cannot write ") + u8Path);
        }
    }
    return true;
}

FoundMelody TranscribeMelody(const QString& wave, const Melody& melody, NoteChoice mode, const QString& folder) {
    // A 16th as the quantum: quantum option 1.
    constexpr int SixteenthIn32nds = 2;
    // Settings as the window would have them: quantum option 1, a 16th as the smallest value, and
    // the tempo rounded to a whole number.
    TranscriptionSettings settings;
    settings.OptScTr = mode;
    settings.OptQuan = 1;
    settings.VSMinDur = SixteenthIn32nds;
    settings.HSTempo = int(std::lround(melody.Tempo));
    TranscriptionState state;
    AnalysisInput input;
    input.TextWaveFile = wave;
    input.ShownTempo = melody.Tempo;
    input.Key = melody.Key;
    input.Folder = folder;
    FoundMelody found;
    found.Outcome = CmTranslateClick(settings, state, input, {});
    found.BitRate = state.BitRate;
    // Without notes, Lines stays empty and only the outcome and byte rate are returned.
    if (found.Outcome.Notes) {
        FoundNotesOptions options;
        options.BitRate = state.BitRate;
        options.ShownTempo = melody.Tempo;
        options.VSMinDur = SixteenthIn32nds;
        options.ChExactNote = true;
        // A scratch line array holding only the melody's key signature gives a grid with that key
        // and no key changes.
        ScoreLineArray keyLine;
        keyLine[KeySignatureLineIndex] = QByteArray(melody.Key.data(), int(melody.Key.size()));
        KeyGrid grid;
        ShowKeySignatureInScaleGrid(grid, keyLine, KeySignatureLineIndex);
        FoundNotesWriter writer(options, grid);
        for (const QuantizedNote& n : *found.Outcome.Notes) {
            // The notes are added in the analysis's order, so the writer's rounding carry runs
            // across the whole melody.
            writer.Add({double(n.Start), double(n.End), double(n.Frequency), double(n.Note)});
        }
        found.Lines = writer.Lines();
    }
    return found;
}

MelodyScore ScoreFoundNotes(const Melody& melody, const std::vector<QuantizedNote>& found, int bitRate) {
    MelodyScore s;
    s.Notes = int(melody.Notes.size());
    s.Extra = 0;
    // Without a byte rate, positions cannot become seconds, so every note counts as missing and
    // none as extra.
    if (bitRate <= 0) {
        s.Missing = s.Notes;
        return s;
    }
    // Positions count bytes from 1, header included. At 11025 bytes a second, position 45 is 0 s
    // and 11070 is 1 s.
    const auto seconds = [bitRate](double position) { return (position - FirstSamplePosition) / bitRate; };
    std::vector<bool> used(found.size(), false);
    double onsetSum = 0;
    int onsets = 0;
    for (const MelodyNote& note : melody.Notes) {
        const double middle = (note.Onset + note.End) / 2;
        const QuantizedNote* hit = nullptr;
        // The first found note whose span holds the note's middle wins. One found note may serve
        // several score notes; found notes never used are counted as extra.
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (seconds(double(found[i].Start)) <= middle && middle < seconds(double(found[i].End))) {
                hit = &found[i];
                used[i] = true;
                break;
            }
        }
        if (hit == nullptr) {
            ++s.Missing;
            continue;
        }
        // An offset of 0 is exact, ±12 is an octave, and +19 is a twelfth up. Any other offset is
        // counted in none of these, but its onset error still counts.
        const double off = double(hit->Note) - note.Note;
        s.Exact += off == 0 ? 1 : 0;
        s.Octave += std::abs(off) == 12 ? 1 : 0;
        s.Twelfth += off == 19 ? 1 : 0;
        onsetSum += std::abs(seconds(double(hit->Start)) - note.Onset);
        ++onsets;
    }
    s.Extra = int(std::count(used.begin(), used.end(), false));
    // -1 marks that no note was found, so there is no mean.
    s.OnsetErrorMs = onsets > 0 ? 1000 * onsetSum / onsets : -1;
    return s;
}

MelodyScore ScorePitchFrames(const Melody& melody, const std::vector<PitchFrame>& frames,
                             FramePitchRounding rounding, NoteChoice mode) {
    MelodyScore s;
    s.Notes = int(melody.Notes.size());
    NoteFinderSettings finder;
    finder.BitRate = CheckWaveRate;
    finder.OptScTr = mode;
    finder.Key = melody.Key;
    for (const MelodyNote& note : melody.Notes) {
        const double length = note.End - note.Onset;
        // Only the middle half of the note is sampled, so attacks and releases do not pull the
        // median.
        const double from = note.Onset + length / 4;
        const double to = note.End - length / 4;
        std::vector<double> pitches;
        for (const PitchFrame& f : frames) {
            if (f.Time >= from && f.Time < to && f.Pitch > 0) {
                pitches.push_back(f.Pitch);
            }
        }
        if (pitches.empty()) {
            ++s.Missing;
            continue;
        }
        // Rounded to the nearest quarter tone: 60.3 becomes 60.5, and 60.2 becomes 60.
        double found = std::round(2 * Median(pitches)) / 2;
        if (rounding == FramePitchRounding::Snapped) {
            NoteFinderTrace trace;
            // named starts as the rounded pitch, so a frequency the finder cannot name keeps that
            // value.
            double named = found;
            // The MIDI pitch is turned back into hertz, with note 69 at 440 Hz, before the finder
            // names it.
            FindNoteAtFrequency(440 * std::pow(2.0, (found - 69) / 12), named, finder, trace);
            found = named;
        }
        const double off = found - note.Note;
        s.Exact += off == 0 ? 1 : 0;
        s.Octave += std::abs(off) == 12 ? 1 : 0;
        s.Twelfth += off == 19 ? 1 : 0;
    }
    return s;
}

int MatchingLines(const Melody& melody, const std::vector<QByteArray>& inserted) {
    struct Written {
        int Start;
        int Length;
        double Note;
    };
    std::vector<Written> notes;
    // The position in 32nds counts rests too, so starts line up with StartIn32nds.
    int at = 0;
    bool tied = false;
    for (const QByteArray& text : inserted) {
        const std::optional<NoteLine> line = ReadNoteLine(text);
        if (!line) {
            continue;
        }
        const double pitch = line->Step > 0 ? PitchOf(*line, melody.Key) : -1;
        // A line after a tied note of the same pitch lengthens that note instead of starting a new
        // one. A rest never joins, because its pitch is -1 and a rest clears the tie.
        if (tied && !notes.empty() && notes.back().Note == pitch) {
            notes.back().Length += line->Duration;
        } else if (line->Step > 0) {
            notes.push_back({at, line->Duration, pitch});
        }
        tied = line->Step > 0 && line->Tie;
        at += line->Duration;
    }
    int matching = 0;
    for (const MelodyNote& note : melody.Notes) {
        // Each score note counts at most once, however many written notes match it.
        matching += std::any_of(notes.begin(), notes.end(), [&note](const Written& w) {
            return w.Start == note.StartIn32nds && w.Length == note.Duration && w.Note == note.Note;
        });
    }
    return matching;
}

std::optional<std::vector<PitchFrame>> RunAubioPitch(const QString& path, double* seconds) {
    // Searched on PATH; a missing program gives nothing rather than an empty list.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("aubiopitch"));
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess aubio;
    QElapsedTimer timer;
    timer.start();
    aubio.start(program, {QStringLiteral("-u"), QStringLiteral("midi"), QStringLiteral("-i"), path});
    // Waits up to 60 s; a timeout, a crash or a non-zero exit gives nothing.
    if (!aubio.waitForFinished(60000) || aubio.exitStatus() != QProcess::NormalExit || aubio.exitCode() != 0) {
        return std::nullopt;
    }
    if (seconds != nullptr) {
        *seconds = double(timer.nsecsElapsed()) / 1e9;
    }
    std::vector<PitchFrame> frames;
    // Only lines that split into exactly a time and a pitch, both numbers, become frames; any
    // other line, such as an empty one, is skipped.
    for (const QByteArray& line : aubio.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool timeOk = false;
        bool pitchOk = false;
        if (fields.size() == 2) {
            const double time = fields[0].toDouble(&timeOk);
            const double pitch = fields[1].toDouble(&pitchOk);
            if (timeOk && pitchOk) {
                frames.push_back({time, pitch});
            }
        }
    }
    return frames;
}

}  // namespace nuvelo
