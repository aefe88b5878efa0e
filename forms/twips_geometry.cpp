/*
 * Controls are placed in twips, and the twips are stored as widget properties exactly as they were
 * set, so later reads return the same doubles rather than values rounded through pixels. Every
 * setter reads the current rectangle, changes one field and applies the whole rectangle again.
 * Each apply converts the rectangle to whole pixels at the widget's logical DPI. A window, or a
 * widget that has never been set this way, is read back from its actual pixel geometry.
 */
#include "forms/twips_geometry.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/twips.h"

namespace nuvelo {

namespace {

// Property names under which each widget keeps its exact twips rectangle.
constexpr const char* kLeft = "twipsLeft";
constexpr const char* kTop = "twipsTop";
constexpr const char* kWidth = "twipsWidth";
constexpr const char* kHeight = "twipsHeight";

int Px(double twips, double dpi) { return static_cast<int>(std::lround(TwipsToPixels(twips, dpi))); }

void Apply(QWidget* widget, const TwipsRect& r) {
    widget->setProperty(kLeft, r.left);
    widget->setProperty(kTop, r.top);
    widget->setProperty(kWidth, r.width);
    widget->setProperty(kHeight, r.height);
    const double dpi = WidgetDpi(widget);
    // Edges are rounded, not sizes, so neighbouring controls meet without gaps.
    const int x = Px(r.left, dpi);
    const int y = Px(r.top, dpi);
    // A right edge rounded below the left edge gives zero, never a negative size.
    const int w = std::max(0, Px(r.left + r.width, dpi) - x);
    const int h = std::max(0, Px(r.top + r.height, dpi) - y);
    // A window only takes the size; its place stays with the window manager.
    if (widget->isWindow()) {
        widget->resize(w, h);
    } else {
        widget->setGeometry(x, y, w, h);
    }
}

}  // namespace

// The label's new pixel size is stored as twips, while the stored left and top are kept.
void FitToCaption(QLabel* label) {
    label->adjustSize();
    const double dpi = WidgetDpi(label);
    const TwipsRect r = TwipsGeometry(label);
    SetTwipsGeometry(label, r.left, r.top, PixelsToTwips(label->width(), dpi), PixelsToTwips(label->height(), dpi));
}

// A DPI of zero or less falls back to 96.
double WidgetDpi(const QWidget* widget) {
    const int dpi = widget->logicalDpiY();
    return dpi > 0 ? dpi : 96.0;
}

TwipsRect TwipsGeometry(const QWidget* widget) {
    const double dpi = WidgetDpi(widget);
    const QVariant left = widget->property(kLeft);
    // Without stored properties the pixel geometry is the only source, so it is converted back to
    // twips.
    if (widget->isWindow() || !left.isValid()) {
        const QRect g = widget->geometry();
        return {PixelsToTwips(g.x(), dpi), PixelsToTwips(g.y(), dpi), PixelsToTwips(g.width(), dpi),
                PixelsToTwips(g.height(), dpi)};
    }
    return {left.toDouble(), widget->property(kTop).toDouble(), widget->property(kWidth).toDouble(),
            widget->property(kHeight).toDouble()};
}

void SetTwipsGeometry(QWidget* widget, double left, double top, double width, double height) {
    Apply(widget, {left, top, width, height});
}

// Each single-field setter first reads the full rectangle, so the other three fields keep their
// stored or converted values.
void SetTwipsLeft(QWidget* widget, double left) {
    TwipsRect r = TwipsGeometry(widget);
    r.left = left;
    Apply(widget, r);
}

void SetTwipsTop(QWidget* widget, double top) {
    TwipsRect r = TwipsGeometry(widget);
    r.top = top;
    Apply(widget, r);
}

void SetTwipsWidth(QWidget* widget, double width) {
    TwipsRect r = TwipsGeometry(widget);
    r.width = width;
    Apply(widget, r);
}

void SetTwipsHeight(QWidget* widget, double height) {
    TwipsRect r = TwipsGeometry(widget);
    r.height = height;
    Apply(widget, r);
}

}  // namespace nuvelo
