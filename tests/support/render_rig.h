#pragma once
#include <QByteArray>
#include <initializer_list>
#include <vector>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/midi_out_recording.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/picture_text.h"
#include "picture/render_context.h"
#include "picture/score_picture.h"
#include "picture/view_chrome.h"

namespace nuvelo::test {

// Everything a render works on, fresh for each test: fixed text metrics, the
// picture in the music font at view size 3 (30 points), an open recording
// MIDI output, a scripted pump run before every line, file tempo 60, edit
// state in view mode.
struct RenderRig {
    RenderRig();

    // Lines 1.. of the score (the header first); ScoreLineCount = their number.
    void SetScore(std::initializer_list<const char*> lines);
    void SetEditMode(bool on) { edit.EditorMode = on ? 1 : 0; }

    // Twips of the picture back to staff units at the current view scale.
    double Units(double twips) const { return twips / (state.ScreenZoom * state.ViewScale); }
    // Texts printed with these music-font bytes.
    std::vector<PictureText> Printed(const QByteArray& bytes) const { return pic.TextsWithBytes(bytes); }

    FixedTextMetrics metrics;
    ScorePicture pic{metrics};
    LabelLayer labels{metrics};
    ScoreDocument doc;
    EditState edit;
    DrawingState state;
    FakeClock clock;
    RecordingMidiOut port{clock};
    ScriptedDialogs dialogs;
    MidiOutput midi{port, dialogs};
    ScriptedPump pump;
    PlaybackState playback;
    ViewChrome chrome;
    RenderContext rc{pic, labels, doc, edit, state, midi, pump, playback, chrome};
};

}  // namespace nuvelo::test
