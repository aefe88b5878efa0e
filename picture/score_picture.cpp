/*
 * Records drawing calls as a display list of texts, lines and arcs, each stamped with the pen,
 * colour and font current at the time, and answers extent and filter queries over that list.
 * Print, Line and Arc all go through Append, which drops items while recording is off and
 * otherwise stores them and calls NoteChange. NoteChange either fires the listener or, while
 * notices are held, only remembers that something changed. The drawing calls share one current
 * position: a recorded print moves it to the next text line, a line leaves it at its end point and
 * an arc at its centre.
 */
#include "picture/score_picture.h"

#include <algorithm>
#include <cmath>

namespace nuvelo {

// A background change adds no item, so it reports the change itself; the pen, font and fore-colour
// setters report nothing.
void ScorePicture::SetBackColor(const QColor& color) {
    backColor_ = color;
    NoteChange();
}

void ScorePicture::NoteChange() {
    if (holdNotices_) {
        changedWhileHeld_ = true;
    } else if (listener_) {
        listener_();
    }
}

// Release clears the flag before calling NoteChange, which, with holding now off, calls the
// listener once however many changes were held. Holding again while already held keeps any pending
// flag.
void ScorePicture::HoldChangeNotices(bool hold) {
    holdNotices_ = hold;
    if (!hold && changedWhileHeld_) {
        changedWhileHeld_ = false;
        NoteChange();
    }
}

void ScorePicture::Print(const QByteArray& glyphCodes) {
    if (recording_) {
        PrintText(MusicFontText(glyphCodes), glyphCodes, true);
    }
}

void ScorePicture::Print(const QString& text) {
    if (recording_) {
        PrintText(text, {}, false);
    }
}

// The position moves by the line height of the font in use: at x 500, y 1000 with a 240-twip line,
// the text sits at (500, 1000) and the next print starts at (0, 1240).
void ScorePicture::PrintText(const QString& text, const QByteArray& bytes, bool asBytes) {
    PictureText item;
    item.x = currentX_;
    item.y = currentY_;
    item.text = text;
    item.bytes = bytes;
    item.printedAsBytes = asBytes;
    item.font = font_;
    item.color = foreColor_;
    currentX_ = 0.0;
    currentY_ += metrics_->LineHeight(font_);
    Append(std::move(item));
}

void ScorePicture::Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, foreColor_); }

// Only Append checks the recording flag, so the pen moves even while recording is off, and a
// measuring pass follows the same positions as a drawing pass.
void ScorePicture::Line(double x1, double y1, double x2, double y2, const QColor& color) {
    Append(PictureLine{x1, y1, x2, y2, drawWidth_, drawStyle_, color});
    // The pen ends where the line ends, as on the old picture box.
    currentX_ = x2;
    currentY_ = y2;
}

void ScorePicture::Arc(double cx, double cy, double radius, double startAngle, double endAngle) {
    Arc(cx, cy, radius, startAngle, endAngle, foreColor_);
}

// The pen is left at the centre, not at either end of the curve.
void ScorePicture::Arc(double cx, double cy, double radius, double startAngle, double endAngle, const QColor& color) {
    Append(PictureArc{cx, cy, radius, startAngle, endAngle, drawWidth_, drawStyle_, color});
    currentX_ = cx;
    currentY_ = cy;
}

// Counts the clear and notifies even while recording is off or the list was already empty.
void ScorePicture::Clear() {
    items_.clear();
    ++clears_;
    currentX_ = 0.0;
    currentY_ = 0.0;
    NoteChange();
}

void ScorePicture::Append(PictureItem item) {
    if (!recording_) {
        return;
    }
    items_.push_back(std::move(item));
    NoteChange();
}

namespace {

struct ExtentVisitor {
    const TextMetrics& metrics;

    // The text's top-left corner is (x, y); its width and height come from the metrics for its own
    // font.
    QRectF operator()(const PictureText& t) const {
        const QSizeF size = metrics.TextExtent(t.text, t.font);
        return {t.x, t.y, size.width(), size.height()};
    }
    QRectF operator()(const PictureLine& l) const {
        return QRectF(QPointF(std::min(l.x1, l.x2), std::min(l.y1, l.y2)),
                      QPointF(std::max(l.x1, l.x2), std::max(l.y1, l.y2)));
    }
    // Covers the whole circle rather than only the swept angles; a negative radius counts by its
    // magnitude.
    QRectF operator()(const PictureArc& a) const {
        const double r = std::abs(a.radius);
        return {a.cx - r, a.cy - r, 2.0 * r, 2.0 * r};
    }
};

// Copies every item of type T, keeping display order.
template <typename T>
std::vector<T> ItemsOf(const std::vector<PictureItem>& items) {
    std::vector<T> out;
    for (const auto& item : items) {
        if (const T* p = std::get_if<T>(&item)) {
            out.push_back(*p);
        }
    }
    return out;
}

}  // namespace

// An empty picture gives a default-constructed QRectF.
QRectF ScorePicture::Extent() const {
    QRectF extent;
    bool first = true;
    const ExtentVisitor visitor{*metrics_};
    for (const auto& item : items_) {
        const QRectF r = std::visit(visitor, item);
        // A vertical or horizontal line has an empty rectangle; united() would drop it.
        if (first) {
            extent = r;
            first = false;
        } else {
            // For example, a text at (0, 0) measuring 300 by 200 and then a line (100, 500)–(100,
            // 900) give left 0, top 0, right 300, bottom 900.
            extent.setLeft(std::min(extent.left(), r.left()));
            extent.setTop(std::min(extent.top(), r.top()));
            extent.setRight(std::max(extent.right(), r.right()));
            extent.setBottom(std::max(extent.bottom(), r.bottom()));
        }
    }
    return extent;
}

std::vector<PictureLine> ScorePicture::Lines() const { return ItemsOf<PictureLine>(items_); }

std::vector<PictureArc> ScorePicture::Arcs() const { return ItemsOf<PictureArc>(items_); }

std::vector<PictureText> ScorePicture::Texts() const { return ItemsOf<PictureText>(items_); }

// Only texts printed as glyph codes can match, and their stored bytes must be equal.
std::vector<PictureText> ScorePicture::TextsWithBytes(const QByteArray& bytes) const {
    std::vector<PictureText> out;
    for (const auto& t : Texts()) {
        if (t.printedAsBytes && t.bytes == bytes) {
            out.push_back(t);
        }
    }
    return out;
}

// Compares the painted text, so byte-printed items whose converted text is equal match too.
std::vector<PictureText> ScorePicture::TextsWithText(const QString& text) const {
    std::vector<PictureText> out;
    for (const auto& t : Texts()) {
        if (t.text == text) {
            out.push_back(t);
        }
    }
    return out;
}

}  // namespace nuvelo
