// The full redraw on the path the program runs: the real music and text fonts
// and their metrics under an offscreen application, the picture widget that
// shows the drawing, and the event pump that lets the window's events run
// during a render. The score is the file named by NUVELO_BENCH_SCORE, else a
// generated 2048-line score with every kind of line.
//
//   BM_FullRedrawView/n, BM_FullRedrawEdit/n: one RenderScore at view size n.
//   BM_PaintVisible/p: painting a 1024x768 window's view of the drawn score at
//   its top (0), middle (1) and end (2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <memory>

#include "forms/score_picture_widget.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/midi_out_recording.h"
#include "platform/paths.h"
#include "platform/twips.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/picture_painter.h"
#include "picture/picture_text.h"
#include "render/prepare_view.h"
#include "picture/render_context.h"
#include "render/render_score.h"
#include "picture/score_picture.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/score_document.h"
#include "score/score_file.h"
#include "tests/support/generated_score.h"

namespace {

using namespace nuvelo;

constexpr int kWindowWidthPx = 1024;
constexpr int kWindowHeightPx = 768;
constexpr double kDpi = 96.0;

// One offscreen application for the whole run, with the music font loaded
// from the data folder as the program loads it.
void EnsureApplication() {
    // Left standing at exit: widgets of the benchmarks may outlive a static's destruction order.
    static QApplication* app = nullptr;
    if (app != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "nuvelo_bench";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    if (!QFontDatabase::families().contains(QStringLiteral("ZelF31"))) {
        const QString file = AppFile(QStringLiteral("ZELF31_.TTF"));
        if (!QFile::exists(file) || QFontDatabase::addApplicationFont(file) < 0) {
            std::fprintf(stderr, "nuvelo_bench: music font not found at %s\n", qPrintable(file));
        }
    }
}

void LoadBenchScore(ScoreDocument& doc, PlaybackState& playback) {
    const QString path = qEnvironmentVariable("NUVELO_BENCH_SCORE");
    playback.Tempo = {90, 90, 90};
    if (!path.isEmpty()) {
        ScoreLoad load = LoadScoreFile(path);
        if (load.Ok()) {
            doc = std::move(load.Document);
            if (const auto tempo = ReadHeaderTempo(doc)) {
                playback.Tempo = {tempo->PlayTempo, tempo->ShownTempo, tempo->FileTempo};
            }
            doc.TextFontName = QStringLiteral("DejaVu Sans");
            return;
        }
        std::fprintf(stderr, "nuvelo_bench: cannot load %s, using the generated score\n", qPrintable(path));
    }
    test::SetGeneratedScore(doc, ScoreLineCapacity, 2048);
    doc.TextFontName = QStringLiteral("DejaVu Sans");
}

// The program's drawing objects around one score, shown in a window of
// 1024x768 pixels as the picture widget shows them.
struct RedrawRig {
    explicit RedrawRig(int viewSize, bool editMode) {
        LoadBenchScore(doc, playback);
        edit.EditorMode = editMode ? 1 : 0;
        chrome.FontSizeSetting = viewSize;
        chrome.FormWidth = PixelsToTwips(kWindowWidthPx, kDpi);
        chrome.FormHeight = PixelsToTwips(kWindowHeightPx, kDpi);
        window.resize(kWindowWidthPx, kWindowHeightPx);
        picture = new ScorePictureWidget(pic, labels, &window);
        // The window's picture follows the chrome as the program's wiring shows it.
        chrome.ShowOnWindow = [this] {
            picture->setGeometry(qRound(TwipsToPixels(chrome.PicLeft, kDpi)),
                                 qRound(TwipsToPixels(chrome.PicTop, kDpi)),
                                 qRound(TwipsToPixels(chrome.PicWidth, kDpi)),
                                 qRound(TwipsToPixels(chrome.PicHeight, kDpi)));
            picture->setVisible(chrome.PicVisible);
        };
        window.show();
        rc.DefaultTextFont = doc.TextFontName;
        PrepareScoreView(rc);
        chrome.ShowOnWindow();
        QApplication::processEvents();
    }

    // First: the labels measure their captions with real fonts from the start.
    struct Application {
        Application() { EnsureApplication(); }
    } application;
    FontTextMetrics metrics{kDpi};
    ScorePicture pic{metrics};
    LabelLayer labels{metrics};
    ScoreDocument doc;
    EditState edit;
    DrawingState state;
    FakeClock clock;
    RecordingMidiOut port{clock};
    ScriptedDialogs dialogs;
    MidiOutput midi{port, dialogs};
    QtEventPump pump;
    PlaybackState playback;
    ViewChrome chrome;
    QWidget window;
    ScorePictureWidget* picture = nullptr;
    RenderContext rc{pic, labels, doc, edit, state, midi, pump, playback, chrome};
};

void FullRedraw(benchmark::State& bench, bool editMode) {
    RedrawRig rig(static_cast<int>(bench.range(0)), editMode);
    for (auto _ : bench) {
        RenderScore(rig.rc);
        // What the wiring does after every render: the window shows the result.
        rig.chrome.ShowOnWindow();
        benchmark::DoNotOptimize(rig.pic.Items().size());
    }
    bench.counters["items"] = static_cast<double>(rig.pic.Items().size());
    bench.counters["systems"] = rig.state.SystemNo;
}

void BM_FullRedrawView(benchmark::State& bench) { FullRedraw(bench, false); }
void BM_FullRedrawEdit(benchmark::State& bench) { FullRedraw(bench, true); }

BENCHMARK(BM_FullRedrawView)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawEdit)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// What one paint of the picture widget does for a window's worth of the
// score at view size 3, scrolled to the top, the middle or the end.
void BM_PaintVisible(benchmark::State& bench) {
    RedrawRig rig(3, false);
    const double picHeightPx = TwipsToPixels(rig.chrome.PicHeight, kDpi);
    const double span = std::max(0.0, picHeightPx - kWindowHeightPx);
    const double topPx = bench.range(0) == 0 ? 0.0 : bench.range(0) == 1 ? span / 2 : span;
    QImage image(kWindowWidthPx, kWindowHeightPx, QImage::Format_ARGB32_Premultiplied);
    const QRectF visible(0, PixelsToTwips(topPx, kDpi), PixelsToTwips(kWindowWidthPx, kDpi),
                         PixelsToTwips(kWindowHeightPx, kDpi));
    for (auto _ : bench) {
        QPainter painter(&image);
        painter.translate(0, -topPx);
        painter.setClipRect(QRectF(0, topPx, kWindowWidthPx, kWindowHeightPx));
        PaintPicture(painter, rig.pic, kDpi, visible);
        PaintLabels(painter, rig.labels, kDpi, visible);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_PaintVisible)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
