#pragma once
#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

#include "edit/edit_ports.h"

namespace nuvelo {

class WavePlayer;
struct PaletteState;
struct ScoreDocument;

// The note-sample players MMCUman(1..7), one per scale step; index 0 unused.
// A null entry plays nothing.
using NoteSamplePlayers = std::array<WavePlayer*, 8>;

// The property overlays (among 0..57 and 61..67) that a pen line lights, in
// increasing order. Every test is on bytes at fixed columns, exact and case
// sensitive; a column past the end of the line never matches.
std::vector<int> LitOverlays(QByteArrayView penLine);

// The scale step 1..7 in column 1 of the pen line, else 0.
int PenScaleStep(QByteArrayView penLine);

// Relights the overlays from the pen line: every overlay 0..67 hidden, the
// sound-preview switch (58 on, 59 off) and the help switch 60 shown, 71 while
// an undo step exists and 72 while a redo step exists, then the pen's
// properties. Overlays 68..70 belong to the selection and clipboard commands
// and are left alone. With the preview on and a scale step in column 1, that
// step's note sample is started from its beginning (it returns at once).
void ShowElementProperties(PaletteState& palette, QByteArrayView penLine, qint64 undoPos, qint64 redoLimit,
                           const NoteSamplePlayers& samples);

// A press on overlay 58 (preview on: turn it off) or 59 (turn it on). Other
// overlays are not the switch and change nothing. The caller relights.
void SoundPreviewSwitchDown(PaletteState& palette, int overlay);

// ShowElementProperties over the program's state, with a notice to the window
// that shows the overlays.
class PaletteIndicators final : public PalettePort {
public:
    // The player of a scale step 1..7, or null; asked at each relight, since
    // the players are made after the editing state.
    using SampleLookup = std::function<WavePlayer*(int step)>;

    // Nothing is owned. shown: called after every relight (may be empty).
    PaletteIndicators(PaletteState& palette, const ScoreDocument& doc, const UndoPort& undo, SampleLookup samples,
                      std::function<void()> shown = {});

    void ShowElementProperties() override;

private:
    PaletteState& palette_;
    const ScoreDocument& doc_;
    const UndoPort& undo_;
    SampleLookup samples_;
    std::function<void()> shown_;
};

}  // namespace nuvelo
