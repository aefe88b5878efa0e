#include <QByteArray>

#include "edit/clipboard_keys.h"
#include "edit/commit_operations.h"
#include "edit/edit_context.h"
#include "edit/line_positions.h"
#include "edit/palette_indicators.h"
#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"
#include "keys/modifier_moves.h"
#include "keys/modifier_pen.h"
#include "picture/label_layer.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// The annotation code lies in columns 8 and 9 of a line.
constexpr int CodeColumn = 8;
// An octave up or down moves the pen marker by seven diatonic steps.
constexpr double OctaveUnits = 3.5;

// A code key that sets its code, or clears it when the pen carries it (as
// its lit palette overlay says).
struct ToggleCode {
    int key;
    const char* code;
    int overlay;
};

constexpr ToggleCode ToggleCodes[] = {
    {keycode::Equals, "+ ", 47},
    {keycode::Grave, "TI", 46},
    {'0', "0 ", 48},
    {'5', "5 ", 53},
    {'6', "L3", 42},
    {'7', "L5", 43},
    {'8', "L7", 44},
    {'9', "L9", 45},
    {keycode::F1 + 1, "M ", 32},
    {keycode::F1 + 2, "8U", 33},
    {keycode::F1 + 3, "8D", 34},
    {keycode::F1 + 4, "TR", 35},
    {keycode::F1 + 5, "TB", 36},
    {keycode::F1 + 7, "T ", 37},
    {keycode::F1 + 8, "D ", 38},
    {keycode::F1 + 9, "O ", 39},
    {keycode::F1 + 10, ". ", 40},
    {keycode::F1 + 11, "AC", 41},
};

QByteArray Code(char count, char form) {
    QByteArray code(2, ' ');
    code[0] = count;
    code[1] = form;
    return code;
}

bool Lit(const EditContext& e, int overlay) { return e.Palette.Overlay(overlay); }

void WriteCode(EditContext& e, QByteArrayView code) { WriteColumns(e.Doc.PenLine(), CodeColumn, code); }

// The pen stored at the cursor line, which stays where it is.
void CommitPenInPlace(EditContext& e) {
    e.Edit.CursorStep = 0;
    e.Window.SetRawText(e.Doc.PenLine());
    ReplaceCursorLine(e);
}

void Toggle(KeyContext& ctx, const ToggleCode& t) {
    ctx.KeyHandled = true;
    EditContext& e = ctx.Edit;
    WriteCode(e, Lit(e, t.overlay) ? QByteArrayView("  ") : QByteArrayView(t.code));
}

// Ctrl+1..4: "n ", then "nZ", "nB" and no fingering, committed at each press.
void FingeringCycle(KeyContext& ctx, int n) {
    ctx.KeyHandled = true;
    EditContext& e = ctx.Edit;
    const char digit = static_cast<char>('0' + n);
    const QByteArray& pen = e.Doc.PenLine();
    if (!Lit(e, 48 + n)) {
        WriteCode(e, Code(digit, ' '));
    } else {
        const char form = Column(pen, CodeColumn + 1);
        if (Column(pen, CodeColumn) == digit && form == ' ') {
            WriteCode(e, Code(digit, 'Z'));
        } else if (form == 'Z' || form == 'z') {
            WriteCode(e, Code(digit, 'B'));
        } else if (form == 'B' || form == 'b') {
            WriteCode(e, "  ");
        }
    }
    CommitPenInPlace(e);
}

// The count before the letter: 1..9, then A..K (10 to 20), then no code.
void Counter(KeyContext& ctx, char letter, int overlay) {
    ctx.KeyHandled = true;
    EditContext& e = ctx.Edit;
    const QByteArray& pen = e.Doc.PenLine();
    if (!Lit(e, overlay)) {
        WriteCode(e, Code('1', letter));
    } else if (Column(pen, CodeColumn + 1) == letter) {
        const char count = Column(pen, CodeColumn);
        if (count >= '1' && count <= '8') {
            WriteCode(e, Code(static_cast<char>(count + 1), letter));
        } else if (count == '9') {
            WriteCode(e, Code('A', letter));
        } else if (count >= 'A' && count <= 'J') {
            WriteCode(e, Code(static_cast<char>(count + 1), letter));
        } else if (count > 'J') {
            WriteCode(e, "  ");
        }
    }
    CommitPenInPlace(e);
}

// The key signature's accidental of the pen's scale step (a blank for none),
// stored with the raw-text box's line in a committed redraw. Position 8 of
// the key-signature line is the clef, so only steps 1..7 write.
void KeySignature(KeyContext& ctx, char letter) {
    ctx.KeyHandled = true;
    EditContext& e = ctx.Edit;
    const int step = PenScaleStep(e.Doc.PenLine());
    if (step == 0) {
        return;
    }
    QByteArray& signature = e.Doc.ScoreLines[KeySignatureLineIndex];
    WriteColumns(signature, step, QByteArray(1, letter));
    e.Edit.CursorStep = 0;
    ReplaceCursorLine(e);
}

// The pen's note an octave up (to 6 at most) or down (to 1 at least), its
// marker moved with it.
void PenOctave(KeyContext& ctx, int delta) {
    ctx.KeyHandled = true;
    EditContext& e = ctx.Edit;
    QByteArray& pen = e.Doc.PenLine();
    const int octave = DigitColumn(pen, 2);
    if (PenScaleStep(pen) == 0 || (delta > 0 && octave >= 6) || (delta < 0 && octave <= 1)) {
        return;
    }
    WriteColumns(pen, 2, QByteArray(1, static_cast<char>('0' + octave + delta)));
    const double units = -delta * OctaveUnits;
    SetLineYOf(e.Drawing, 0, static_cast<float>(LineYOf(e.Drawing, 0) + units));
    ScoreLabel& marker = e.Labels.L(0);
    marker.SetTop(marker.Top() + units * TwipsPerUnit(e.Drawing));
}

// Undo, redo, select all, copy, cut and paste, and what the frame does after them.
bool ClipboardKey(KeyContext& ctx, KeyCall& call, BlockEnd& end) {
    if (ctx.ClipboardKeys == nullptr) {
        return false;
    }
    ClipboardKeyContext& c = *ctx.ClipboardKeys;
    ClipboardKeyOutcome outcome{};
    switch (call.KeyCode) {
        case 'Z':
            outcome = UndoKey(c);
            break;
        case 'Y':
            outcome = RedoKey(c);
            break;
        case 'A':
            outcome = SelectAllKey(c);
            break;
        case 'C':
            outcome = CopyKey(c);
            break;
        case 'X':
            outcome = CutKey(c);
            break;
        case 'V':
            outcome = PasteKey(c);
            break;
        default:
            return false;
    }
    ctx.KeyHandled = true;
    end = BlockEnd::FollowUp;
    if (outcome == ClipboardKeyOutcome::ScoreReplaced) {
        call.PostKeyAction = FollowUp::ScoreReplaced;
    } else if (outcome == ClipboardKeyOutcome::EndKeyHandling) {
        end = BlockEnd::EndHandler;
    }
    return true;
}

const ToggleCode* ToggleFor(int key) {
    for (const ToggleCode& t : ToggleCodes) {
        if (t.key == key) {
            return &t;
        }
    }
    return nullptr;
}

// A code key on a line without note columns is handled but changes nothing:
// no code written, nothing committed, no snapshot.
bool CodeKey(KeyContext& ctx, int key) {
    const ToggleCode* toggle = ToggleFor(key);
    const bool fingering = key >= '1' && key <= '4';
    const bool counter = key == keycode::F1 + 6 || key == keycode::F1;
    if (toggle == nullptr && !fingering && !counter) {
        return false;
    }
    ctx.KeyHandled = true;
    if (!PenTakesNoteColumns(ctx.Edit)) {
        return true;
    }
    if (toggle != nullptr) {
        Toggle(ctx, *toggle);
    } else if (fingering) {
        FingeringCycle(ctx, key - '0');
    } else if (key == keycode::F1 + 6) {
        Counter(ctx, 'T', 30);
    } else {
        Counter(ctx, 'M', 31);
    }
    return true;
}

}  // namespace

// Ctrl alone: annotation codes, the key signature, the pen's octave, moves by
// system, the octave drop of the selection, the stop, the raw-line display,
// undo, redo, select all, the clipboard and leaving edit mode.
BlockEnd EditCtrlKeys(KeyContext& ctx, KeyCall& call) {
    BlockEnd end = BlockEnd::FollowUp;
    if (ClipboardKey(ctx, call, end)) {
        return end;
    }
    if (CodeKey(ctx, call.KeyCode)) {
        return BlockEnd::FollowUp;
    }
    EditContext& e = ctx.Edit;
    switch (call.KeyCode) {
        case keycode::Space:
            StopPlaybackKey(ctx);
            break;
        case 'R':
            ctx.KeyHandled = true;
            e.Palette.ShowRawLine = !e.Palette.ShowRawLine;
            break;
        case keycode::Up:
            CursorToSystemAbove(ctx, call);
            break;
        case keycode::Down:
            CursorToSystemBelow(ctx, call);
            break;
        case keycode::PageUp:
            PenOctave(ctx, 1);
            break;
        case keycode::PageDown:
            PenOctave(ctx, -1);
            break;
        case 'D':
        case 'B':
        case 'S':
        case 'K':
            KeySignature(ctx, static_cast<char>(call.KeyCode));
            break;
        case 'N':
            KeySignature(ctx, ' ');
            break;
        case 'E':
            ctx.Commands.SwitchEditMode();
            break;
        case 'T':
            ShiftSelectedOctaves(e, OctaveShift::Down);
            break;
        default:
            CursorHomeOrEnd(ctx, call);
            break;
    }
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
