#pragma once
#include <QWidget>

#include <functional>
#include <optional>

#include "transcribe/wave_view.h"

namespace nuvelo {

// The wave view `P` of the transcription window: paints the display list of
// the last redraw at the scale it was drawn with, then two overlay layers at
// the view's current scale: the selection rectangle `ImgSel` (translucent, so
// the wave under it stays visible) and the marker of the note being played.
// Mouse positions are reported in wave positions of the current scale.
class WavePicture final : public QWidget {
    Q_OBJECT
public:
    // settings: the window's, not owned; read for the scale and the selection.
    explicit WavePicture(const TranscriptionSettings& settings, QWidget* parent = nullptr);

    // The redraw's result; nullopt keeps what is shown.
    void SetDrawing(std::optional<WaveDrawing> drawing);
    // The blank picture of a new window.
    void Clear();
    const WaveDrawing& Drawing() const { return drawing_; }

    // The found-notes marker: a red line from a to b at height y.
    void ShowMarker(double a, double b, double y);
    void HideMarker();
    struct Marker {
        double A, B, Y;
    };
    const std::optional<Marker>& CurrentMarker() const { return marker_; }

    // The selection overlay follows the settings; call after changing them.
    void SelectionChanged() { update(); }

    // A wave position at a pixel column of the widget.
    double PositionAt(double pixelX) const;

    enum class MouseAction { Down, Move, Up };
    std::function<void(MouseAction, double x)> onMouse;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TranscriptionSettings& settings_;
    WaveDrawing drawing_;
    std::optional<Marker> marker_;
};

}  // namespace nuvelo
