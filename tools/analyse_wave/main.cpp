// Analyses a wave file as the transcription window does and prints the notes
// it finds with their times, to set beside other pitch trackers' output.
//
//   analyse_wave FILE [--mode key|12|24] [--key LETTERS] [--ref HZ]
//                [--tempo BPM] [--quantum 32NDS] [--method simple|women|men]
//                [--cutoff N] [--cycles N] [--silent] [--segments] [--work DIR]
//
// A file that is not unsigned 8-bit mono is first copied into that form. The
// analysis files go to DIR (default: a temporary folder, removed at the end).
// Times are 1000 × position / byte rate, in seconds.

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "transcribe/note_finder.h"
#include "transcribe/wave_analysis.h"
#include "transcribe/wave_copy.h"

namespace {

using namespace nuvelo;

// Writes the usage text to stderr and returns 2. Every argument error in main exits with 2, while
// file and folder failures exit with 1.
int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s FILE [--mode key|12|24] [--key LETTERS] [--ref HZ] [--tempo BPM]\n"
                 "          [--quantum 32NDS] [--method simple|women|men] [--cutoff N] [--cycles N]\n"
                 "          [--silent] [--segments] [--work DIR]\n",
                 program);
    return 2;
}

// Parses the text as a whole number with QString::toInt and accepts it only within the closed
// range lowest..highest. For example, "440" with 330..660 gives 440, while "700", "44x" or "" give
// nullopt. The option parser treats nullopt as a bad value.
std::optional<int> WholeNumber(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// Prints one line in the column layout of the "#" header that main writes: start and end divided
// by the rate, then frequency, note number and the name that PitchName gives for that note.
void Print(const char* label, const PitchSegment& r, int bitRate) {
    // A rate of zero or less becomes 1, so the division is always defined. The start and end
    // columns then show raw positions.
    const double rate = bitRate > 0 ? bitRate : 1;
    std::printf("%s %10.3f %10.3f %9.2f %6.1f %s\n", label, r.Start / rate, r.End / rate, r.Frequency, r.Note,
                PitchName(r.Note).constData());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Makes the C locale the default for QLocale objects created after this point.
    QLocale::setDefault(QLocale::c());
    const QStringList args = QCoreApplication::arguments();
    // At least the file name is needed.
    if (args.size() < 2) {
        return Usage(argv[0]);
    }

    TranscriptionSettings settings;
    AnalysisInput input;
    bool printSegments = false;
    QString work;
    QString file;
    // The flags that take no value, --silent and --segments, are tested first. Any other word that
    // does not start with "--" is the file name, and a second such word is a usage error. Every
    // remaining "--" option consumes the next argument as its value.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const QString value = hasValue ? args[i + 1] : QString();
        std::optional<int> number;
        if (arg == "--silent") {
            settings.ChSilent = true;
        } else if (arg == "--segments") {
            printSegments = true;
        } else if (!arg.startsWith("--")) {
            if (!file.isEmpty()) {
                return Usage(argv[0]);
            }
            file = arg;
        } else if (!hasValue) {
            return Usage(argv[0]);
        } else {
            // Steps past the value. The value is consumed even when the option proves bad, because
            // the final else then exits at once.
            ++i;
            if (arg == "--mode" && (value == "key" || value == "12" || value == "24")) {
                settings.OptScTr = value == "key" ? NoteChoice::Key
                                   : value == "12" ? NoteChoice::TwelveStep
                                                   : NoteChoice::TwentyFourStep;
            } else if (arg == "--key" && value.size() <= 7) {
                const QByteArray letters = value.toLatin1();
                for (int k = 0; k < letters.size(); ++k) {
                    input.Key[std::size_t(k)] = letters[k];
                }
            } else if (arg == "--ref" && (number = WholeNumber(value, 330, 660))) {
                settings.HSBaseF = *number;
            } else if (arg == "--tempo" && (number = WholeNumber(value, 20, 320))) {
                input.ShownTempo = *number;
            } else if (arg == "--quantum" && (number = WholeNumber(value, 1, 32))) {
                settings.VSMinDur = *number;
            } else if (arg == "--cutoff" && (number = WholeNumber(value, 0, 10))) {
                settings.CutOff = *number;
            } else if (arg == "--cycles" && (number = WholeNumber(value, 1, 9))) {
                // The range check runs on the parsed number, but the setting receives the original
                // text.
                settings.Combo1to9 = value;
            } else if (arg == "--method" && (value == "simple" || value == "women" || value == "men")) {
                settings.Method = value == "simple" ? CycleMethod::Simple
                                  : value == "women" ? CycleMethod::Women
                                                     : CycleMethod::Men;
            } else if (arg == "--work") {
                work = value;
            } else {
                std::fprintf(stderr, "bad option or value: %s %s\n", qPrintable(arg), qPrintable(value));
                return 2;
            }
        }
    }
    if (file.isEmpty()) {
        return Usage(argv[0]);
    }

    // Declared outside the test so the folder lives until main returns. QTemporaryDir makes its
    // folder when constructed and removes it when destroyed.
    QTemporaryDir temporary;
    if (work.isEmpty()) {
        if (!temporary.isValid()) {
            std::fprintf(stderr, "[ERROR] Cannot make a temporary folder\n");
            return 1;
        }
        work = temporary.path();
    } else if (!QDir().mkpath(work)) {
        std::fprintf(stderr, "[ERROR] Cannot make the folder %s\n", qPrintable(work));
        return 1;
    }
    input.Folder = work;
    input.TextWaveFile = file;

    // The same state object serves both analysis runs, and the summary reads BitRate and Lenf97
    // from it.
    TranscriptionState state;
    // First run on the file as given, with an empty final argument.
    AnalysisOutcome outcome = CmTranslateClick(settings, state, input, {});
    if (!outcome.WaveUsable) {
        // Not the recorder's own form: analyse an 8-bit mono copy instead.
        const QString copy = QDir(work).filePath(QStringLiteral("analysed.wav"));
        // Every result other than Copied ends the program with exit code 1.
        switch (WriteAnalysisCopy(file, copy)) {
            case AnalysisCopyResult::Copied:
                break;
            case AnalysisCopyResult::Unreadable:
                std::fprintf(stderr, "[ERROR] Cannot read file: %s\n", qPrintable(file));
                return 1;
            case AnalysisCopyResult::RateTooHigh:
                std::fprintf(stderr, "[ERROR] Sample rate above 65535 Hz: %s\n", qPrintable(file));
                return 1;
            case AnalysisCopyResult::WriteFailed:
                std::fprintf(stderr, "[ERROR] Cannot write %s\n", qPrintable(copy));
                return 1;
        }
        // The second run analyses the copy with unchanged settings, and its outcome replaces the
        // first.
        input.TextWaveFile = copy;
        outcome = CmTranslateClick(settings, state, input, {});
    }
    // This check applies to whichever run came last.
    if (!outcome.FilesWritten) {
        std::fprintf(stderr, "[ERROR] Cannot write the analysis files in %s\n", qPrintable(work));
        return 1;
    }

    // The summary names the file as given, even when the copy in the work folder was the one
    // analysed.
    std::printf("# %s: %d bytes/s, %lld bytes, %lld cycles, %zu segments\n", qPrintable(file), state.BitRate,
                static_cast<long long>(state.Lenf97), static_cast<long long>(outcome.CycleCount),
                outcome.Segments.size());
    std::printf("#        start s      end s   freq Hz   note name\n");
    // Raw segments are printed only with --segments, and they come before the quantized notes.
    if (printSegments) {
        for (const PitchSegment& s : outcome.Segments) {
            Print("segment", s, state.BitRate);
        }
    }
    if (outcome.Notes) {
        for (const QuantizedNote& n : *outcome.Notes) {
            // The note's fields are widened to double inside a PitchSegment so that one Print
            // formats both kinds of line.
            Print("note   ", {double(n.Start), double(n.End), double(n.Frequency), double(n.Note)}, state.BitRate);
        }
    }
    return 0;
}
