#include "app/edit_wiring.h"

#include "app/application.h"
#include "edit/cursor_refresh.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "render/render_context.h"

namespace nuvelo {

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
}

void EditWiring::RefreshCursorLine() { ShowCursorLine(ctx_); }

void EditWiring::ConnectPalette() {
    Form1& f = app_.Form();
    for (int overlay : {PaletteState::PreviewOnOverlay, PaletteState::PreviewOffOverlay}) {
        ToggleImage* image = f.MIR[static_cast<std::size_t>(overlay)];
        QObject::connect(image, &ToggleImage::mouseDown, &connections_, [this, overlay](int, int, double, double) {
            SoundPreviewSwitchDown(ctx_.Palette, overlay);
            RelightPalette(ctx_);
            FocusPicture(ctx_);
        });
    }
}

}  // namespace nuvelo
