#include <QByteArray>
#include <QString>

#include <array>

#include "edit/commit_operations.h"
#include "edit/edit_context.h"
#include "edit/play_range.h"
#include "edit/text_tools.h"
#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"
#include "keys/modifier_moves.h"
#include "keys/modifier_pen.h"
#include "keys/pen_line.h"
#include "playback/playback_state.h"
#include "picture/label_layer.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {


// A duration key and what it writes into columns 3-5; the pen marker's
// glyphs come from the duration written (grave's " -1" keeps the glyph ";").
struct Duration {
    int key;
    const char* columns;
};

constexpr std::array<Duration, 11> Durations{{
    {keycode::Grave, " -1"},
    {'1', "  1"},
    {'2', "  2"},
    {'3', "  3"},
    {'4', "  4"},
    {'5', "  6"},
    {'6', "  8"},
    {'7', " 12"},
    {'8', " 16"},
    {'9', " 24"},
    {'0', " 32"},
}};

const Duration* DurationForKey(int key) {
    for (const Duration& d : Durations) {
        if (d.key == key) {
            return &d;
        }
    }
    return nullptr;
}

void SetPenDuration(KeyContext& ctx, const Duration& d) {
    ctx.KeyHandled = true;
    if (!PenTakesNoteColumns(ctx.Edit)) {
        return;
    }
    QByteArray& pen = ctx.Edit.Doc.PenLine();
    WriteColumns(pen, 3, d.columns);
    const QByteArray glyph = d.key == keycode::Grave ? QByteArray(";") : NoteGlyphCodes(pen);
    ctx.Edit.Labels.L(0).SetCaption(QString::fromLatin1(glyph));
}

// A rest pen shows the rest sign of its duration.
void ShowRestGlyph(EditContext& e) {
    const QByteArray& pen = e.Doc.PenLine();
    if (Column(pen, 1) != '0') {
        return;
    }
    const QByteArray glyph = RestGlyphCodes(pen);
    if (!glyph.isEmpty()) {
        e.Labels.L(0).SetCaption(QString::fromLatin1(glyph));
    }
}

// A ready-made line inserted before the cursor element; the cursor stays on
// that element.
void InsertReadyLine(KeyContext& ctx, const QByteArray& line) {
    ctx.KeyHandled = true;
    ctx.Edit.Window.SetRawText(line);
    CmdInsert_Click(ctx.Edit);
}

// A key-signature change for the pen's scale step, inserted at the cursor,
// which stays on it. The octave keywords share the "ALL8" start, so steps 8
// and 9 make none.
void InsertKeyChange(KeyContext& ctx, char letter) {
    ctx.KeyHandled = true;
    EditContext& e = ctx.Edit;
    QByteArray& pen = e.Doc.PenLine();
    const char step = Column(pen, 1);
    if (step < '1' || step > '7') {
        return;
    }
    pen = QByteArray("ALL") + step + letter;
    e.Edit.CursorStep = 0;
    e.Window.SetRawText(pen);
    InsertPenLine(e);
}

// The recording's position, when it has one, marked as a text line.
void InsertWavePositionMark(KeyContext& ctx) {
    const int position = ctx.Commands.WavePosition();
    if (position > 0) {
        ctx.Edit.Playback.Player.ElapsedSeconds = position;
    }
    InsertReadyLine(ctx, "LvT=" + QByteArray::number(WavePositionMark(ctx.Edit)));
}

void WidenPlayRangeEnd(KeyContext& ctx) {
    ctx.KeyHandled = true;
    const ViewChrome::PlayRangeBar& end = ctx.Edit.Chrome.VScrollEndMess;
    if (end.Value < end.Max) {
        MeasLabelMouseDown(ctx.Edit, end.Value + 1, 1, 0);
    }
}

void WidenPlayRangeStart(KeyContext& ctx) {
    ctx.KeyHandled = true;
    const ViewChrome::PlayRangeBar& start = ctx.Edit.Chrome.VScrollStartMess;
    if (start.Min < start.Value) {
        MeasLabelMouseDown(ctx.Edit, start.Value - 1, 1, 0);
    }
}

void ShiftKey(KeyContext& ctx, KeyCall& call) {
    if (const Duration* d = DurationForKey(call.KeyCode)) {
        SetPenDuration(ctx, *d);
        return;
    }
    EditContext& e = ctx.Edit;
    switch (call.KeyCode) {
        case 'T':
            ShiftSelectedOctaves(e, OctaveShift::Up);
            break;
        case 'R':
            ctx.KeyHandled = true;
            break;
        case keycode::F1 + 1:
            InsertReadyLine(ctx, "L^Ms=" + QByteArray::number(e.Chrome.VScrollStartMess.Value));
            break;
        case keycode::F1 + 3:
            InsertReadyLine(ctx, "LC" + QByteArray(9, ' '));
            break;
        case keycode::F1 + 4:
            InsertReadyLine(ctx, "L>" + QByteArray(9, ' '));
            break;
        case keycode::F1 + 5:
            InsertReadyLine(ctx, "Lvt__" + QByteArray(5, ' '));
            break;
        case keycode::F1 + 6:
            InsertReadyLine(ctx, "03 -1" + QByteArray(6, ' '));
            break;
        case keycode::F1 + 7:
            InsertWavePositionMark(ctx);
            break;
        case keycode::Up:
            CursorToSystemAbove(ctx, call);
            break;
        case keycode::Down:
            CursorToSystemBelow(ctx, call);
            break;
        case 'D':
        case 'B':
        case 'S':
        case 'K':
        case 'N':
            InsertKeyChange(ctx, static_cast<char>(call.KeyCode));
            break;
        case keycode::Space:
            StopPlaybackKey(ctx);
            break;
        case keycode::KeypadPlus:
            WidenPlayRangeEnd(ctx);
            break;
        case keycode::KeypadMinus:
            WidenPlayRangeStart(ctx);
            break;
        default:
            CursorHomeOrEnd(ctx, call);
            break;
    }
}

}  // namespace

// Shift alone: durations, ready-made lines, key changes, moves by system, the
// octave raise of the selection, the stop and the play-range ends.
BlockEnd EditShiftKeys(KeyContext& ctx, KeyCall& call) {
    switch (call.KeyCode) {
        case keycode::Enter:
            return CommitReplace(ctx);
        case keycode::Insert:
            return CommitInsert(ctx);
        default:
            break;
    }
    ShiftKey(ctx, call);
    ShowRestGlyph(ctx.Edit);
    return BlockEnd::FollowUp;
}

// Alt alone: exit, and the hidden entries of the MIDI import and of the
// audio-to-notation window shown or hidden. None relights the palette.
BlockEnd EditAltKeys(KeyContext& ctx, KeyCall& call) {
    switch (call.KeyCode) {
        case keycode::F1 + 3:
            ctx.Commands.ExitProgram();
            break;
        case 'M':
            ctx.Commands.ToggleMidiInShown();
            break;
        case 'N':
            ctx.Commands.ToggleMicInShown();
            break;
        default:
            break;
    }
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
