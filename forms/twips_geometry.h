#pragma once

class QLabel;
class QWidget;

namespace nuvelo {

// Controls are placed and sized in twips. The values are kept exactly as set,
// because handlers do arithmetic on them, and shown in whole pixels by the
// widget's logical DPI. A window's own size is whatever the window manager
// gave it, read back in twips.
struct TwipsRect {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

TwipsRect TwipsGeometry(const QWidget* widget);
void SetTwipsGeometry(QWidget* widget, double left, double top, double width, double height);
void SetTwipsLeft(QWidget* widget, double left);
void SetTwipsTop(QWidget* widget, double top);
void SetTwipsWidth(QWidget* widget, double width);
void SetTwipsHeight(QWidget* widget, double height);
inline double TwipsLeft(const QWidget* w) { return TwipsGeometry(w).left; }
inline double TwipsTop(const QWidget* w) { return TwipsGeometry(w).top; }
inline double TwipsWidth(const QWidget* w) { return TwipsGeometry(w).width; }
inline double TwipsHeight(const QWidget* w) { return TwipsGeometry(w).height; }

// The label sized to its caption, its top-left kept.
void FitToCaption(QLabel* label);

// The logical DPI the widget is shown at.
double WidgetDpi(const QWidget* widget);

}  // namespace nuvelo
