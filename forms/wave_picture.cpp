/*
 * Paints the transcription window's wave view in two layers. The display list is mapped with the
 * scale that was saved alongside it. The selection and the marker overlays are mapped with the
 * settings' current scale, so a scroll or zoom moves the overlays before the next drawing arrives.
 * A new drawing replaces the old one, and each change triggers a repaint. Mouse presses, moves and
 * releases reach the owner through onMouse as wave positions, converted by PositionAt at the
 * current scale.
 */
#include "forms/wave_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace nuvelo {

namespace {

// The selection rectangle's fixed place in the picture, in twips of its height.
constexpr double kPictureHeightTwips = 2835;
// With a picture 189 pixels high, the selection runs from 189·75/2835 = 5 down to 189·2475/2835 =
// 165.
constexpr double kSelectionTopTwips = 75;
constexpr double kSelectionHeightTwips = 2400;

// Foreground takes the palette's window text colour, so it changes with the palette; the other
// inks are fixed colours.
QColor InkColor(WaveInk ink, const QPalette& palette) {
    switch (ink) {
    case WaveInk::Red: return QColor(255, 0, 0);
    case WaveInk::Cyan: return QColor(0, 255, 255);
    case WaveInk::Green: return QColor(0, 255, 0);
    case WaveInk::White: return QColor(255, 255, 255);
    case WaveInk::Black: return QColor(0, 0, 0);
    case WaveInk::Foreground: break;
    }
    return palette.color(QPalette::WindowText);
}

}  // namespace

// The bold font is the one that text items are painted in. Clear gives the picture an empty
// drawing at the current scale from its start.
WavePicture::WavePicture(const TranscriptionSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("P"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    Clear();
}

void WavePicture::SetDrawing(std::optional<WaveDrawing> drawing) {
    if (drawing) {
        drawing_ = std::move(*drawing);
        update();
    }
}

// The empty drawing is stamped with the current scale, so a later paint maps it the same way as
// the overlays.
void WavePicture::Clear() {
    drawing_ = WaveDrawing{settings_.PScaleLeft, settings_.PScaleWidth, {}};
    marker_.reset();
    update();
}

void WavePicture::ShowMarker(double a, double b, double y) {
    marker_ = Marker{a, b, y};
    update();
}

void WavePicture::HideMarker() {
    marker_.reset();
    update();
}

// The width is taken as at least 1, so a widget with no width does not divide by zero. For
// example, a scale left of 100, a scale width of 500, a width of 250 and pixel 50 give 100 +
// 50·500/250 = 200.
double WavePicture::PositionAt(double pixelX) const {
    const double w = std::max(1, width());
    return settings_.PScaleLeft + pixelX * settings_.PScaleWidth / w;
}

void WavePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double w = width();
    const double h = height();
    // Maps a wave position to pixels: x runs from `left` to `left + scaleWidth` across the widget,
    // and y is scaled from WaveViewHeight to the height. A zero scale width puts every x at pixel
    // 0.
    auto mapper = [h, w](double left, double scaleWidth) {
        const double sx = scaleWidth != 0 ? w / scaleWidth : 0;
        return [=](QPointF p) { return QPointF((p.x() - left) * sx, p.y() * h / WaveViewHeight); };
    };
    // The drawing keeps the scale it was made with, so it stays where it was drawn even after the
    // settings' scale has changed.
    const auto drawn = mapper(drawing_.ScaleLeft, drawing_.ScaleWidth);
    for (const WavePrimitive& item : drawing_.Items) {
        const QColor color = InkColor(item.Ink, palette());
        painter.setPen(QPen(color, 0));
        switch (item.Shape) {
        case WavePrimitive::Kind::Polyline: {
            QPolygonF line;
            line.reserve(static_cast<qsizetype>(item.Points.size()));
            for (QPointF p : item.Points) {
                line.append(drawn(p));
            }
            painter.drawPolyline(line);
            break;
        }
        case WavePrimitive::Kind::Line:
            painter.drawLine(drawn(item.Points[0]), drawn(item.Points[1]));
            break;
        case WavePrimitive::Kind::FilledRect:
            // The two corners may come in either order; normalising them makes the rectangle fill
            // either way.
            painter.fillRect(QRectF(drawn(item.Points[0]), drawn(item.Points[1])).normalized(), color);
            break;
        case WavePrimitive::Kind::Text: {
            const QPointF at = drawn(item.Points[0]);
            // The item's point is the top of the text, but drawText takes a baseline, so the
            // ascent is added.
            painter.drawText(QPointF(at.x(), at.y() + painter.fontMetrics().ascent()),
                             QString::fromLatin1(item.Text));
            break;
        }
        }
    }
    // The overlays follow the current scale from the settings, not the drawing's scale.
    const auto now = mapper(settings_.PScaleLeft, settings_.PScaleWidth);
    if (settings_.ImgSel.Visible) {
        const double left = now(QPointF(settings_.ImgSel.Left, 0)).x();
        const double right = now(QPointF(settings_.ImgSel.Left + settings_.ImgSel.Width, 0)).x();
        const QRectF rect(QPointF(left, h * kSelectionTopTwips / kPictureHeightTwips),
                          QPointF(right, h * (kSelectionTopTwips + kSelectionHeightTwips) / kPictureHeightTwips));
        QColor fill(255, 224, 192, 128);
        painter.fillRect(rect.normalized(), fill);
    }
    if (marker_) {
        painter.setPen(QPen(QColor(255, 0, 0), 0));
        painter.drawLine(now(QPointF(marker_->A, marker_->Y)), now(QPointF(marker_->B, marker_->Y)));
    }
}

// Only the x position is reported, and nothing is reported while no handler is set.
void WavePicture::mousePressEvent(QMouseEvent* event) {
    if (onMouse) {
        onMouse(MouseAction::Down, PositionAt(event->position().x()));
    }
}

void WavePicture::mouseMoveEvent(QMouseEvent* event) {
    if (onMouse) {
        onMouse(MouseAction::Move, PositionAt(event->position().x()));
    }
}

void WavePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouse) {
        onMouse(MouseAction::Up, PositionAt(event->position().x()));
    }
}

}  // namespace nuvelo
