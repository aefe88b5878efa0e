#include "render/prepare_view.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "score/edit_state.h"
#include "glyphs/glyph_output.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/picture_text.h"
#include "picture/render_context.h"
#include "render/render_score.h"
#include "picture/score_picture.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

constexpr double DefaultScreenZoom = 250.0;
// Music-font points per twip of one staff unit: the font's em then spans the
// four spaces of a staff.
constexpr double FontScaleFactor = 0.2;
// The first lines of the score are its header; a selection must reach past it.
constexpr int LastHeaderLine = 4;
// Twips kept free between the tool pane and the window's right edge.
constexpr double ToolPaneRightGap = 20.0;
// The title box spans a little more than its label; in edit mode it starts
// collapsed and opens to the full height when clicked or typed into.
constexpr double TitleBoxGrowth = 1.1;
constexpr double CollapsedTitleBoxShare = 0.2;

const QColor SelectedInView(0, 0, 255);
const QColor SelectedInEdit(255, 255, 0);

bool IsEditMode(const EditState& edit) { return InEditMode(edit); }

// The stopped state, as Stop leaves the transport, and the flag the loader
// cleared while it read a file set again.
void StopTransport(RenderContext& rc) {
    if (rc.Host != nullptr) {
        PlaybackHost& host = *rc.Host;
        host.LoadFlag = true;
        host.StopEnabled = false;
        host.PlayEnabled = true;
        host.PauseEnabled = false;
        host.PlayCmd.Enabled = true;
        host.PauseCmd.Enabled = false;
        host.StopCmd.Enabled = false;
    }
    rc.Playback.Transport.IsPlaying = false;
}

// Every element label empty and hidden in the music font, coloured for the
// selection; the render shows those it places.
void ResetElementLabels(RenderContext& rc) {
    rc.Labels.L(0).SetCaption(QString());
    const QString musicFont = QString::fromLatin1(MusicFontName);
    for (int i = 0; i <= LabelLayer::kLastElementLabel; ++i) {
        ScoreLabel& label = rc.Labels.L(i);
        label.SetFontName(musicFont);
        label.SetForeColor(ElementLabelColor(rc.Edit, i));
        label.SetBorderStyle(0);
        if (i >= 1) {
            label.SetCaption(QString());
        }
        label.SetVisible(false);
    }
}

void SetViewScaleAndFonts(RenderContext& rc) {
    DrawingState& s = rc.State;
    s.ScreenZoom = DefaultScreenZoom;
    s.ViewScale = rc.Chrome.FontSizeSetting / 5.0;
    const double musicPoints = s.ViewScale * s.ScreenZoom * FontScaleFactor;
    rc.Pic.SetFontName(QString::fromLatin1(MusicFontName));
    rc.Pic.SetFontSize(musicPoints);
    rc.Chrome.TitleFontSize = musicPoints / 2;
}

// The pane back at the right edge when it stands fully in view, and centred
// down the window unless the reference picture above the score is shown.
void PlaceToolPane(ViewChrome& chrome) {
    if (chrome.ToolPaneFullyInView) {
        chrome.ComPicLeft = chrome.FormWidth - chrome.ComPicWidth - ToolPaneRightGap;
    }
    if (!chrome.PicJpgVisible) {
        chrome.ComPicTop = chrome.FormHeight / 2 - chrome.ComPicHeight / 2;
    }
}

void PlaceEditorFrameAndHelp(ViewChrome& chrome) {
    chrome.EditorFrameLeft = 1;
    chrome.HpLbLeft = chrome.PicWidth / 2 + chrome.PicLeft - chrome.HpLbWidth / 2;
}

// Title label and box inside the picture, twice the music font's size below its top.
void SetTitleTop(RenderContext& rc) {
    const DrawingState& s = rc.State;
    const double top = s.ViewScale * s.ScreenZoom * FontScaleFactor * 4 / 2;
    rc.Chrome.DescriptLabel.Top = top;
    rc.Chrome.DescriptText.Top = top;
}

// The title centred over the drawing, the label sized to its caption, the box
// over the label and inside the part of the picture that shows.
void PlaceTitle(RenderContext& rc) {
    ViewChrome& chrome = rc.Chrome;
    PictureFont font;
    font.name = chrome.TitleFontName;
    font.size = chrome.TitleFontSize;
    const QSizeF label = TitleLabelExtent(rc.Labels.Metrics(), chrome.TitleText, font);
    chrome.DescriptLabel.Width = label.width();
    chrome.DescriptLabel.Height = label.height();
    const double left = CentredTitleLeft(chrome.PicWidth, label.width());
    chrome.DescriptLabel.Left = left;
    const ViewChrome::Box box{left, chrome.DescriptText.Top, TitleBoxGrowth * label.width(),
                              (IsEditMode(rc.Edit) ? CollapsedTitleBoxShare : TitleBoxGrowth) * label.height()};
    chrome.DescriptText =
        TitleBoxInside(box, ShownAcrossPicture(chrome.PicLeft, chrome.PicWidth, chrome.FormWidth, chrome.ComPicLeft));
}

}  // namespace

QColor ElementLabelColor(const EditState& edit, int index) {
    const bool selected = edit.SelLast > LastHeaderLine && edit.SelFirst < edit.SelLast &&
                          edit.SelFirst <= index && index <= edit.SelLast;
    if (!selected) {
        return Qt::black;
    }
    return IsEditMode(edit) ? SelectedInEdit : SelectedInView;
}

QStringList TitleLines(const QString& caption) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return IsBlankTitle(caption) ? QStringList{QString::fromUtf16(BlankTitleStandIn)} : caption.split(lineBreak);
}

PictureSpan ShownAcrossPicture(double picLeft, double picWidth, double formWidth, double paneLeft) {
    const double left = std::max(0.0, -picLeft);
    const double right = std::min({picWidth, formWidth - picLeft, paneLeft - picLeft});
    // A window too narrow to show any of the picture leaves the picture itself.
    if (right <= left) {
        return {0.0, std::max(0.0, picWidth)};
    }
    return {left, right};
}

ViewChrome::Box TitleBoxInside(ViewChrome::Box box, const PictureSpan& span) {
    box.Width = std::min(box.Width, span.Right - span.Left);
    box.Left = std::max(span.Left, std::min(box.Left, span.Right - box.Width));
    return box;
}

QSizeF TitleLabelExtent(const TextMetrics& metrics, const QString& text, const PictureFont& font) {
    double width = 0;
    double height = 0;
    for (const QString& line : TitleLines(text)) {
        const QSizeF extent = metrics.TextExtent(line, font);
        width = std::max(width, extent.width());
        height += extent.height();
    }
    return {width, height};
}

void PrepareScoreView(RenderContext& rc) {
    if (rc.Gate.DeferWhileBusy(RedrawRequest::PrepareScoreView)) {
        return;
    }
    DrawingState& s = rc.State;
    ViewChrome& chrome = rc.Chrome;
    s.LeftMargin = DrawingState::DefaultLeftMargin;
    s.TopMargin = DrawingState::DefaultTopMargin;
    s.SystemSpacing = DrawingState::DefaultSystemSpacing;
    chrome.FormEnabled = false;
    StopTransport(rc);
    chrome.PicVisible = false;
    ResetElementLabels(rc);
    chrome.FormVisible = true;
    SetViewScaleAndFonts(rc);
    PlaceToolPane(chrome);
    PlaceEditorFrameAndHelp(chrome);
    SetTitleTop(rc);
    // The render's set-up shows all this on the window before events run.
    RenderScore(rc);
    PlaceTitle(rc);
}

}  // namespace nuvelo
