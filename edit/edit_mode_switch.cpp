#include "edit/edit_mode_switch.h"

#include <QByteArray>
#include <QColor>

#include <algorithm>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "platform/clock.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/transport.h"
#include "picture/label_layer.h"
#include "score/edit_state.h"
#include "score/line_kinds.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

constexpr int EscKey = 27;
// Lines up to this long have no beam-marker column to clear.
constexpr int BeamMarkerColumn = 7;
// The box spans a little more than its label; committed, it shrinks to a strip.
constexpr double TitleBoxGrowth = 1.1;
constexpr double CommittedTitleBoxShare = 0.2;

const QColor Red(255, 0, 0);

bool InEditMode(const EditContext& ctx) { return ctx.Edit.EditorMode != 0; }

// Tempo and rhythm lines carry no beam marker in column 7.
bool IsTempoOrRhythmLine(const QByteArray& line) {
    return StartsWithRhythmKeyword(line) || line.startsWith("TEMPO");
}

// The box over the label, as wide as the label and more, at a share of its height.
void OpenTitleBoxOverLabel(EditModeWindow& w, double heightShare) {
    const TitleBoxGeometry label = w.TitleLabel();
    w.SetTitleLabelVisible(false);
    w.SetTitleBoxGeometry({label.Left, label.Top, TitleBoxGrowth * label.Width, heightShare * label.Height});
    w.SetTitleBoxText(w.TitleCaption());
    w.SetTitleBoxBorder(true);
    w.SetTitleBoxVisible(true);
}

void EnterEditMode(EditModeContext& ctx) {
    ClearBeamMarkersForEditing(ctx.Edit);
    OpenTitleBoxOverLabel(ctx.Window, TitleBoxGrowth);
    ctx.Edit.Doc.ScoreModified = true;
}

void LeaveEditMode(EditModeContext& ctx) {
    EditModeWindow& w = ctx.Window;
    w.SetTitleLabelVisible(true);
    w.SetTitleBoxBorder(false);
    w.SetTitleBoxVisible(false);
    w.SetTitleCaption(w.TitleBoxText());
    // Help mode ends with its box; turned on but not yet shown, it stays.
    if (w.HelpBoxVisible()) {
        w.ResetPalettePointers();
        w.SetHelpBoxVisible(false);
        ctx.Edit.Palette.HelpMode = false;
    }
    if (ctx.AutoBeam) {
        ctx.AutoBeam();
    }
}

// The view redrawn in the new mode with the scroll position kept, and a
// playback that runs underneath left running: the redraw stops the transport
// on the window only, so the flags and all three transport states come back
// as they were, and the next Space still pauses or resumes.
void RedrawKeepingView(EditModeContext& ctx) {
    EditContext& e = ctx.Edit;
    TransportState& t = e.Playback.Transport;
    const int scrollValue = e.Window.PicScroll().Value;
    const bool wasPlaying = t.IsPlaying;
    const int activeLine = e.Playback.Player.ActiveLine;
    if (ctx.PrepareScoreView) {
        ctx.PrepareScoreView();
    }
    if (wasPlaying) {
        t.IsPlaying = true;
        e.Playback.Player.ActiveLine = activeLine;
    }
    // A value the new bar cannot take is left out.
    const ScrollBarState bar = e.Window.PicScroll();
    if (scrollValue >= bar.Minimum && scrollValue <= bar.Maximum) {
        e.Window.SetPicScrollValue(scrollValue);
    }
    ColourMeasureLabels(e);
    if (wasPlaying) {
        SetTransportState(e.Host, t.IsPaused ? TransportMode::Paused : TransportMode::Playing);
    }
}

void ShowViewModeTools(EditModeContext& ctx) {
    ScoreLabel& pen = ctx.Edit.Labels.L(0);
    pen.SetVisible(false);
    pen.SetBorderStyle(0);
    pen.SetForeColor(Qt::black);
    ctx.Window.SetEditorFrameVisible(false);
}

void ShowEditModeTools(EditModeContext& ctx) {
    EditContext& e = ctx.Edit;
    ctx.Window.SetEditorFrameVisible(true);
    TakeCursorLineIntoPen(e);
    CopyPenPosition(e);
    PlacePenMarker(e, PenMarkerFont::CursorLabel);
    ScoreLabel& pen = e.Labels.L(0);
    pen.SetForeColor(Red);
    pen.SetBorderStyle(1);
    RelightPalette(e);
}

bool PictureShownInViewMode(EditModeContext& ctx) { return !InEditMode(ctx.Edit) && ctx.Edit.Window.PicVisible(); }

}  // namespace

void ClearBeamMarkersForEditing(EditContext& ctx) {
    const int last = std::min(ctx.Doc.ScoreLineCount, ScoreLineCapacity);
    for (int i = FirstElementIndex; i <= last; ++i) {
        QByteArray& line = ctx.Doc.ScoreLines[i];
        if (IsTempoOrRhythmLine(line) || line.startsWith('L') || line.size() <= BeamMarkerColumn) {
            continue;
        }
        line[BeamMarkerColumn - 1] = ' ';
    }
}

void EditorCh_Click(EditModeContext& ctx) {
    EditContext& e = ctx.Edit;
    // A note the player is waiting out is timed again from here.
    e.Playback.Sounding.NoteStartTime = ctx.clock.Now();
    if (InEditMode(e)) {
        e.Edit.EditorMode = 0;
    } else {
        e.Edit.EditorMode = 1;
    }
    ctx.Window.ShowReferencePictureFor(e.Edit.EditorMode);
    ctx.Window.SetEditorFrameLeft(1);
    ctx.Window.CentreHelpBox();
    if (e.Edit.CursorIndex < FirstElementIndex || e.Edit.CursorIndex > e.Doc.ScoreLineCount) {
        e.Edit.CursorIndex = FirstElementIndex;
    }
    if (InEditMode(e)) {
        EnterEditMode(ctx);
    } else {
        LeaveEditMode(ctx);
    }
    RedrawKeepingView(ctx);
    if (InEditMode(e)) {
        ShowEditModeTools(ctx);
    } else {
        ShowViewModeTools(ctx);
    }
}

void DescriptText_Change(EditModeContext& ctx) {
    if (InEditMode(ctx.Edit) || !ctx.Edit.Window.PicVisible()) {
        ctx.Window.SetTitleBoxHeight(TitleBoxGrowth * ctx.Window.TitleLabel().Height);
    } else {
        FocusPicture(ctx.Edit);
    }
}

void DescriptText_Click(EditModeContext& ctx) { DescriptText_Change(ctx); }

void DescriptText_DblClick(EditModeContext& ctx) {
    if (PictureShownInViewMode(ctx)) {
        FocusPicture(ctx.Edit);
    }
}

bool DescriptText_KeyPress(EditModeContext& ctx, int keyAscii) {
    if (keyAscii != EscKey) {
        return false;
    }
    if (!InEditMode(ctx.Edit) || !ctx.Edit.Window.PicVisible()) {
        return true;
    }
    EditModeWindow& w = ctx.Window;
    w.SetTitleCaption(w.TitleBoxText());
    OpenTitleBoxOverLabel(w, CommittedTitleBoxShare);
    ctx.Edit.Doc.ScoreModified = true;
    FocusPicture(ctx.Edit);
    return true;
}

void DescriptText_MouseMove(EditModeContext& ctx) {
    if (ctx.Edit.Palette.HelpMode) {
        ctx.Window.SetHelpBoxVisible(true);
        ctx.Window.SetHelpText(TitleBoxHelpText());
    }
}

void HpLb_MouseMove(EditModeContext& ctx) {
    if (ctx.Edit.Palette.HelpMode) {
        ctx.Window.SetHelpText(HelpBoxHelpText());
    }
}

QString TitleBoxHelpText() { return QStringLiteral("عنوان قطعه را وارد کنيد وسپس را بزنيد Escape کليد "); }

QString HelpBoxHelpText() { return QStringLiteral("براي بسته شدن اين پنجره، کليد را بزنيد h"); }

}  // namespace nuvelo
