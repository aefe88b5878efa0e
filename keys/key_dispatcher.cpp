/*
 * Every key enters KeyDown, which first drops it while a redraw is running, while the cursor
 * stands before the first element (unless PassesCursorGuard lets it through), or while a playback
 * runs and the key would change lines; in that last case it re-enters once the playback has
 * stopped. In view mode, only shift states 0, 1 and 2 reach the view block. In edit mode, the
 * block chosen by the exact shift value runs and then its PostKeyAction picks one follow-up. After
 * that the palette is relit if the key was handled, and the picture takes the focus.
 */
#include "keys/key_dispatcher.h"

#include <QString>

#include <algorithm>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "edit/tool_lines.h"
#include "glyphs/glyph_output.h"
#include "edit/commit_operations.h"
#include "playback/playback_state.h"
#include "picture/label_layer.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// Key codes of letters equal their upper-case ASCII codes, so these are 'R' and 'T'.
constexpr int KeyR = 82;
constexpr int KeyT = 84;

// True when code equals any character of the null-terminated list; an empty list gives false.
bool IsLetter(int code, const char* letters) {
    for (const char* p = letters; *p != '\0'; ++p) {
        if (code == *p) {
            return true;
        }
    }
    return false;
}

// Inclusive at both ends; also used for the digit-row codes '1' to '4'.
bool IsFunctionKey(int code, int first, int last) { return code >= first && code <= last; }

// Past the count, the cursor goes back to the last line.
void ClampCursorToCount(EditContext& ctx) {
    // Only an index above the count is pulled down; a lower one is left as it is.
    if (ctx.Edit.CursorIndex > ctx.Doc.ScoreLineCount) {
        ctx.Edit.CursorIndex = ctx.Doc.ScoreLineCount;
    }
}

bool IsTextOrCommandLine(const QByteArray& line) { return TextLineOption(line) >= 0 || IsCommandLine(line); }

}  // namespace

// The shift state is not looked at, so Shift+Up passes just as Up does.
bool PassesCursorGuard(int keyCode) {
    using namespace keycode;
    return keyCode == KeyR || keyCode == KeyT || keyCode == Right || keyCode == Left || keyCode == Up ||
           keyCode == Down || keyCode == Home || keyCode == End;
}

bool ChangesScoreLines(int keyCode, int shift) {
    using namespace keycode;
    const int k = keyCode;
    // Only exact values match; Shift+Ctrl (3) falls to the default and is judged as a plain key.
    // Shift+F2, for example, is F1 + 1 and gives true.
    switch (shift) {
        case KeyShiftMask:
            return k == Enter || k == Insert || IsLetter(k, "DBSKN") || k == F1 + 1 || IsFunctionKey(k, F1 + 3, F1 + 7);
        case KeyCtrlMask:
            return IsFunctionKey(k, '1', '4') || k == F1 || k == F1 + 6 || IsLetter(k, "DBSKNZYV");
        case KeyAltMask:
            return false;
        default:
            return k == Enter || k == Insert || k == Delete || k == Backspace || k == 'A' || k == KeyR || k == KeyT ||
                   IsFunctionKey(k, F1, F12);
    }
}

KeyDispatcher::KeyDispatcher(EditContext& ctx, KeyCommands& commands, KeyBlocks blocks)
    : ctx_{ctx, commands, false, nullptr}, blocks_(std::move(blocks)) {}

void KeyDispatcher::KeyDown(int keyCode, int shift) {
    EditContext& e = ctx_.Edit;
    // Reset before the guards, so a key dropped by a guard leaves it false.
    ctx_.KeyHandled = false;
    // A redraw lets events run; a key then would act on half-drawn labels.
    if (e.Renderer.Busy()) {
        return;
    }
    if (e.Edit.CursorIndex < FirstElementIndex && !PassesCursorGuard(keyCode)) {
        return;
    }
    if (InEditMode(e.Edit) && e.Playback.Transport.PlayerActive && ChangesScoreLines(keyCode, shift)) {
        // Re-entering KeyDown runs every guard again after the stop. The lambda captures this, so
        // the dispatcher must outlive the deferred action.
        ctx_.Commands.StopPlaybackThen([this, keyCode, shift] { KeyDown(keyCode, shift); });
        return;
    }
    // Set only for keys that pass all guards; InsertKeyChange lowers it to 0 for its own insert.
    e.Edit.CursorStep = 1;

    // A fresh call per invocation, so a key nested inside a playback keeps its own PostKeyAction.
    KeyCall call{keyCode, shift, FollowUp::KeepPen};
    if (!InEditMode(e.Edit)) {
        // Other shift states do nothing in view mode, yet the focus still moves to the picture.
        if ((shift == 0 || shift == KeyShiftMask || shift == KeyCtrlMask) && blocks_.ViewMode) {
            blocks_.ViewMode(ctx_, call);
        }
        FocusPicture(e);
        return;
    }
    EditModeKey(call);
}

KeyBlock& KeyDispatcher::EditBlockFor(int shift) {
    switch (shift) {
        case KeyShiftMask:
            return blocks_.Shift;
        case KeyCtrlMask:
            return blocks_.Ctrl;
        case KeyAltMask:
            return blocks_.Alt;
        default:
            return blocks_.Plain;
    }
}

void KeyDispatcher::EditModeKey(KeyCall& call) {
    EditContext& e = ctx_.Edit;
    PlaceCursorBar(e);
    call.PostKeyAction = FollowUp::KeepPen;
    KeyBlock& block = EditBlockFor(call.Shift);
    // An empty block is skipped, and the KeepPen follow-up still runs.
    if (block && block(ctx_, call) == BlockEnd::EndHandler) {
        return;
    }
    switch (call.PostKeyAction) {
        case FollowUp::CursorMoved:
            SyncCursorLine(e, ctx_.Commands);
            break;
        case FollowUp::ScoreReplaced:
            RebuildAfterReplace(e, ctx_.Commands);
            // Returns early: after a full rebuild there is no palette relight and no focus call
            // here.
            return;
        case FollowUp::WriteBack:
            WriteBackRawLine(e);
            break;
        case FollowUp::KeepPen:
            e.Window.SetRawText(e.Doc.PenLine());
            break;
    }
    if (ctx_.KeyHandled) {
        RelightPalette(e);
    }
    FocusPicture(e);
}

void SyncCursorLine(EditContext& ctx, KeyCommands& commands) {
    ClampCursorToCount(ctx);
    const int c = ctx.Edit.CursorIndex;
    TakeCursorLineIntoPen(ctx);
    ShowToolForLine(ctx);
    CopyPenPosition(ctx);
    // The pen marker as large as the cursor line's label, in the text font
    // over text and command lines and in the music font over the rest; its
    // caption always the label's (no bracket).
    PlacePenMarker(ctx, PenMarkerFont::CursorLabel);
    ScoreLabel& pen = ctx.Labels.L(0);
    pen.SetFontName(IsTextOrCommandLine(ctx.Doc.ScoreLines[c]) ? ctx.Doc.TextFontName
                                                              : QString::fromLatin1(MusicFontName));
    pen.SetCaption(ctx.Labels.L(c).Caption());
    ColourElementLabels(ctx);
    // Bounded by both the line count and the label capacity, whichever is lower.
    for (int i = FirstElementIndex; i <= ctx.Doc.ScoreLineCount && i <= ScoreLineCapacity; ++i) {
        ctx.Labels.L(i).SetVisible(true);
    }
    PlaceCursorBar(ctx);
    // Moving along the score keeps more of it below the cursor than a commit does.
    ScrollCursorBarIntoBand(ctx, 0.8);
    commands.PlaceEditorFrameAndHelpBox();
}

void RebuildAfterReplace(EditContext& ctx, KeyCommands& commands) {
    commands.PrepareScoreView();
    ClampCursorToCount(ctx);
    const int c = ctx.Edit.CursorIndex;
    HidePicture(ctx);
    CopyPenPosition(ctx);
    PlacePenMarker(ctx, PenMarkerFont::Picture);
    TakeCursorLineIntoPen(ctx);
    // The tool panes stay as they are; only the marker's caption follows the line.
    const QByteArray& line = ctx.Doc.ScoreLines[c];
    if (TextLineOption(line) >= 0) {
        // Blanks fill the brackets in place of the text. A trimmed line of 6 bytes gives 4 spaces,
        // "(    )"; lines shorter than 2 bytes give "()".
        const int inner = std::max(0, static_cast<int>(line.trimmed().size()) - 2);
        ctx.Labels.L(0).SetCaption(QStringLiteral("(") + QString(inner, QLatin1Char(' ')) + QStringLiteral(")"));
    } else {
        ctx.Labels.L(0).SetCaption(ctx.Labels.L(c).Caption());
    }
    ShowAroundCursorLine(ctx);
}

void WriteBackRawLine(EditContext& ctx) {
    const int c = ctx.Edit.CursorIndex;
    // Unlike the other follow-ups, this one does not clamp the cursor index first.
    ctx.Doc.ScoreLines[c] = ctx.Window.RawText();
    ctx.Labels.L(0).SetCaption(ctx.Labels.L(c).Caption());
    ReplaceCursorLine(ctx);
}

}  // namespace nuvelo
