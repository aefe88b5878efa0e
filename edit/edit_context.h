#pragma once
#include <QString>

#include "edit/edit_ports.h"

namespace nuvelo {

class DialogService;
class LabelLayer;
struct DrawingState;
struct EditState;
struct PaletteState;
struct PlaybackHost;
struct PlaybackState;
struct ScoreDocument;
struct ViewChrome;

// Everything the editing operations act on. Nothing here is owned: the program
// (or a test) keeps each part alive for as long as it edits.
struct EditContext {
    ScoreDocument& Doc;
    EditState& Edit;
    PaletteState& Palette;
    // LineX, LineY, DrawX, NoteSpacing, ScreenFontSize and the view scale the
    // last redraw left.
    DrawingState& Drawing;
    // The element labels L(0..2048) (L(0) the pen marker), the measure labels
    // and the cursor bar.
    LabelLayer& Labels;
    // The play-range bars VScrollStartMess and VScrollEndMess.
    ViewChrome& Chrome;
    // The transport flags, ActiveLine and PlayEndIndex.
    PlaybackState& Playback;
    // The transport images' states.
    PlaybackHost& Host;
    DialogService& Dialogs;
    EditWindow& Window;
    UndoPort& Undo;
    RenderPort& Renderer;
    PenSoundPort& Pen;
    PalettePort& PaletteLights;
    // Title of the program's message boxes.
    QString ProgramTitle;
    // A commit is under way: another one asked for meanwhile does nothing.
    bool CommitRunning = false;
};

}  // namespace nuvelo
