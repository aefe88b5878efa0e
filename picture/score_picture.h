#pragma once
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

#include "picture/picture_text.h"

namespace nuvelo {

// Line styles of the picture's pen. As on the old picture box, a pen wider
// than one pixel always paints solid.
enum class DrawStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

// Text whose character cell has its top-left corner at (x, y).
struct PictureText {
    double x = 0.0;
    double y = 0.0;
    QString text;       // what is painted
    QByteArray bytes;   // the glyph codes when printed as bytes, else empty
    bool printedAsBytes = false;
    PictureFont font;
    QColor color;
};

struct PictureLine {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    int width = 1;  // pixels
    DrawStyle style = DrawStyle::Solid;
    QColor color;
};

// A circular arc drawn counter-clockwise from startAngle to endAngle (radians).
// Angle a is the point (cx + r cos a, cy − r sin a): 0 points right and π/2 up
// on the screen, whose y grows downward.
struct PictureArc {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    int width = 1;
    DrawStyle style = DrawStyle::Solid;
    QColor color;
};

using PictureItem = std::variant<PictureText, PictureLine, PictureArc>;

// The score picture Form1.Pic: a persistent drawing surface kept as a display
// list in twips (origin top-left, y down). Drawing code appends to it; the
// picture widget and the PNG export are its two painters. Each item keeps the
// pen, colour and font it was drawn with.
class ScorePicture {
public:
    // metrics: not owned; used to move the current position below printed text.
    explicit ScorePicture(const TextMetrics& metrics) : metrics_(&metrics) {}

    // The current position, in twips, where the next Print puts its text.
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    // Font state; reading FontSize back gives exactly what was set.
    const PictureFont& Font() const { return font_; }
    const QString& FontName() const { return font_.name; }
    double FontSize() const { return font_.size; }
    bool FontBold() const { return font_.bold; }
    void SetFontName(const QString& name) { font_.name = name; }
    void SetFontSize(double points) { font_.size = points; }
    void SetFontBold(bool bold) { font_.bold = bold; }

    // Pen state: width in pixels (at least 1), style, and the drawing colour.
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
    DrawStyle GetDrawStyle() const { return drawStyle_; }
    void SetDrawStyle(DrawStyle style) { drawStyle_ = style; }
    const QColor& ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color) { foreColor_ = color; }
    const QColor& BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);

    // Prints at the current position in the current font and colour, then
    // moves the position to the start of the next text line (x 0, y one line
    // lower). Bytes are music-font glyph codes; text-font bytes of the score
    // are decoded by the caller and printed as a QString.
    void Print(const QByteArray& glyphCodes);
    void Print(const QString& text);
    // A line from (x1, y1) to (x2, y2) in the pen's width and style, in the
    // drawing colour or in the given one.
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, const QColor& color);
    void Arc(double cx, double cy, double radius, double startAngle, double endAngle);
    void Arc(double cx, double cy, double radius, double startAngle, double endAngle, const QColor& color);
    // Empties the picture and puts the current position back at (0, 0).
    void Clear();

    // Off: drawing keeps the pen, colour and font but adds nothing to the
    // picture, and printing leaves the current position as it was. The
    // measuring pass of plain view lays out this way; the pass that draws
    // begins with a clear.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    // While held, the change listener hears nothing; on release it hears once
    // of whatever changed meanwhile. A render holds it: the picture is hidden
    // while it draws, and one repaint afterwards shows the result.
    void HoldChangeNotices(bool hold);

    const std::vector<PictureItem>& Items() const { return items_; }
    int ClearCount() const { return clears_; }
    // The rectangle, in twips, that the items cover (texts by the metrics).
    QRectF Extent() const;

    // Queries for tests and tools.
    std::vector<PictureLine> Lines() const;
    std::vector<PictureArc> Arcs() const;
    std::vector<PictureText> Texts() const;
    std::vector<PictureText> TextsWithBytes(const QByteArray& bytes) const;
    std::vector<PictureText> TextsWithText(const QString& text) const;

    // Called after every change, so a widget showing the picture can repaint.
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    void Append(PictureItem item);
    void NoteChange();
    void PrintText(const QString& text, const QByteArray& bytes, bool asBytes);

    const TextMetrics* metrics_;  // not owned
    std::vector<PictureItem> items_;
    int clears_ = 0;
    double currentX_ = 0.0;
    double currentY_ = 0.0;
    PictureFont font_;
    int drawWidth_ = 1;
    DrawStyle drawStyle_ = DrawStyle::Solid;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
    std::function<void()> listener_;
    bool recording_ = true;
    bool holdNotices_ = false;
    bool changedWhileHeld_ = false;
};

}  // namespace nuvelo
