#include "render/pass_end.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "score/edit_state.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/render_context.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

// Twips between the window's left edge (or the edit-mode tools) and the picture.
constexpr double PicLeftGap = 360.0;
// Twips above the picture, below the window's top or the reference picture.
constexpr double PicTopGap = 150.0;
// The picture fills the window at least to this many twips above its bottom.
constexpr double PicBottomGap = 700.0;
constexpr double PicScrollBottomGap = 520.0;
constexpr double PicScrollTopGap = 10.0;
constexpr double PicScrollViewLeft = 1.0;
// Twips kept free to the right of the picture, beside the tool pane.
constexpr double PicRightGap = 20.0;
// The tool pane may stand half out of the window; the picture leaves room
// for the part that always shows.
constexpr double ToolPaneShownShare = 2.1;
constexpr double EditorFrameLift = 20.0;
// The special header tempos hide the numbers of the first measures.
constexpr int HeaderMeasureLabels = 3;

bool IsEditMode(const RenderContext& rc) { return InEditMode(rc.Edit); }

// The bar stands back at its top when it could scroll before this render; the
// window's change handler then moves the picture to its top.
void ScrollPictureToTop(ViewChrome& chrome) {
    chrome.PicScrollToTop = chrome.PicScroll.Max > 1;
    if (chrome.PicScrollToTop) {
        chrome.PicScroll.Value = 0;
    }
}

// The play-range bars cover the whole score after the first full redraw since
// start-up or a file load; later redraws keep the range the user chose.
void SetPlayRangeAfterLoad(RenderContext& rc) {
    ViewChrome& chrome = rc.Chrome;
    if (chrome.MeasureRangeSet) {
        return;
    }
    DrawingState& s = rc.State;
    chrome.VScrollStartMess.Min = 1;
    // A free-rhythm score without any bar line still has one measure.
    if (s.MeasureLength == 0) {
        s.MeasureNo += 1;
    }
    rc.Labels.MeasLabel(s.MeasureNo + 1).SetVisible(false);
    // Held as plain numbers: a metered score without a bar line reads 1..0,
    // which the player takes as the whole score.
    chrome.VScrollStartMess.Max = s.MeasureNo;
    chrome.VScrollStartMess.Value = 1;
    chrome.VScrollEndMess.Min = 1;
    chrome.VScrollEndMess.Max = s.MeasureNo;
    chrome.VScrollEndMess.Value = s.MeasureNo;
    chrome.MeasureRangeSet = true;
}

// Left and top of the picture, below the reference picture when it is shown.
void PlacePicture(RenderContext& rc) {
    ViewChrome& chrome = rc.Chrome;
    chrome.PicLeft = IsEditMode(rc) ? chrome.EditorFrameWidth + PicLeftGap : PicLeftGap;
    if (chrome.PicJpgVisible) {
        chrome.PicJpgLeft = chrome.PicLeft;
        chrome.PicTop = chrome.PicJpgHeight + PicTopGap;
    } else {
        chrome.PicTop = PicTopGap;
    }
}

// The range of PicScroll for the picture's height: with n whole window heights
// in the picture, 0..10n+1 in steps of 1 and 10, else the single position 1.
// The value stays inside the new range.
void SetPicScrollRange(ViewChrome& chrome) {
    ViewChrome::ScrollRange& bar = chrome.PicScroll;
    const double windows = chrome.FormHeight > 0 ? chrome.PicHeight / chrome.FormHeight : 0.0;
    const int n = static_cast<int>(std::floor(windows));
    bar.SmallChange = 1;
    if (n <= 0) {
        bar.LargeChange = 1;
        bar.Max = 1;
        bar.Min = 1;
    } else {
        bar.LargeChange = 10;
        bar.Max = 10 * n + 1;
        bar.Min = 0;
    }
    bar.Value = std::clamp(bar.Value, bar.Min, bar.Max);
}

// The widths as the render's set-up gave them, with the narrowing bar pw in
// view mode; the edit-mode tools centred beside the tool pane.
void SizePictureWidth(RenderContext& rc) {
    ViewChrome& chrome = rc.Chrome;
    const double common = chrome.FormWidth - chrome.PicScrollWidth - chrome.ComPicWidth / ToolPaneShownShare;
    if (IsEditMode(rc)) {
        chrome.PicWidth = common - chrome.EditorFrameWidth - PicRightGap;
        chrome.EditorFrameLeft = 1;
        chrome.EditorFrameTop =
            chrome.ComPicTop + (chrome.ComPicHeight - chrome.EditorFrameHeight) / 2 - EditorFrameLift;
        chrome.HpLbLeft = chrome.PicLeft + chrome.PicWidth / 2 - chrome.HpLbWidth / 2;
    } else {
        chrome.PicWidth = common - PicRightGap - (chrome.PwMax - chrome.PwValue);
    }
    chrome.PicJpgWidth = chrome.PicWidth;
}

void PlacePicScroll(RenderContext& rc) {
    ViewChrome& chrome = rc.Chrome;
    chrome.PicScrollTop = PicScrollTopGap;
    chrome.PicScrollLeft = IsEditMode(rc) ? chrome.EditorFrameWidth : PicScrollViewLeft;
    chrome.PicScrollVisible = true;
}

// The header tempos −2 and −5 are read as a negative file tempo; their first
// measures carry no number.
void HideHeaderMeasureNumbers(RenderContext& rc) {
    if (rc.Playback.Tempo.FileTempo >= 0) {
        return;
    }
    for (int n = 1; n <= HeaderMeasureLabels; ++n) {
        rc.Labels.MeasLabel(n).SetVisible(false);
    }
}

// What stays disabled while no score has been drawn (start-up) is usable from
// the first render on.
void EnableControls(RenderContext& rc) {
    ViewChrome& chrome = rc.Chrome;
    chrome.FormVisible = true;
    chrome.LoadFileEnabled = true;
    chrome.FormEnabled = true;
    chrome.VScroll3Enabled = true;
    chrome.VScrollEndMessEnabled = true;
    chrome.VScrollStartMessEnabled = true;
    for (int i = 3; i <= 5; ++i) {
        chrome.ViewFontEnabled[static_cast<std::size_t>(i)] = true;
    }
    chrome.PedalChEnabled = true;
    chrome.ChLoopEnabled = true;
    if (rc.Host != nullptr) {
        rc.Host->PlayEnabled = true;
        rc.Host->PlayCmd.Enabled = true;
    }
    chrome.Image2Enabled = true;
    chrome.Image1Enabled = true;
    chrome.InsImageEnabled.fill(true);
    if (rc.Host != nullptr) {
        rc.Host->PlayWavEnabled = true;
    }
    chrome.HScroll1Enabled = true;
}

}  // namespace

void EndLayoutPass(RenderContext& rc) { rc.State.DrawX -= 1; }

void FinishScoreView(RenderContext& rc) {
    const DrawingState& s = rc.State;
    ViewChrome& chrome = rc.Chrome;
    chrome.FormVisible = true;
    // The picture ends one system spacing below the last staff's bottom line.
    chrome.PicHeight = (s.StaffY + s.SystemSpacing) * s.ViewScale * s.ScreenZoom;
    chrome.PicVisible = true;
    ScrollPictureToTop(chrome);
    SetPlayRangeAfterLoad(rc);
    PlacePicture(rc);
    chrome.PicHeight = std::max(chrome.PicHeight, chrome.FormHeight - PicBottomGap);
    SetPicScrollRange(chrome);
    chrome.PicScrollHeight = chrome.FormHeight - PicScrollBottomGap;
    SizePictureWidth(rc);
    PlacePicScroll(rc);
    HideHeaderMeasureNumbers(rc);
    EnableControls(rc);
    chrome.PicFocus = true;
    if (!IsEditMode(rc)) {
        rc.Labels.L(0).SetCaption(QString());
    }
}

}  // namespace nuvelo
