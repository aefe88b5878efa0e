// A full redraw of a score that fills every line, in view mode (two passes,
// events let run per line) and in edit mode (one pass).
#include <benchmark/benchmark.h>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/midi_out_recording.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"
#include "render/drawing_state.h"
#include "render/label_layer.h"
#include "render/picture_text.h"
#include "render/render_context.h"
#include "render/render_score.h"
#include "render/score_picture.h"
#include "render/view_chrome.h"

namespace {

using namespace nuvelo;

// Every line in use: header, then notes, text lines and keyword lines.
void FillScore(ScoreDocument& doc) {
    doc.ScoreLines[1] = "  K   BG";
    doc.ScoreLines[2] = "TEMPO90";
    doc.ScoreLines[3] = "RHYTM4/4";
    const char* pattern[] = {"35  8", "41  4D", "43  4 C", "17  8", "L^Ms=2", "02  8", "ALL3B", "TEMPO80"};
    for (int i = FirstElementIndex; i <= ScoreLineCapacity; ++i) {
        doc.ScoreLines[i] = pattern[i % 8];
    }
    doc.ScoreLineCount = ScoreLineCapacity;
    doc.TextFontName = QStringLiteral("DejaVu Sans");
}

void RenderFullScore(benchmark::State& bench, int editorMode) {
    FixedTextMetrics metrics;
    ScorePicture pic(metrics);
    LabelLayer labels(metrics);
    ScoreDocument doc;
    FillScore(doc);
    EditState edit;
    edit.EditorMode = editorMode;
    DrawingState state;
    FakeClock clock;
    RecordingMidiOut port(clock);
    ScriptedDialogs dialogs;
    MidiOutput midi(port, dialogs);
    ScriptedPump pump;
    PlaybackState playback;
    playback.Tempo = {90, 90, 90};
    ViewChrome chrome;
    pic.SetFontName(QStringLiteral("ZelF31"));
    pic.SetFontSize(30);
    RenderContext rc(pic, labels, doc, edit, state, midi, pump, playback, chrome);
    for (auto _ : bench) {
        RenderScore(rc);
        benchmark::DoNotOptimize(pic.Items().size());
    }
}

void BM_RenderScoreViewMode(benchmark::State& bench) { RenderFullScore(bench, 0); }
void BM_RenderScoreEditMode(benchmark::State& bench) { RenderFullScore(bench, 1); }

BENCHMARK(BM_RenderScoreViewMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderScoreEditMode)->Unit(benchmark::kMillisecond);

}  // namespace
