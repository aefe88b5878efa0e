// Development tool: plays the check melodies through the offline synthesiser
// on chosen instruments and writes each as the recorder writes it (unsigned
// 8-bit mono at 11025 Hz), and optionally as a 22050 Hz float file.
//
//   render-melodies SCORE_DIR OUT_DIR [--soundfont SF2] [--voice NAME]...
//                   [--melody STEM]... [--float]
//
// Each melody SCORE_DIR/STEM.zel becomes OUT_DIR/STEM.NAME.wav (and
// STEM.NAME.float.wav). Without --voice or --melody, all of them.
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

#include "score/score_file.h"
#include "transcribe/melody_check.h"

namespace {

using namespace nuvelo;

int Usage() {
    std::fprintf(stderr,
                 "usage: render-melodies SCORE_DIR OUT_DIR [--soundfont SF2] [--voice NAME]... [--melody STEM]... "
                 "[--float]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QStringList positional;
    QStringList voices;
    QStringList melodies;
    QString soundfont;
    bool withFloat = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--float") {
            withFloat = true;
        } else if (a == "--soundfont" && hasValue) {
            soundfont = args[++i];
        } else if (a == "--voice" && hasValue) {
            voices << args[++i];
        } else if (a == "--melody" && hasValue) {
            melodies << args[++i];
        } else if (a.startsWith("--")) {
            return Usage();
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2) {
        return Usage();
    }
    // The play log goes to a scratch folder unless a work folder is chosen.
    QTemporaryDir scratch;
    if (qEnvironmentVariableIsEmpty("NUVELO_WORK_DIR")) {
        qputenv("NUVELO_WORK_DIR", QFile::encodeName(scratch.path()));
    }
    const QDir scores(positional[0]);
    const QDir out(positional[1]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "render-melodies: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    int made = 0;
    for (const CheckMelody& melody : CheckMelodies()) {
        const QString stem = QString::fromLatin1(melody.Stem);
        if (!melodies.isEmpty() && !melodies.contains(stem)) {
            continue;
        }
        ScoreLoad load = LoadScoreFile(scores.filePath(stem + ".zel"));
        if (!load.Ok()) {
            std::fprintf(stderr, "render-melodies: %s: %s\n", qPrintable(stem), qPrintable(load.Message));
            return 1;
        }
        for (const MelodyVoice& voice : MelodyVoices()) {
            const QString name = QString::fromLatin1(voice.Name);
            if (!voices.isEmpty() && !voices.contains(name)) {
                continue;
            }
            const QString base = out.filePath(stem + "." + name);
            QString error;
            if (!RenderMelody(load.Document, voice, soundfont, base + ".wav", withFloat ? base + ".float.wav" : QString(),
                              &error)) {
                std::fprintf(stderr, "render-melodies: %s: %s\n", qPrintable(base), qPrintable(error));
                return 1;
            }
            std::printf("%s.wav\n", qPrintable(base));
            ++made;
        }
    }
    if (made == 0) {
        std::fprintf(stderr, "render-melodies: no such melody or voice\n");
        return 1;
    }
    return 0;
}
