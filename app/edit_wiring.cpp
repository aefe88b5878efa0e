/*
 * Builds the editing context over the Application's state and connects the main window's keys,
 * clicks and mouse events to the editing operations. ctx_ is built from the members declared
 * before it (window_, undo_, pen_ and palette_), so those members must stay ahead of it. Filters
 * and connections have connections_ as their parent or context, so they end with this object. The
 * two label hooks are chained: each one handles its own kind of label and passes every other kind
 * to the handler it replaced.
 */
#include "app/edit_wiring.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "app/application.h"
#include "app/score_redraw.h"
#include "edit/cursor_refresh.h"
#include "edit/element_labels.h"
#include "edit/play_range.h"
#include "edit/selection_rect.h"
#include "edit/text_tools.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "picture/render_context.h"

namespace nuvelo {

// The palette's callback reaches window_, which is already built because it is declared earlier.
// The step lambda returns the MMCUman entry for a given step.
EditWiring::EditWiring(Application& app, RenderContext& rc, ScoreRedraw& redraw)
    : app_(app),
      window_(app.Form(), app.Host),
      undo_(app.Undo),
      pen_(app.Sound),
      palette_(
          app.Palette, app.Document, undo_,
          [&app](int step) { return app.MMCUman[static_cast<std::size_t>(step)].get(); },
          [this] { window_.ShowOverlays(app_.Palette); }),
      ctx_{app.Document, app.Edit,  app.Palette, rc.State, rc.Labels, rc.Chrome, app.Playback, app.Host,
           app.Dialogs,  window_,   undo_,       redraw,    pen_,      palette_, app.edition.programTitle},
      tools_(app.Form()) {
    // Each Connect call wraps the handler already on the picture. After these calls, a label event
    // reaches the measure handler first, then the element handler, then any earlier handler.
    ConnectTools();
    ConnectLabels();
    ConnectMeasureLabels();
    ConnectPictureMouse();
}

void EditWiring::RefreshCursorLine() { ShowCursorLine(ctx_); }

void EditWiring::ConnectTools() {
    Form1& f = app_.Form();
    // Each KeyDownFilter has connections_ as its parent, so it is deleted, and stops filtering,
    // when this object dies.
    f.TextF6->installEventFilter(
        new KeyDownFilter([this](int key) { return TextF6_KeyDown(ctx_, tools_, key); }, &connections_));
    f.TxtCom->installEventFilter(
        new KeyDownFilter([this](int key) { return TxtCom_KeyDown(ctx_, tools_, key); }, &connections_));
    f.RCDTxt->installEventFilter(new KeyDownFilter([this](int key) { return RCDTxt_KeyDown(ctx_, key); }, &connections_));
    QObject::connect(f.CmdTextF6, &ToggleImage::clicked, &connections_, [this] { CmdTextF6_Click(ctx_, tools_); });
    QObject::connect(f.CmdOkCom, &ToggleImage::clicked, &connections_, [this] { CmdOkCom_Click(ctx_, tools_); });
    for (std::size_t k = 0; k < f.OptF6.size(); ++k) {
        // k is captured by value, so each button reports its own index.
        QObject::connect(f.OptF6[k], &QRadioButton::clicked, &connections_,
                         [this, k] { OptF6_Click(ctx_, tools_, static_cast<int>(k)); });
    }
    QObject::connect(f.ListLC, &QListWidget::itemClicked, &connections_,
                     [this, list = f.ListLC](QListWidgetItem* item) { ListLC_Click(ctx_, tools_, list->row(item)); });
}

void EditWiring::ConnectLabels() {
    ScorePictureWidget* pic = app_.Form().Pic;
    // Measure labels keep whatever handler they had.
    auto others = pic->onLabelMouse;
    pic->onLabelMouse = [this, others](LabelKind kind, int index, const PictureMouse& m) {
        if (kind != LabelKind::Element) {
            if (others) {
                others(kind, index, m);
            }
            return;
        }
        switch (m.action) {
            case MouseAction::Down: L_MouseDown(ctx_, index, m.shift); break;
            case MouseAction::Click: L_Click(ctx_, index); break;
            case MouseAction::DblClick: L_DblClick(ctx_, index); break;
            case MouseAction::Move: L_MouseMove(ctx_, tools_, index); break;
            // A release on an element label does nothing.
            case MouseAction::Up: break;
        }
    };
}

void EditWiring::ConnectMeasureLabels() {
    ScorePictureWidget* pic = app_.Form().Pic;
    auto others = std::move(pic->onLabelMouse);
    pic->onLabelMouse = [this, others](LabelKind kind, int index, const PictureMouse& mouse) {
        if (kind != LabelKind::Measure) {
            if (others) {
                others(kind, index, mouse);
            }
            return;
        }
        switch (mouse.action) {
            case MouseAction::Down:
                MeasLabelMouseDown(ctx_, index, mouse.button, mouse.shift);
                // After a press or double click on a measure label, the overlays and pointers are
                // shown again from app_.Palette.
                window_.ShowOverlays(app_.Palette);
                break;
            case MouseAction::DblClick:
                MeasLabelDblClick(ctx_, index);
                window_.ShowOverlays(app_.Palette);
                break;
            case MouseAction::Move:
                // In help mode, moving over a measure label puts that label's help text in HpLb.
                if (ctx_.Palette.HelpMode) {
                    app_.Form().HpLb->setPlainText(MeasLabelHelpText());
                }
                break;
            case MouseAction::Up:
            case MouseAction::Click:
                break;
        }
    };
}

void EditWiring::ConnectPictureMouse() {
    ScorePictureWidget* pic = app_.Form().Pic;
    auto others = std::move(pic->onPictureMouse);
    pic->onPictureMouse = [this, pic, others](const PictureMouse& mouse) {
        Form1& f = app_.Form();
        switch (mouse.action) {
            case MouseAction::Down:
                // A press starts the rubber band at the mouse point and closes the recent list if
                // it is open.
                StartSelectionRect(pic->SelSh, mouse.x, mouse.y);
                if (f.RecentList->isVisible()) {
                    f.RecentList->hide();
                }
                pic->update();
                break;
            case MouseAction::Move:
                SetTwipsLeft(f.EditorFrame, 1.0);
                // Centres HpLb over the picture. For example, with Pic at left 0 and width 9000
                // twips and HpLb 3000 wide, HpLb's left is 0 + 4500 - 1500 = 3000.
                SetTwipsLeft(f.HpLb, TwipsLeft(f.Pic) + TwipsWidth(f.Pic) / 2 - TwipsWidth(f.HpLb) / 2);
                if (ctx_.Palette.HelpMode) {
                    f.HpLb->show();
                    f.HpLb->setPlainText(QString());
                }
                // A move stretches the band only once a press has made it visible.
                if (pic->SelSh.Visible) {
                    StretchSelectionRect(pic->SelSh, ctx_.Palette.HelpMode, mouse.x, mouse.y);
                    pic->update();
                }
                break;
            case MouseAction::Up:
                // The overlays are refreshed only when the release reports true. The picture is
                // repainted either way.
                if (ReleaseSelectionRect(ctx_, pic->SelSh, mouse.shift)) {
                    window_.ShowOverlays(app_.Palette);
                }
                pic->update();
                break;
            case MouseAction::Click:
            case MouseAction::DblClick:
                break;
        }
        // The earlier picture handler runs after this one, for every action.
        if (others) {
            others(mouse);
        }
    };
}

}  // namespace nuvelo
