#include "edit/commit_operations.h"

#include <QByteArray>

#include <optional>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "edit/line_positions.h"
#include "platform/dialogs.h"
#include "playback/playback_state.h"
#include "picture/label_layer.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// The replace is how the tempo and rhythm lines are edited; below them lie
// the key-signature line and the pen.
constexpr int FirstReplaceableLine = TempoLineIndex;

// Marks a commit as running for its scope.
class CommitInProgress {
public:
    explicit CommitInProgress(EditContext& ctx) : ctx_(ctx) { ctx_.CommitRunning = true; }
    ~CommitInProgress() { ctx_.CommitRunning = false; }
    CommitInProgress(const CommitInProgress&) = delete;
    CommitInProgress& operator=(const CommitInProgress&) = delete;

private:
    EditContext& ctx_;
};

// Why a commit may not start: another commit or a redraw is under way, or the
// cursor stands before `firstLine`.
std::optional<CommitOutcome> CannotStart(const EditContext& ctx, int firstLine) {
    if (ctx.CommitRunning || ctx.Renderer.Busy()) {
        return CommitOutcome::Busy;
    }
    if (ctx.Edit.CursorIndex < firstLine) {
        return CommitOutcome::Ignored;
    }
    return std::nullopt;
}

// The value of one byte as a number: a digit's value, 0 for anything else.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Bytes from..from+n−1 (from 1) as far as the line reaches.
QByteArray Mid(const QByteArray& line, int from, int n) {
    return from - 1 < line.size() ? line.mid(from - 1, n) : QByteArray();
}

// Line `from` moves to `to` with its label's caption, size and top and its
// LineY; LineX and the label's left stay where they are.
void MoveLine(EditContext& ctx, int from, int to) {
    ctx.Doc.ScoreLines[to] = ctx.Doc.ScoreLines[from];
    const ScoreLabel& source = ctx.Labels.L(from);
    ScoreLabel& target = ctx.Labels.L(to);
    target.SetCaption(source.Caption());
    target.SetFontSize(source.FontSize());
    target.SetTop(source.Top());
    SetLineYOf(ctx.Drawing, to, LineYOf(ctx.Drawing, from));
}

void ShowMemoryFull(EditContext& ctx) {
    ctx.Dialogs.Message(QString::fromLatin1(MemoryFullText), ctx.ProgramTitle, MsgButtons::Ok);
}

// The whole refresh of the cursor line where it stands, for the paths on which
// the cursor did not move: the pen then holds the cursor line, never the line
// count the snapshot left in it.
void RefreshInPlace(EditContext& ctx) { ShowCursorLine(ctx); }

}  // namespace

void SoundPenLine(EditContext& ctx, bool clearActiveLine) {
    const TransportState& t = ctx.Playback.Transport;
    if (t.IsPlaying || t.IsPaused) {
        return;
    }
    const QByteArray pen = ctx.Doc.PenLine();
    const char first = pen.isEmpty() ? ' ' : pen[0];
    if (first < '0' || first > '9') {
        return;
    }
    const int step = DigitValue(first);
    const int octave = pen.size() > 1 ? DigitValue(pen[1]) : 0;
    const QByteArray text = Mid(pen, 6, 1) + Mid(pen, 7, 1) + " ";
    const QByteArray mark = Mid(pen, 8, 2);
    if (clearActiveLine) {
        ctx.Playback.Player.ActiveLine = 0;
    }
    ctx.Pen.PlayNote(step, octave, 1, text, mark);
    ctx.Pen.PlayNote(0, octave, 1, text, mark);
}

CommitOutcome DeleteCursorLine(EditContext& ctx) {
    if (const auto refused = CannotStart(ctx, FirstElementIndex)) {
        return *refused;
    }
    EditState& e = ctx.Edit;
    const CommitInProgress running(ctx);
    const PictureShownAtExit shown(ctx);
    ScoreDocument& doc = ctx.Doc;
    HidePicture(ctx);

    // A selection delete never removes the first element.
    if (e.SelFirst < FirstElementIndex + 1) {
        e.SelFirst = FirstElementIndex + 1;
    }
    if (e.SelLast > doc.ScoreLineCount) {
        e.SelLast = doc.ScoreLineCount;
    }
    // A pair reversed by more than one line (a Shift press before the first
    // selected line) selects nothing: the cursor line alone goes.
    const bool selection = e.SelLast > 0 && e.SelLast >= e.SelFirst - 1;
    if (selection) {
        const int n = e.SelLast - e.SelFirst + 1;
        for (int i = e.SelFirst; i <= doc.ScoreLineCount - n; ++i) {
            MoveLine(ctx, i + n, i);
        }
        for (int i = 1; i <= doc.ScoreLineCount; ++i) {
            ctx.Labels.L(i).SetVisible(true);
        }
        for (int i = doc.ScoreLineCount - n + 1; i <= doc.ScoreLineCount; ++i) {
            ctx.Labels.L(i).SetVisible(false);
        }
        doc.ScoreLineCount -= n;
    } else {
        for (int i = e.CursorIndex; i <= doc.ScoreLineCount - 1; ++i) {
            MoveLine(ctx, i + 1, i);
        }
        ctx.Labels.L(doc.ScoreLineCount).SetVisible(false);
        if (doc.ScoreLineCount > FirstElementIndex) {
            doc.ScoreLineCount -= 1;
            ctx.Playback.Player.PlayEndIndex = doc.ScoreLineCount;
        }
    }
    if (e.CursorIndex > doc.ScoreLineCount) {
        e.CursorIndex = doc.ScoreLineCount;
    }
    e.SelLast = 0;
    e.SelFirst = 0;

    ctx.Undo.SaveUndoSnapshot(doc);
    ctx.Renderer.RenderScore();
    ShowCursorLine(ctx);
    return CommitOutcome::Committed;
}

CommitOutcome CmdInsert_Click(EditContext& ctx) {
    // Before the first element an insert would push the tempo and rhythm
    // lines into the elements.
    if (const auto refused = CannotStart(ctx, FirstElementIndex)) {
        return *refused;
    }
    EditState& e = ctx.Edit;
    ScoreDocument& doc = ctx.Doc;
    if (!doc.HasRoomForLine()) {
        ShowMemoryFull(ctx);
        return CommitOutcome::MemoryFull;
    }
    const CommitInProgress running(ctx);
    const PictureShownAtExit shown(ctx);
    if (e.CursorIndex > doc.ScoreLineCount) {
        e.CursorIndex = doc.ScoreLineCount;
    }
    doc.ScoreLineCount += 1;
    ctx.Playback.Player.PlayEndIndex = doc.ScoreLineCount;
    HidePicture(ctx);

    const int c = e.CursorIndex;
    for (int i = doc.ScoreLineCount; i >= c + 1; --i) {
        MoveLine(ctx, i - 1, i);
    }
    const double s = TwipsPerUnit(ctx.Drawing);
    const int k = doc.ScoreLineCount;
    ScoreLabel& last = ctx.Labels.L(k);
    last.SetLeft(ctx.Labels.L(k - 1).Left() + 3.5 * ctx.Drawing.NoteSpacing * s);
    SetLineXOf(ctx.Drawing, k, s != 0 ? last.Left() / s : 0.0);

    // The new line sits where the pen stands.
    const QByteArray text = ctx.Window.RawText();
    doc.ScoreLines[c] = text;
    SetLineYOf(ctx.Drawing, c, LineYOf(ctx.Drawing, 0));
    SetLineXOf(ctx.Drawing, c, LineXOf(ctx.Drawing, 0));
    ScoreLabel& inserted = ctx.Labels.L(c);
    inserted.SetFontSize(text.startsWith("TEMPO") ? ctx.Drawing.ScreenFontSize / 2.2 : ctx.Window.PicFontSize());
    const ScoreLabel& pen = ctx.Labels.L(0);
    inserted.SetCaption(pen.Caption());
    inserted.Move(pen.Left(), pen.Top());

    SoundPenLine(ctx, false);
    ctx.Undo.SaveUndoSnapshot(doc);
    ctx.Renderer.RenderScore();

    HidePicture(ctx);
    e.CursorIndex = std::min(e.CursorIndex + e.CursorStep, doc.ScoreLineCount);
    CopyPenPosition(ctx);
    PlacePenMarker(ctx, PenMarkerFont::InsertedLine);
    TakeCursorLineIntoPen(ctx);
    ShowToolForLine(ctx);
    ColourElementLabels(ctx);
    ColourMeasureLabels(ctx);
    ShowTransportState(ctx);
    PlaceCursorBar(ctx);
    // The picture is shown before it scrolls.
    ShowPicture(ctx);
    ScrollCursorBarIntoBand(ctx);
    RelightPalette(ctx);
    FocusPicture(ctx);
    return CommitOutcome::Committed;
}

CommitOutcome ReplaceCursorLine(EditContext& ctx) {
    if (const auto refused = CannotStart(ctx, FirstReplaceableLine)) {
        return *refused;
    }
    EditState& e = ctx.Edit;
    ScoreDocument& doc = ctx.Doc;
    const CommitInProgress running(ctx);
    const PictureShownAtExit shown(ctx);

    SoundPenLine(ctx, true);
    ScoreLabel& pen = ctx.Labels.L(0);
    pen.SetVisible(false);
    {
        const int c = e.CursorIndex;
        SetLineYOf(ctx.Drawing, c, LineYOf(ctx.Drawing, 0));
        SetLineXOf(ctx.Drawing, c, LineXOf(ctx.Drawing, 0));
        ScoreLabel& stored = ctx.Labels.L(c);
        stored.SetCaption(pen.Caption());
        stored.Move(pen.Left(), pen.Top());
        doc.ScoreLines[c] = ctx.Window.RawText();
    }
    ctx.Undo.SaveUndoSnapshot(doc);
    ctx.Renderer.RenderScore();

    HidePicture(ctx);
    ColourMeasureLabels(ctx);
    ShowTransportState(ctx);

    if (e.CursorIndex < doc.ScoreLineCount) {
        e.CursorIndex = std::min(e.CursorIndex + e.CursorStep, doc.ScoreLineCount);
        CopyPenPosition(ctx, false);
        PlacePenMarker(ctx, PenMarkerFont::CursorLabel, false);
        TakeCursorLineIntoPen(ctx);
    } else if (e.CursorIndex == doc.ScoreLineCount) {
        if (!doc.HasRoomForLine()) {
            ShowMemoryFull(ctx);
            // The replacement stays; the cursor stays on it.
            RefreshInPlace(ctx);
            return CommitOutcome::MemoryFull;
        }
        // A copy of the stored line is appended and seen through the pen
        // marker until the next redraw.
        doc.ScoreLineCount += 1;
        e.CursorIndex += 1;
        ctx.Playback.Player.PlayEndIndex = doc.ScoreLineCount;
        const int k = doc.ScoreLineCount;
        const double s = TwipsPerUnit(ctx.Drawing);
        SetLineXOf(ctx.Drawing, k, ctx.Drawing.DrawX + 1.8);
        ScoreLabel& appended = ctx.Labels.L(k);
        appended.SetLeft(LineXOf(ctx.Drawing, k) * ctx.Drawing.NoteSpacing * s);
        appended.SetTop(ctx.Labels.L(k - 1).Top());
        SetLineYOf(ctx.Drawing, k, static_cast<float>(s != 0 ? appended.Top() / s : 0.0));
        const QByteArray text = ctx.Window.RawText();
        doc.ScoreLines[k] = text;
        doc.PenLine() = text;
        appended.SetVisible(false);
        appended.SetFontSize(pen.FontSize());
        appended.SetCaption(pen.Caption());
        pen.Move(appended.Left(), appended.Top());
    } else {
        // The cursor beyond the last line: nothing moves, but the pen must
        // not keep the line count the snapshot left in it.
        e.CursorIndex = doc.ScoreLineCount;
        RefreshInPlace(ctx);
        return CommitOutcome::Committed;
    }

    ShowToolForLine(ctx);
    ColourElementLabels(ctx);
    PlaceCursorBar(ctx);
    pen.SetVisible(true);
    ScrollCursorBarIntoBand(ctx);
    RelightPalette(ctx);
    ShowPicture(ctx);
    FocusPicture(ctx);
    return CommitOutcome::Committed;
}

}  // namespace nuvelo
