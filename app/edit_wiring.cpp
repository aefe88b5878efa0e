#include "app/edit_wiring.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include "app/application.h"
#include "edit/cursor_refresh.h"
#include "edit/play_range.h"
#include "edit/selection_rect.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "render/render_context.h"

namespace nuvelo {

namespace {

// The palette's commit buttons: Enter, Insert and Delete.
constexpr int ReplaceButton = 58;
constexpr int InsertButton = 59;
constexpr int DeleteButton = 60;

}  // namespace

EditWiring::EditWiring(Application& app, RenderContext& rc, std::function<void()> renderScore)
    : app_(app),
      window_(app.Form(), app.Host),
      undo_(app.Undo),
      renderer_(std::move(renderScore), rc.Gate),
      pen_(app.Sound),
      palette_(
          app.Palette, app.Document, undo_,
          [&app](int step) { return app.MMCUman[static_cast<std::size_t>(step)].get(); },
          [this] { window_.ShowOverlays(app_.Palette); }),
      ctx_{app.Document, app.Edit,  app.Palette, rc.State, rc.Labels, rc.Chrome, app.Playback, app.Host,
           app.Dialogs,  window_,   undo_,       renderer_, pen_,      palette_, app.edition.programTitle} {
    ConnectPalette();
    ConnectMeasureLabels();
    ConnectPictureMouse();
}

void EditWiring::RefreshCursorLine() { ShowCursorLine(ctx_); }

void EditWiring::ConnectPalette() {
    Form1& f = app_.Form();
    // The commit buttons act as their keys do, which the key handler ignores
    // while the cursor stands on the header lines.
    const auto bind = [this, &f](int button, CommitOutcome (*commit)(EditContext&)) {
        ToggleImage* image = f.MarkImage[static_cast<std::size_t>(button)];
        QObject::connect(image, &ToggleImage::clicked, &connections_, [this, commit] {
            if (ctx_.Edit.CursorIndex >= FirstElementIndex) {
                commit(ctx_);
            }
        });
    };
    bind(ReplaceButton, ReplaceCursorLine);
    bind(InsertButton, CmdInsert_Click);
    bind(DeleteButton, DeleteCursorLine);

    for (int overlay : {PaletteState::PreviewOnOverlay, PaletteState::PreviewOffOverlay}) {
        ToggleImage* image = f.MIR[static_cast<std::size_t>(overlay)];
        QObject::connect(image, &ToggleImage::mouseDown, &connections_, [this, overlay](int, int, double, double) {
            SoundPreviewSwitchDown(ctx_.Palette, overlay);
            RelightPalette(ctx_);
            FocusPicture(ctx_);
        });
    }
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
                break;
            case MouseAction::DblClick:
                MeasLabelDblClick(ctx_, index);
                break;
            case MouseAction::Move:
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
                StartSelectionRect(pic->SelSh, mouse.x, mouse.y);
                if (f.RecentList->isVisible()) {
                    f.RecentList->hide();
                }
                pic->update();
                break;
            case MouseAction::Move:
                SetTwipsLeft(f.EditorFrame, 1.0);
                SetTwipsLeft(f.HpLb, TwipsLeft(f.Pic) + TwipsWidth(f.Pic) / 2 - TwipsWidth(f.HpLb) / 2);
                if (ctx_.Palette.HelpMode) {
                    f.HpLb->show();
                    f.HpLb->setPlainText(QString());
                }
                if (pic->SelSh.Visible) {
                    StretchSelectionRect(pic->SelSh, ctx_.Palette.HelpMode, mouse.x, mouse.y);
                    pic->update();
                }
                break;
            case MouseAction::Up:
                if (ReleaseSelectionRect(ctx_, pic->SelSh, mouse.shift)) {
                    window_.ShowOverlays(app_.Palette);
                }
                pic->update();
                break;
            case MouseAction::Click:
            case MouseAction::DblClick:
                break;
        }
        if (others) {
            others(mouse);
        }
    };
}

}  // namespace nuvelo
