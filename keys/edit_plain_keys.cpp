#include <QByteArray>

#include <array>

#include "edit/commit_operations.h"
#include "edit/edit_context.h"
#include "edit/element_labels.h"
#include "edit/line_positions.h"
#include "edit/paste_buffer.h"
#include "glyphs/accidentals.h"
#include "edit/play_range.h"
#include "keys/cursor_keys.h"
#include "keys/key_dispatcher.h"
#include "keys/modifier_pen.h"
#include "keys/pen_line.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/transport.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/line_kinds.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {


// Overlays the toggle keys read: a lit overlay means the pen has the property.
constexpr int FirstAccidentalOverlay = 12;
constexpr int KeyChangeOverlay = 17;
constexpr int RhythmOverlay = 54;
constexpr int TempoOverlay = 55;
constexpr int LeftPlectrumOverlay = 56;
constexpr int RightPlectrumOverlay = 57;

struct KeywordLine {
    int key;
    int overlay;
    const char* line;
};
constexpr std::array<KeywordLine, 11> KeywordLines{{
    {keycode::F1, 23, "REPB1   "},
    {keycode::F1 + 1, 19, "REP{    "},
    {keycode::F1 + 2, 20, "REP}    "},
    {keycode::F1 + 3, 21, "VOL{1   "},
    {keycode::F1 + 4, 22, "VOL{2   "},
    {keycode::F1 + 6, 24, "REPB2   "},
    {keycode::F1 + 7, 25, "REPS{   "},
    {keycode::F1 + 8, 26, "REPS}   "},
    {keycode::F1 + 9, 27, "ALL8U   "},
    {keycode::F1 + 10, 28, "ALL8D   "},
    {keycode::F1 + 11, 29, "ALL8N   "},
}};

bool Lit(const EditContext& e, int overlay) { return e.Palette.Overlay(overlay); }

int Cursor(const EditContext& e) { return e.Edit.CursorIndex; }

QByteArray& Pen(EditContext& e) { return e.Doc.PenLine(); }

// The line the cursor stands on alone, even while a selection is set: a
// toggle removes what it was pressed on, never the selected lines.
void DeleteCursorLineOnly(EditContext& e) {
    e.Edit.SelLast = 0;
    DeleteCursorLine(e);
}

// Keys 1 to 7: the pen's scale step.
void ScaleStep(EditContext& e, int d) {
    if (!PenTakesNoteColumns(e)) {
        return;
    }
    const int s = DigitColumn(Pen(e), 1);
    if (DigitColumn(Pen(e), 2) == 0) {
        WriteColumns(Pen(e), 2, "3");
    }
    if (s > 0) {
        MovePenUp(e, (d - s) * 0.5);
    } else {
        PlacePenAt(e, LineYOf(e.Drawing, Cursor(e)) - 4.0 - d * 0.5);
    }
    WriteColumns(Pen(e), 1, QByteArray(1, char('0' + d)));
    if (s == 0) {
        const QByteArray glyph = NoteGlyphCodes(Pen(e));
        if (!glyph.isEmpty()) {
            e.Labels.L(0).SetCaptionCodes(glyph);
        }
    }
}

// Grave accent: the pen becomes a rest, keeping its accidental and the rest.
void Rest(EditContext& e) {
    if (!PenTakesNoteColumns(e)) {
        return;
    }
    if (DigitColumn(e.Doc.ScoreLines[Cursor(e)], 1) > 0) {
        PlacePenAt(e, LineYOf(e.Drawing, Cursor(e)) - 7.5);
    }
    WriteColumns(Pen(e), 1, "03");
    const QByteArray glyph = RestGlyphCodes(Pen(e));
    if (!glyph.isEmpty()) {
        e.Labels.L(0).SetCaptionCodes(glyph);
    }
}

void StepUp(EditContext& e) {
    const int s = DigitColumn(Pen(e), 1);
    const int o = DigitColumn(Pen(e), 2);
    if (s > 0 && s < 7 && o > 0 && o < 6) {
        WriteColumns(Pen(e), 1, QByteArray(1, char('0' + s + 1)));
    } else if (s == 7 && o > 0 && o < 6) {
        WriteColumns(Pen(e), 1, QByteArray("1") + char('0' + o + 1));
    } else if (s == 7 && o == 0) {
        // Si without an octave is taken as octave 3.
        WriteColumns(Pen(e), 1, "14");
    } else {
        return;
    }
    MovePenUp(e, 0.5);
}

void StepDown(EditContext& e) {
    const int s = DigitColumn(Pen(e), 1);
    const int o = DigitColumn(Pen(e), 2);
    if (s > 1 && s < 8 && o > 0) {
        WriteColumns(Pen(e), 1, QByteArray(1, char('0' + s - 1)));
    } else if (s == 1 && o > 1) {
        WriteColumns(Pen(e), 1, QByteArray("7") + char('0' + o - 1));
    } else {
        return;
    }
    MovePenUp(e, -0.5);
}

void OctaveUp(EditContext& e) {
    const int s = DigitColumn(Pen(e), 1);
    const int o = DigitColumn(Pen(e), 2);
    if (s > 0 && s < 8 && o < 6) {
        WriteColumns(Pen(e), 2, QByteArray(1, char('0' + o + 1)));
        MovePenUp(e, 3.5);
    }
}

void OctaveDown(EditContext& e) {
    const int s = DigitColumn(Pen(e), 1);
    const int o = DigitColumn(Pen(e), 2);
    if (s > 0 && s < 8 && o > 1) {
        WriteColumns(Pen(e), 2, QByteArray(1, char('0' + o - 1)));
        MovePenUp(e, -3.5);
    }
}

// D, B, S, K, N: set, replace or remove the pen's accidental, the marker's
// first glyph following it.
void AccidentalKey(EditContext& e, const AccidentalSign& a, int overlay) {
    if (!PenTakesNoteColumns(e) || DigitColumn(Pen(e), 1) == 0) {
        return;
    }
    ScoreLabel& marker = e.Labels.L(0);
    QByteArray caption = marker.CaptionCodes();
    const bool hasAccidental = Column(Pen(e), 6) != ' ';
    if (Lit(e, overlay)) {
        if (caption.size() > 1) {
            caption.remove(0, 1);
        } else if (hasAccidental) {
            caption.prepend(' ');
        }
        WriteColumns(Pen(e), 6, " ");
    } else {
        if (!hasAccidental) {
            caption.prepend(a.Glyph);
        } else if (caption.size() > 1) {
            caption[0] = a.Glyph;
        }
        WriteColumns(Pen(e), 6, QByteArray(1, a.Letter));
    }
    marker.SetCaptionCodes(caption);
}

// V and C: the plectrum stroke in columns 8-9, on a pen padded so that the
// code can be toggled off again.
void PlectrumKey(EditContext& e, int overlay, const char* code) {
    if (!PenTakesNoteColumns(e)) {
        return;
    }
    PadPen(e, 9);
    WriteColumns(Pen(e), 8, Lit(e, overlay) ? "  " : code);
}

// A: removes the key change at the cursor, or inserts one for the pen's
// step and accidental with the cursor on it.
void KeyChangeKey(EditContext& e) {
    if (Lit(e, KeyChangeOverlay)) {
        DeleteCursorLineOnly(e);
        return;
    }
    const int s = DigitColumn(Pen(e), 1);
    const char accidental = Column(Pen(e), 6);
    // Steps 8 and 9 would make "ALL8D", the octave-down keyword.
    if (s < 1 || s > 7 || accidental == ' ') {
        return;
    }
    Pen(e) = QByteArray("ALL") + char('0' + s) + accidental;
    e.Edit.CursorStep = 0;
    e.Window.SetRawText(Pen(e));
    if (CmdInsert_Click(e) == CommitOutcome::Committed) {
        e.Labels.L(0).SetCaption(e.Labels.L(Cursor(e)).Caption());
    } else {
        ReloadPenAndMarker(e);
    }
}

void KeywordKey(EditContext& e, const KeywordLine& k) {
    if (Lit(e, k.overlay)) {
        DeleteCursorLineOnly(e);
        return;
    }
    e.Window.SetRawText(k.line);
    CmdInsert_Click(e);
}

// Inserts `line` before the cursor element with the cursor on it, then
// opens its prompt; after a refused insert the cursor line stays as it was.
void InsertAndPrompt(EditContext& e, const QByteArray& line) {
    e.Window.SetRawText(line);
    e.Edit.CursorStep = 0;
    const CommitOutcome inserted = CmdInsert_Click(e);
    e.Edit.CursorStep = 1;
    if (inserted == CommitOutcome::Committed) {
        L_DblClick(e, Cursor(e));
    } else {
        ReloadPenAndMarker(e);
    }
}

QByteArray MeasureFillText(double fill) {
    // The fill as the player counts it, in 32nds, without blanks.
    return fill > 0 ? QByteArray::number(fill, 'g', 7) : QByteArray("32");
}

void RhythmKey(EditContext& e) {
    if (Lit(e, RhythmOverlay)) {
        L_DblClick(e, Cursor(e));
    } else if (Cursor(e) > RhythmLineIndex) {
        InsertAndPrompt(e, "RHITM" + MeasureFillText(e.Drawing.CursorMeasureFill) + "/32");
    }
}

void TempoKey(EditContext& e, KeyCall& call) {
    if (Lit(e, TempoOverlay)) {
        // A display tempo on the header line waits uncommitted in the raw-text box.
        if (L_DblClick(e, Cursor(e))) {
            call.PostKeyAction = FollowUp::WriteBack;
        }
    } else if (Cursor(e) > RhythmLineIndex) {
        InsertAndPrompt(e, "TEMPO 60");
    }
}

// Space: starts, pauses or resumes the playback. A playback started here
// runs inside this key; the keys pressed meanwhile arrive nested.
void SpaceKey(KeyContext& ctx) {
    EditContext& e = ctx.Edit;
    PlaybackHost& host = e.Host;
    TransportState& t = e.Playback.Transport;
    if (host.PlayEnabled) {
        const bool resume = t.IsPaused && t.IsPlaying;
        const bool start = !t.IsPlaying;
        // Never a second playback inside the running one, even while its
        // stop has cleared IsPlaying.
        if (!(start && t.PlayerActive)) {
            SetTransportPlayingState(host);
            ShowPauseLabel(host, true);
            if (resume) {
                t.StopRequested = false;
                t.IsPaused = false;
                host.PlayCmd.Border = 1;
                host.PauseCmd.Border = 0;
                if (host.View != nullptr) {
                    host.View->ControlsChanged();
                }
                // Playing again: "Pause" no longer applies.
                ShowPauseLabel(host, false);
            } else if (start) {
                t.IsPlaying = true;
                t.StopRequested = false;
                ctx.Commands.PlayCmdClick();
                ShowPauseLabel(host, false);
            } else {
                // A stopping player is not paused either.
                t.IsPaused = false;
                ShowPauseLabel(host, false);
            }
        }
    } else if (host.PauseEnabled) {
        SetTransportPausedState(host);
        ctx.Commands.PauseCmdClick();
        t.IsPaused = true;
    }
    ctx.Commands.PumpEvents();
}

// Esc: the selection and the clipboard marks cancelled.
void EscKey(KeyContext& ctx, KeyCall& call) {
    EditContext& e = ctx.Edit;
    call.PostKeyAction = FollowUp::CursorMoved;
    // The pen is taken from the cursor line again: the overlays must follow.
    ctx.KeyHandled = true;
    e.Edit.SelLast = 0;
    e.Edit.SelFirst = 0;
    e.Palette.CopyPending = false;
    e.Palette.CutPending = false;
    // Only our own announcement of the paste buffer is ours to clear.
    if (ctx.Commands.ClipboardText() == QLatin1String(PasteMarker)) {
        ctx.Commands.ClearClipboard();
    }
    e.Palette.SetOverlay(PaletteState::CutOverlay, false);
    e.Palette.SetOverlay(PaletteState::CopyOverlay, false);
    e.Palette.SetOverlay(PaletteState::PasteOverlay, false);
}

void LoopKey(EditContext& e) {
    e.Host.LoopBorder = e.Host.LoopBorder == 0 ? 1 : 0;
    if (e.Host.View != nullptr) {
        e.Host.View->ControlsChanged();
    }
}

void HelpKey(KeyContext& ctx) {
    PaletteState& p = ctx.Edit.Palette;
    p.HelpMode = !p.HelpMode;
    ctx.Commands.ShowPaletteHelp(p.HelpMode);
}

// E: into the tool of the stored cursor line; false when it has none.
bool ToolKey(KeyContext& ctx) {
    const QByteArray& line = ctx.Edit.Doc.ScoreLines[Cursor(ctx.Edit)];
    if (TextLineOption(line) >= 0) {
        ctx.Commands.FocusTextTool();
        return true;
    }
    if (IsCommandLine(line)) {
        ctx.Commands.FocusCommandTool();
        return true;
    }
    return false;
}

// The keys that shape the pen line and insert or remove whole lines; false
// for any other key.
bool PenLineKey(KeyContext& ctx, KeyCall& call) {
    EditContext& e = ctx.Edit;
    const int k = call.KeyCode;
    if (k >= '1' && k <= '7') {
        ScaleStep(e, k - '0');
    } else if (k == keycode::Grave) {
        Rest(e);
    } else if (k == keycode::Up) {
        StepUp(e);
    } else if (k == keycode::Down) {
        StepDown(e);
    } else if (k == keycode::PageUp) {
        OctaveUp(e);
    } else if (k == keycode::PageDown) {
        OctaveDown(e);
    } else if (k == 'V') {
        PlectrumKey(e, LeftPlectrumOverlay, "7 ");
    } else if (k == 'C') {
        PlectrumKey(e, RightPlectrumOverlay, "8 ");
    } else if (k == 'A') {
        KeyChangeKey(e);
    } else if (k == keycode::FKey(6)) {
        e.Window.SetRawText(QByteArray("L") + QByteArray(9, ' '));
        CmdInsert_Click(e);
    } else if (k == 'R') {
        RhythmKey(e);
    } else if (k == 'T') {
        TempoKey(e, call);
    } else {
        bool found = false;
        for (std::size_t i = 0; i < AccidentalSigns.size() && !found; ++i) {
            if (AccidentalSigns[i].Letter == k) {
                AccidentalKey(e, AccidentalSigns[i], FirstAccidentalOverlay + static_cast<int>(i));
                found = true;
            }
        }
        for (std::size_t i = 0; i < KeywordLines.size() && !found; ++i) {
            if (KeywordLines[i].key == k) {
                KeywordKey(e, KeywordLines[i]);
                found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    ctx.KeyHandled = true;
    return true;
}

}  // namespace

// No modifier (and every combination of modifiers): building the pen line,
// the cursor, the commits, the transport and the tools.
BlockEnd EditPlainKeys(KeyContext& ctx, KeyCall& call) {
    EditContext& e = ctx.Edit;
    // Every key of this block may write the pen's columns up to the sixth.
    QByteArray& pen = e.Doc.PenLine();
    if (pen.size() < 6) {
        pen.append("   ");
    }
    if (CursorHomeOrEnd(ctx, call) || PenLineKey(ctx, call)) {
        return BlockEnd::FollowUp;
    }
    switch (call.KeyCode) {
        case keycode::Right:
            CursorRight(ctx, call);
            break;
        case keycode::Left:
            CursorLeft(ctx, call);
            break;
        case keycode::Enter:
            return CommitReplace(ctx);
        case keycode::Insert:
            return CommitInsert(ctx);
        case keycode::Delete:
            return CommitDelete(ctx);
        case keycode::Backspace:
            // On the first element there is no line before it to delete.
            ctx.KeyHandled = true;
            if (e.Edit.CursorIndex > FirstElementIndex) {
                --e.Edit.CursorIndex;
                return CommitDelete(ctx);
            }
            return BlockEnd::EndHandler;
        case keycode::Space:
            SpaceKey(ctx);
            break;
        case keycode::KeypadPlus:
            ctx.KeyHandled = true;
            MeasLabelDblClick(e, e.Chrome.VScrollEndMess.Value + 1);
            break;
        case keycode::KeypadMinus:
            ctx.KeyHandled = true;
            MeasLabelDblClick(e, e.Chrome.VScrollStartMess.Value - 1);
            break;
        case keycode::Esc:
            EscKey(ctx, call);
            break;
        case 'L':
            ctx.KeyHandled = true;
            LoopKey(e);
            break;
        case 'H':
            ctx.KeyHandled = true;
            HelpKey(ctx);
            break;
        case 'E':
            if (ToolKey(ctx)) {
                return BlockEnd::EndHandler;
            }
            break;
        default:
            break;
    }
    return BlockEnd::FollowUp;
}

}  // namespace nuvelo
