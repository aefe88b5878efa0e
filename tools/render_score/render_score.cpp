// Development tool: plays a ".zel" score headless through the offline
// synthesiser and writes what it sounds as a WAV file, so that the sound of
// the player can be heard or analysed without a sound card. The score plays
// on a clock that runs only as fast as the notes need, so the file is the
// same on every run.
//
//   render-score SCORE.zel OUT.wav [--speed N] [--instrument I] [--count-in]
//
// --speed: the speed bar, 20..320 (default: the score's tempo when above 20,
// else 72); --instrument: the instrument picture 0..7 (default 0);
// --count-in: the count-in before the score.
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

#include "score/score_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/midi_out_wav.h"
#include "playback/headless_player.h"
#include "playback/instrument_table.h"
#include "playback/playback_host.h"

namespace {

using namespace nuvelo;

// Messages go to the error stream; nothing here asks the user anything.
class ConsoleDialogs final : public DialogService {
public:
    MsgResult Message(const QString& text, const QString&, MsgButtons, MsgIcon) override {
        std::fprintf(stderr, "render-score: %s\n", qPrintable(text));
        return MsgResult::Ok;
    }
    std::optional<QString> Input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> SaveFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return {}; }
    void Beep() override {}
};

struct Options {
    QString scorePath;
    QString wavPath;
    std::optional<int> speed;
    int instrument = 0;
    bool countIn = false;
};

std::optional<Options> ParseOptions(const QStringList& args) {
    Options o;
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (a == "--speed" && i + 1 < args.size()) {
            o.speed = args[++i].toInt(&ok);
        } else if (a == "--instrument" && i + 1 < args.size()) {
            o.instrument = args[++i].toInt(&ok);
        } else if (a == "--count-in") {
            o.countIn = true;
        } else if (a.startsWith("--")) {
            return std::nullopt;
        } else {
            positional << a;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    if (positional.size() != 2 || (o.speed && (*o.speed < SpeedBarMin || *o.speed > SpeedBarMax)) ||
        o.instrument < 0 || o.instrument >= static_cast<int>(InstrumentPictureRow.size())) {
        return std::nullopt;
    }
    o.scorePath = positional[0];
    o.wavPath = positional[1];
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = ParseOptions(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr,
                     "usage: render-score SCORE.zel OUT.wav [--speed 20..320] [--instrument 0..7] [--count-in]\n");
        return 2;
    }
    // The play log goes to a scratch folder unless a work folder is chosen.
    QTemporaryDir scratch;
    if (qEnvironmentVariableIsEmpty("NUVELO_WORK_DIR")) {
        qputenv("NUVELO_WORK_DIR", QFile::encodeName(scratch.path()));
    }

    ScoreLoad load = LoadScoreFile(options->scorePath);
    if (!load.Ok()) {
        std::fprintf(stderr, "render-score: %s\n", qPrintable(load.Message));
        return 1;
    }
    ScoreDocument& score = load.Document;

    FakeClock clock;
    WavRenderMidiOut port(clock, options->wavPath);
    ConsoleDialogs dialogs;
    NoEventPump pump;
    HeadlessPlayer player(port, dialogs, clock, pump, score);
    if (!player.Prepare({options->speed, options->instrument, options->countIn})) {
        return 1;
    }
    player.Play();

    if (!port.Finish()) {
        std::fprintf(stderr, "render-score: cannot write %s\n", qPrintable(options->wavPath));
        return 1;
    }
    std::printf("%s: %.3f s at speed %d\n", qPrintable(options->wavPath), clock.Now(), player.Host.SpeedBar);
    return 0;
}
