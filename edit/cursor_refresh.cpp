/*
 * Carries out the cursor-line refresh steps R1 to R14. Each step reads the cursor index from the
 * edit state and acts on the drawing positions, the labels, the raw-text box or the window.
 * ShowCursorLine chains them in their usual order, and other callers compose their own.
 * PlaceCursorBar must run before ScrollCursorBarIntoBand, which reads the bar it sets.
 * PictureShownAtExit shows the picture again on leaving its scope, so a path that returns after
 * HidePicture does not leave the picture hidden.
 */
#include "edit/cursor_refresh.h"

#include <QByteArray>
#include <QColor>
#include <cstdlib>

#include "edit/edit_context.h"
#include "edit/line_positions.h"
#include "edit/tool_lines.h"
#include "playback/playback_state.h"
#include "picture/label_layer.h"
#include "render/prepare_view.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// Yellow is for measures outside the play range, blue for those inside it, and red for the pen
// marker.
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

int Cursor(const EditContext& ctx) { return ctx.Edit.CursorIndex; }
// Indexes ScoreLines with the cursor index as it stands, so the index must lie within the lines.
const QByteArray& CursorLine(const EditContext& ctx) { return ctx.Doc.ScoreLines[Cursor(ctx)]; }

// The comparisons of the scroll loops are made in single precision.
float Single(double v) { return static_cast<float>(v); }

}  // namespace

void HidePicture(EditContext& ctx) { ctx.Window.SetPicVisible(false); }

void CopyPenPosition(EditContext& ctx, bool copyY) {
    const int c = Cursor(ctx);
    if (copyY) {
        SetLineYOf(ctx.Drawing, 0, LineYOf(ctx.Drawing, c));
    }
    // With copyY false only LineX(0) follows the cursor line, and the pen keeps its own LineY.
    SetLineXOf(ctx.Drawing, 0, LineXOf(ctx.Drawing, c));
}

void PlacePenMarker(EditContext& ctx, PenMarkerFont font, bool show) {
    ScoreLabel& pen = ctx.Labels.L(0);
    const ScoreLabel& cursor = ctx.Labels.L(Cursor(ctx));
    if (show) {
        pen.SetVisible(true);
    }
    // Picture and InsertedLine set only the size and keep the pen's font name; CursorLabel also
    // takes the name.
    switch (font) {
        case PenMarkerFont::Picture:
            pen.SetFontSize(ctx.Window.PicFontSize());
            break;
        case PenMarkerFont::InsertedLine:
            // For example, a picture size of 11 with a raw text starting "TEMPO" gives 11 / 2.2 =
            // 5.
            pen.SetFontSize(ctx.Window.RawText().startsWith("TEMPO") ? ctx.Window.PicFontSize() / 2.2
                                                                       : ctx.Window.PicFontSize());
            break;
        case PenMarkerFont::CursorLabel:
            pen.SetFontName(cursor.FontName());
            pen.SetFontSize(cursor.FontSize());
            break;
    }
    pen.SetCaption(cursor.Caption());
    pen.Move(cursor.Left(), cursor.Top());
}

void TakeCursorLineIntoPen(EditContext& ctx) {
    const QByteArray t = CursorLine(ctx);
    ctx.Window.SetRawText(t);
    ctx.Doc.PenLine() = t;
}

void ShowToolForLine(EditContext& ctx) {
    const QByteArray t = CursorLine(ctx);
    // A negative option means the line is not a text line, and the command check follows.
    const int option = TextLineOption(t);
    if (option >= 0) {
        ctx.Window.SetRawTextVisible(ctx.Palette.ShowRawLine);
        // An empty bracket as wide as the text.
        const int inner = std::max(0, static_cast<int>(t.trimmed().size()) - 2);
        ctx.Labels.L(0).SetCaption(QStringLiteral("(") + QString(inner, QLatin1Char(' ')) + QStringLiteral(")"));
        ctx.Window.SetCommandToolVisible(false);
        ctx.Window.SetTextToolVisible(true);
        ctx.Window.SetTextF6(ToolText(ctx.Window.RawText()));
        ctx.Window.CheckOptF6(option);
        return;
    }
    if (IsCommandLine(t)) {
        ctx.Window.SetTextToolVisible(false);
        ctx.Window.SetCommandToolVisible(true);
        ctx.Window.SetTxtCom(ToolText(ctx.Window.RawText()));
        // Every row CommandRowsFor yields is selected in turn.
        for (int row : CommandRowsFor(t)) {
            ctx.Window.SelectListLCRow(row);
        }
        return;
    }
    // Only the path for plain lines sets PenLine here; the tool paths leave it as it was.
    ctx.Doc.PenLine() = t;
    ctx.Window.SetTextToolVisible(false);
    ctx.Window.SetCommandToolVisible(false);
}

void ColourElementLabels(EditContext& ctx) {
    // Also stops at ScoreLineCapacity, so a count above the capacity never colours past it.
    for (int i = FirstElementIndex; i <= ctx.Doc.ScoreLineCount && i <= ScoreLineCapacity; ++i) {
        ScoreLabel& label = ctx.Labels.L(i);
        label.SetForeColor(ElementLabelColor(ctx.Edit, i));
        label.SetBorderStyle(0);
    }
    ScoreLabel& pen = ctx.Labels.L(0);
    pen.SetForeColor(Red);
    pen.SetBorderStyle(1);
}

void ColourMeasureLabels(EditContext& ctx) {
    const ViewChrome::PlayRangeBar& start = ctx.Chrome.VScrollStartMess;
    const ViewChrome::PlayRangeBar& end = ctx.Chrome.VScrollEndMess;
    // Only measure labels that exist can be coloured; the others read as scratch.
    const int last = std::min(end.Max, LabelLayer::kLastMeasureLabel);
    // For example, with start.Value 3 and end.Value 5, measures 3 to 5 turn blue and every other
    // existing one turns yellow.
    for (int m = std::max(end.Min, 1); m <= last; ++m) {
        const bool outside = m < start.Value || m > end.Value;
        ctx.Labels.MeasLabel(m).SetForeColor(outside ? Yellow : Blue);
    }
}

void ShowTransportState(EditContext& ctx) {
    const TransportState& t = ctx.Playback.Transport;
    // A paused playback keeps IsPlaying set; when IsPlaying is clear, nothing changes.
    if (!t.IsPlaying) {
        return;
    }
    PlaybackHost& host = ctx.Host;
    host.PlayCmd.Enabled = t.IsPaused;
    host.PauseCmd.Enabled = !t.IsPaused;
    host.StopCmd.Enabled = true;
    ctx.Window.TransportChanged();
}

void PlaceCursorBar(EditContext& ctx) {
    const int c = Cursor(ctx);
    const double x = LineXOf(ctx.Drawing, c);
    // A zero or negative LineX means the element was not drawn, and the bar stays where it was.
    if (c <= 0 || x <= 0) {
        return;
    }
    const double s = TwipsPerUnit(ctx.Drawing);
    OverlayLine& bar = ctx.Labels.FollowLine();
    // A vertical bar: y1 is 3 units below LineY and y2 is 10 units above y1. For example, LineY 20
    // and scale 15 give y1 345 and y2 195.
    bar.x1 = Single(x * s);
    bar.x2 = bar.x1;
    bar.y1 = Single((LineYOf(ctx.Drawing, c) + 3.0) * s);
    bar.y2 = Single(bar.y1 - 10.0 * s);
    ctx.Labels.FollowLineChanged();
}

void ScrollCursorBarIntoBand(EditContext& ctx, double lowerBand) {
    EditWindow& w = ctx.Window;
    const OverlayLine& bar = ctx.Labels.FollowLine();
    // Each step moves the bar's value one step towards its end; the cap only
    // guards against a bar that does not move.
    const auto steps = [&w] {
        const ScrollBarState sb = w.PicScroll();
        return std::abs(sb.Maximum - sb.Minimum) + 2;
    };

    // Scrolls forward by SmallChange while the bar's lower end lies below the band. The last step
    // sets Maximum and ends the loop.
    for (int n = steps(); n > 0 && Single(bar.y1) > Single(lowerBand * w.FormHeight() - w.PicTop()); --n) {
        const ScrollBarState sb = w.PicScroll();
        if (sb.Maximum > sb.Value + sb.SmallChange) {
            w.SetPicScrollValue(sb.Value + sb.SmallChange);
        } else {
            w.SetPicScrollValue(sb.Maximum);
            break;
        }
    }
    // The same walk backwards towards Minimum, while the bar's upper end lies above a tenth of the
    // height.
    for (int n = steps(); n > 0 && Single(bar.y2) < Single(0.1 * w.FormHeight() - w.PicTop()); --n) {
        const ScrollBarState sb = w.PicScroll();
        if (sb.Minimum < sb.Value - sb.SmallChange) {
            w.SetPicScrollValue(sb.Value - sb.SmallChange);
        } else {
            w.SetPicScrollValue(sb.Minimum);
            break;
        }
    }
}

void RelightPalette(EditContext& ctx) { ctx.PaletteLights.ShowElementProperties(); }

void ShowPicture(EditContext& ctx) { ctx.Window.SetPicVisible(true); }

void FocusPicture(EditContext& ctx) { ctx.Window.FocusPic(); }

void ShowAroundCursorLine(EditContext& ctx) {
    ColourElementLabels(ctx);
    ColourMeasureLabels(ctx);
    ShowTransportState(ctx);
    PlaceCursorBar(ctx);
    ScrollCursorBarIntoBand(ctx);
    RelightPalette(ctx);
    ShowPicture(ctx);
    FocusPicture(ctx);
}

// The picture is hidden first so the label changes are not seen while they happen.
void ShowCursorLine(EditContext& ctx) {
    HidePicture(ctx);
    CopyPenPosition(ctx);
    PlacePenMarker(ctx, PenMarkerFont::Picture);
    TakeCursorLineIntoPen(ctx);
    ShowToolForLine(ctx);
    ShowAroundCursorLine(ctx);
}

PictureShownAtExit::~PictureShownAtExit() {
    // Only a hidden picture is shown, so a picture that is already visible is not set again.
    if (!ctx_.Window.PicVisible()) {
        ctx_.Window.SetPicVisible(true);
    }
}

}  // namespace nuvelo
