#include "tools/score_png/draw_score.h"

#include <QFile>
#include <QFontDatabase>

#include "edit/auto_beam.h"
#include "score/score_file.h"
#include "score/edit_state.h"
#include "glyphs/glyph_output.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/midi_out_recording.h"
#include "platform/paths.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "render/prepare_view.h"
#include "picture/render_context.h"
#include "picture/score_picture.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

// The music font as the program installs it: from the data folder, when the
// system does not know the face already.
void LoadMusicFont() {
    static bool tried = false;
    if (tried) {
        return;
    }
    tried = true;
    if (QFontDatabase::families().contains(QString::fromLatin1(MusicFontName))) {
        return;
    }
    const QString file = AppFile(QStringLiteral("ZELF31_.TTF"));
    if (QFile::exists(file)) {
        QFontDatabase::addApplicationFont(file);
    }
}

void DrawMessage(ScorePicture& picture, const QString& text) {
    picture.Clear();
    picture.SetFontName(QStringLiteral("DejaVu Sans"));
    picture.SetFontSize(12.0);
    picture.SetCurrentX(300);
    picture.SetCurrentY(300);
    picture.Print(text);
}

}  // namespace

// The score as the program shows it after opening it: the view prepared for
// the view size and mode, then laid out and drawn by the renderer. Sound goes
// nowhere (the MIDI output stays closed) and no events run.
void DrawScoreForPng(const QByteArray& scoreFile, const ScorePngView& view, ScorePicture& picture,
                     LabelLayer& labels) {
    LoadMusicFont();
    ScoreLoad load = ParseScoreFile(scoreFile);
    if (!load.Ok()) {
        DrawMessage(picture, load.Message.isEmpty() ? QStringLiteral("not a score file") : load.Message);
        return;
    }
    ScoreDocument doc = std::move(load.Document);
    doc.TextFontName = QStringLiteral("DejaVu Sans");
    // Opening beams the notes before the first drawing.
    AutoBeam(doc);

    EditState edit;
    edit.EditorMode = view.editMode ? 1 : 0;
    DrawingState state;
    FakeClock clock;
    RecordingMidiOut port(clock);
    ScriptedDialogs dialogs;
    MidiOutput midi(port, dialogs);
    ScriptedPump pump;
    PlaybackState playback;
    playback.Tempo = {60, 60, 60};
    if (const auto tempo = ReadHeaderTempo(doc)) {
        playback.Tempo = {tempo->PlayTempo, tempo->ShownTempo, tempo->FileTempo};
    }
    ViewChrome chrome;
    chrome.FontSizeSetting = view.fontSizeSetting;

    RenderContext rc(picture, labels, doc, edit, state, midi, pump, playback, chrome);
    rc.DefaultTextFont = doc.TextFontName;
    PrepareScoreView(rc);
}

}  // namespace nuvelo
