/*
 * Paints the score picture's display list and its label layer onto a QPainter, turning twips into
 * device pixels through a Device made for each paint, which also caches fonts and their metrics.
 * PaintPicture fills the background and visits each text, line and arc item with ItemPainter,
 * which skips any item whose pixel box misses the visible rectangle. PaintLabels draws the labels
 * in the layer's paint order and then the overlay line, so it goes after PaintPicture.
 * RenderPictureImage sizes an image from its options or from what is drawn and runs both painters
 * over all of it; ExportPng encodes that image as PNG in memory and writes the bytes with
 * WriteFileWhole.
 */
#include "picture/picture_painter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <numbers>
#include <variant>

#include "platform/file_commit.h"
#include "platform/twips.h"
#include "picture/label_layer.h"
#include "picture/score_picture.h"
#include "picture/text_direction.h"

namespace nuvelo {

namespace {

struct Device {
    double dpi;
    const QPaintDevice* device;
    // Fonts and their metrics for this paint; a picture uses only a few.
    mutable std::map<std::tuple<QString, double, bool, bool>, std::pair<QFont, QFontMetricsF>> fonts;

    // The font asked for last: items mostly come in runs of one font.
    mutable const std::pair<QFont, QFontMetricsF>* lastFont = nullptr;
    mutable PictureFont lastKey{};

    // When asked for the same PictureFont as last time, returns the remembered pair at once;
    // otherwise it looks up, or builds and stores, the entry keyed by all four font fields.
    // std::map nodes do not move when others are inserted, so lastFont stays valid across later
    // emplaces.
    const std::pair<QFont, QFontMetricsF>& FontAndMetrics(const PictureFont& font) const {
        if (lastFont != nullptr && font == lastKey) {
            return *lastFont;
        }
        const auto key = std::make_tuple(font.name, font.size, font.bold, font.italic);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            const QFont qfont = Font(font);
            it = fonts.emplace(key, std::make_pair(qfont, QFontMetricsF(qfont, device))).first;
        }
        lastKey = font;
        lastFont = &it->second;
        return it->second;
    }

    double Px(double twips) const { return TwipsToPixels(twips, dpi); }
    QPointF Px(double x, double y) const { return {Px(x), Px(y)}; }

    // Sized through the twips conversion, so that a font of n points spans
    // n × 20 twips on every device and the music font's em stays four staff spaces.
    QFont Font(const PictureFont& font) const {
        QFont qfont(font.name);
        // Sizes at or below zero are raised to 0.1 point, so a font always gets a positive size.
        const double pixels = Px(std::max(font.size, 0.1) * kTwipsPerPoint);
        const double deviceDpi = device->logicalDpiY() > 0 ? device->logicalDpiY() : dpi;
        // The pixel size is turned back into points at the device's own DPI; for example, 16
        // pixels on a device of 96 logical DPI gives 12 points. A device that reports no DPI falls
        // back to the paint's dpi.
        qfont.setPointSizeF(pixels * 72.0 / deviceDpi);
        qfont.setBold(font.bold);
        qfont.setItalic(font.italic);
        return qfont;
    }
};

Qt::PenStyle QtStyle(DrawStyle style, int width) {
    // Wider pens paint solid whatever the style.
    if (width > 1) {
        return Qt::SolidLine;
    }
    switch (style) {
        case DrawStyle::Dash: return Qt::DashLine;
        case DrawStyle::Dot: return Qt::DotLine;
        case DrawStyle::DashDot: return Qt::DashDotLine;
        case DrawStyle::DashDotDot: return Qt::DashDotDotLine;
        // Solid leaves the switch and takes the solid return below.
        case DrawStyle::Solid: break;
    }
    return Qt::SolidLine;
}

QPen MakePen(const QColor& color, int width, DrawStyle style) {
    QPen pen(color);
    pen.setWidth(std::max(width, 1));
    pen.setStyle(QtStyle(style, width));
    // Flat caps end a line exactly at its endpoints, with no extension of half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Text is placed by the top of its character cell: the baseline lies one ascent lower.
void DrawTextAtCellTop(QPainter& painter, const Device& dev, const QString& text, const PictureFont& font,
                       double x, double y, const QColor& color) {
    const auto& [qfont, metrics] = dev.FontAndMetrics(font);
    painter.setFont(qfont);
    painter.setPen(color);
    painter.setLayoutDirection(TextDirection(text));
    // The baseline lies one ascent below the cell top. The layout direction is set from the text
    // before drawing, so that it matches the caption.
    painter.drawText(QPointF(dev.Px(x), dev.Px(y) + metrics.ascent()), PaintedText(text));
}

// The visitor for std::visit over the picture items. Each overload first culls against the visible
// rectangle in pixels, and only then sets the painter's state.
struct ItemPainter {
    QPainter& painter;
    const Device& dev;
    const QRectF& visiblePx;

    void operator()(const PictureText& t) const {
        const QFontMetricsF& metrics = dev.FontAndMetrics(t.font).second;
        // Glyphs may reach outside their advance box; a margin keeps them whole.
        const double margin = metrics.height();
        // Most of a long score lies above or below the view: those items are
        // passed over on their height alone, without measuring their text.
        const double top = dev.Px(t.y);
        // A cheap test on the top edge alone. With a margin of 20 px and a view from 0 to 600, an
        // item whose top is at 650 is skipped, while one at 610 goes on to the box test. An item
        // at −30 is kept, because −30 + 40 reaches the view.
        if (top > visiblePx.bottom() + margin || top + 2 * margin < visiblePx.top()) {
            return;
        }
        const QRectF box(dev.Px(t.x, t.y), QSizeF(metrics.horizontalAdvance(t.text), metrics.height()));
        if (!box.adjusted(-margin, -margin, margin, margin).intersects(visiblePx)) {
            return;
        }
        DrawTextAtCellTop(painter, dev, t.text, t.font, t.x, t.y, t.color);
    }

    void operator()(const PictureLine& l) const {
        const QPointF a = dev.Px(l.x1, l.y1);
        const QPointF b = dev.Px(l.x2, l.y2);
        // The box is grown by the pen width on each side, so a thick line just outside the view
        // still counts when its stroke reaches in.
        const QRectF box = QRectF(a, b).normalized().adjusted(-l.width, -l.width, l.width, l.width);
        if (!box.intersects(visiblePx)) {
            return;
        }
        // Straight lines stay crisp, as on the old picture box.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(MakePen(l.color, l.width, l.style));
        painter.drawLine(a, b);
    }

    void operator()(const PictureArc& a) const {
        // The absolute radius is used, so a negative radius draws the same circle.
        const double r = dev.Px(std::abs(a.radius));
        const QPointF c = dev.Px(a.cx, a.cy);
        const QRectF circle(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r);
        if (!circle.adjusted(-a.width, -a.width, a.width, a.width).intersects(visiblePx)) {
            return;
        }
        // Counter-clockwise from start to end; an end below the start wraps through 0.
        double span = a.endAngle - a.startAngle;
        // For example, a start of 5.5 rad and an end of 0.5 rad give a span of −5.0, and adding 2π
        // turns that into about 1.28 rad.
        if (span < 0.0) {
            span += 2.0 * std::numbers::pi;
        }
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // π/2 rad becomes 90 × 16 = 1440.
        constexpr double kSixteenthsPerRadian = 180.0 * 16.0 / std::numbers::pi;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(MakePen(a.color, a.width, a.style));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(circle, static_cast<int>(std::lround(a.startAngle * kSixteenthsPerRadian)),
                        static_cast<int>(std::lround(span * kSixteenthsPerRadian)));
    }
};

QRectF ToPixels(const Device& dev, const QRectF& twips) {
    return {dev.Px(twips.left()), dev.Px(twips.top()), dev.Px(twips.width()), dev.Px(twips.height())};
}

}  // namespace

void PaintPicture(QPainter& painter, const ScorePicture& picture, double dpi, const QRectF& visibleTwips) {
    // A new Device is made for each call, so its font cache lasts only for this paint.
    const Device dev{dpi, painter.device(), {}};
    const QRectF visiblePx = ToPixels(dev, visibleTwips);
    // The save and restore give the caller back its painter state: the item painters change the
    // pen, brush, font, render hints and layout direction.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(visiblePx, picture.BackColor());
    const ItemPainter itemPainter{painter, dev, visiblePx};
    // Items are painted in list order, so a later item lies over an earlier one.
    for (const auto& item : picture.Items()) {
        std::visit(itemPainter, item);
    }
    painter.restore();
}

void PaintLabels(QPainter& painter, const LabelLayer& labels, double dpi, const QRectF& visibleTwips) {
    const Device dev{dpi, painter.device(), {}};
    const QRectF visiblePx = ToPixels(dev, visibleTwips);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto& [hit, label] : labels.PaintOrder()) {
        const QRectF rect = ToPixels(dev, label->Rect());
        // A label is skipped only when its rectangle, grown by its own height on every side,
        // misses the view.
        if (!rect.adjusted(-rect.height(), -rect.height(), rect.height(), rect.height()).intersects(visiblePx)) {
            continue;
        }
        // An opaque label fills its rectangle with BackColor first; a transparent one lets the
        // picture show through behind its caption.
        if (!label->Transparent()) {
            painter.fillRect(rect, label->BackColor());
        }
        painter.save();
        // The clip is the label's rectangle plus one pixel, so a caption longer than the label is
        // cut at its edge. The inner restore removes the clip again before the border is drawn.
        painter.setClipRect(rect.adjusted(-1, -1, 1, 1));
        DrawTextAtCellTop(painter, dev, label->Caption(), label->Font(), label->Left(), label->Top(),
                          label->ForeColor());
        painter.restore();
        if (label->BorderStyle() != 0) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            // With a one-pixel pen, drawRect covers one pixel past the right and bottom edges, so
            // the rectangle is shrunk by one to keep the border inside the label.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    const OverlayLine& line = labels.FollowLine();
    // The overlay line is not culled; it is drawn last, over every label.
    if (line.visible) {
        painter.setPen(MakePen(line.color, line.width, DrawStyle::Solid));
        painter.drawLine(dev.Px(line.x1, line.y1), dev.Px(line.x2, line.y2));
    }
    painter.restore();
}

QImage RenderPictureImage(const ScorePicture& picture, const LabelLayer* labels, const PictureImageOptions& options) {
    double width = options.widthTwips;
    double height = options.heightTwips;
    if (width <= 0.0 || height <= 0.0) {
        QRectF extent = picture.Extent();
        if (labels != nullptr) {
            for (const auto& entry : labels->PaintOrder()) {
                // An empty extent is replaced by the first label's rectangle; each later label is
                // united with it.
                extent = extent.isNull() ? entry.second->Rect() : extent.united(entry.second->Rect());
            }
        }
        // A margin of a quarter inch around what is drawn, as far as it reaches right and down.
        constexpr double kMargin = 360.0;
        if (width <= 0.0) {
            // Only the right and bottom edges are used, measured from the origin, and a negative
            // edge counts as 0. For example, items reaching x = 10000 twips give a width of 10360.
            width = std::max(extent.right(), 0.0) + kMargin;
        }
        if (height <= 0.0) {
            height = std::max(extent.bottom(), 0.0) + kMargin;
        }
    }
    // The size is rounded up so that a part pixel is kept, and each side has at least one pixel.
    const int pxWidth = std::max(1, static_cast<int>(std::ceil(TwipsToPixels(width, options.dpi))));
    const int pxHeight = std::max(1, static_cast<int>(std::ceil(TwipsToPixels(height, options.dpi))));
    QImage image(pxWidth, pxHeight, QImage::Format_ARGB32_Premultiplied);
    // Dots per inch become dots per metre: 96 / 0.0254 ≈ 3779.5, which rounds to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(options.dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // The whole image is filled first, because rounding up can leave pixels outside the twips
    // rectangle that PaintPicture fills.
    image.fill(picture.BackColor());
    QPainter painter(&image);
    const QRectF all(0.0, 0.0, width, height);
    PaintPicture(painter, picture, options.dpi, all);
    if (labels != nullptr) {
        PaintLabels(painter, *labels, options.dpi, all);
    }
    // The painter is ended before the image is returned, so all drawing on the image has finished.
    painter.end();
    return image;
}

bool ExportPng(const ScorePicture& picture, const LabelLayer* labels, const QString& path,
               const PictureImageOptions& options) {
    // Encoded in memory and written whole: only a regular file is replaced.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Each step runs only if the one before it succeeded, so WriteFileWhole is called only with a
    // complete PNG, and any failure returns false.
    return buffer.open(QIODevice::WriteOnly) && RenderPictureImage(picture, labels, options).save(&buffer, "PNG") &&
           WriteFileWhole(path, bytes);
}

}  // namespace nuvelo
