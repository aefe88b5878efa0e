#include "render/prepare_view.h"

#include "app/score_document.h"
#include "glyphs/glyph_output.h"
#include "render/drawing_state.h"
#include "render/label_layer.h"
#include "render/render_context.h"
#include "render/render_score.h"
#include "render/score_picture.h"
#include "render/view_chrome.h"

namespace nuvelo {

namespace {
constexpr double DefaultLeftMargin = 3.0;
constexpr double DefaultTopMargin = 26.0;
constexpr double DefaultSystemSpacing = 14.0;
}  // namespace

// The transport, the label colours of a selection, the tool pane and the
// title are set up here as well; until then this prepares what the layout
// itself needs.
void PrepareScoreView(RenderContext& rc) {
    if (rc.Gate.DeferWhileBusy(RedrawRequest::PrepareScoreView)) {
        return;
    }
    DrawingState& s = rc.State;
    s.LeftMargin = DefaultLeftMargin;
    s.TopMargin = DefaultTopMargin;
    s.SystemSpacing = DefaultSystemSpacing;

    const QString musicFont = QString::fromLatin1(MusicFontName);
    for (int i = 0; i <= LabelLayer::kLastElementLabel; ++i) {
        ScoreLabel& label = rc.Labels.L(i);
        label.SetFontName(musicFont);
        label.SetBorderStyle(0);
        label.SetCaption(QString());
        label.SetVisible(false);
    }

    s.ScreenZoom = 250.0;
    s.ViewScale = rc.Chrome.FontSizeSetting / 5.0;
    rc.Pic.SetFontName(musicFont);
    // Its em then spans the four spaces of a staff.
    rc.Pic.SetFontSize(s.ViewScale * s.ScreenZoom * 0.2);

    RenderScore(rc);
}

}  // namespace nuvelo
