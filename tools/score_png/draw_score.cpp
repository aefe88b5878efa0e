#include "tools/score_png/draw_score.h"

#include "render/label_layer.h"
#include "render/score_picture.h"

namespace nuvelo {

// Until the layout is wired in here, this draws what every view of every
// score starts with: the picture font at the view's size and the five lines
// of the first system at the default margins, with the pen marker in edit mode.
void DrawScoreForPng(const QByteArray& scoreFile, const ScorePngView& view, ScorePicture& picture,
                     LabelLayer& labels) {
    constexpr double kScreenZoom = 250.0;  // twips per staff unit at scale 1
    constexpr double kLeftMargin = 3.0;
    constexpr double kTopMargin = 26.0;
    constexpr double kLineWidth = 60.0;
    const double scale = view.fontSizeSetting / 5.0;
    const auto twips = [&](double units) { return units * kScreenZoom * scale; };

    picture.Clear();
    picture.SetFontName(QStringLiteral("ZelF31"));
    picture.SetFontSize(50.0 * scale);
    for (int line = 0; line < 5; ++line) {
        const double y = twips(kTopMargin - line);
        picture.Line(twips(kLeftMargin), y, twips(kLeftMargin + kLineWidth), y);
    }
    // The G clef, as the staff start puts it.
    picture.SetCurrentX(twips(kLeftMargin + 0.5));
    picture.SetCurrentY(twips(kTopMargin - 5.6));
    picture.Print(QByteArray("&"));

    picture.SetFontName(QStringLiteral("DejaVu Sans"));
    picture.SetFontSize(25.0 * scale);
    picture.SetCurrentX(twips(kLeftMargin));
    picture.SetCurrentY(twips(4.0));
    picture.Print(QStringLiteral("%1 bytes, %2 mode, view size %3")
                      .arg(scoreFile.size())
                      .arg(view.editMode ? QStringLiteral("edit") : QStringLiteral("view"))
                      .arg(view.fontSizeSetting));

    if (view.editMode) {
        ScoreLabel& pen = labels.L(0);
        pen.SetFontName(QStringLiteral("ZelF31"));
        pen.SetFontSize(50.0 * scale);
        pen.SetCaptionCodes(QByteArray("q"));
        pen.SetForeColor(QColor(255, 0, 0));
        pen.SetBorderStyle(1);
        pen.Move(twips(kLeftMargin + 6.0), twips(kTopMargin - 5.55 - 2.0));
        pen.SetVisible(true);
    }
}

}  // namespace nuvelo
