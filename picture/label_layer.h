#pragma once
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "picture/picture_text.h"

namespace nuvelo {

class LabelLayer;

// One lightweight label over the score picture: no window of its own, painted
// and hit-tested by the picture. Places and sizes are twips in the picture's
// coordinates. With AutoSize on (the default) the label takes the size of its
// caption whenever the caption or the font changes.
class ScoreLabel {
public:
    ScoreLabel() = default;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // A caption of music-font glyph codes (see MusicFontText).
    void SetCaptionCodes(const QByteArray& codes);
    QByteArray CaptionCodes() const { return MusicFontCodes(caption_); }

    const PictureFont& Font() const { return font_; }
    const QString& FontName() const { return font_.name; }
    double FontSize() const { return font_.size; }
    void SetFontName(const QString& name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    QRectF Rect() const { return {left_, top_, width_, height_}; }
    void SetLeft(double twips);
    void SetTop(double twips);
    void Move(double left, double top);
    void SetWidth(double twips);
    void SetHeight(double twips);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // A disabled label takes no mouse events; they go to what lies below.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // 0 none, 1 fixed single.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    const QColor& ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color);
    const QColor& BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);
    // True: the picture shows through (the labels' usual state).
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

private:
    friend class LabelLayer;
    void Fit();
    void Changed();

    LabelLayer* owner_ = nullptr;  // not owned; null for the scratch label
    QString caption_;
    PictureFont font_;
    double left_ = 0.0;
    double top_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    bool visible_ = false;
    bool enabled_ = true;
    int borderStyle_ = 0;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
    bool transparent_ = true;
    bool autoSize_ = true;
    // True while the size is the one fitted to the present caption and font:
    // setting either to what it already is then measures nothing again.
    bool fitted_ = false;
};

enum class LabelKind { Element, Measure };

struct LabelHit {
    LabelKind kind;
    int index;
    bool operator==(const LabelHit&) const = default;
};

// A line over the picture that moves without a redraw (the player's cursor bar).
struct OverlayLine {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    int width = 1;
    QColor color = Qt::black;
    bool visible = false;
};

// The label arrays of the score picture: the element labels L(0..2048), one per
// score line (L(0) is the pen marker), which all exist from the start, and the
// measure-number labels MeasLabel(1..2046), created on demand: one for each
// measure the element lines 4..2048 can close, and the one after the last bar.
//
// An index outside a table, or a measure label not created yet, yields a
// scratch label: what is written to it is dropped and it reads as a fresh,
// hidden label. So no caller checks bounds, and nothing is drawn or hit for it.
//
// Stacking, top first: L(0); L(2048) down to L(1) (a higher index lies on top);
// the measure labels, higher index on top; then the picture. The overlay line
// lies over all labels.
class LabelLayer {
public:
    static constexpr int kLastElementLabel = 2048;
    static constexpr int kLastMeasureLabel = 2046;

    // metrics: not owned; sizes the labels to their captions.
    explicit LabelLayer(const TextMetrics& metrics);
    LabelLayer(const LabelLayer&) = delete;
    LabelLayer& operator=(const LabelLayer&) = delete;

    ScoreLabel& L(int index);
    const ScoreLabel& L(int index) const;

    // The measure label n when it exists, else the scratch label.
    ScoreLabel& MeasLabel(int n);
    const ScoreLabel& MeasLabel(int n) const;
    bool MeasLabelExists(int n) const;
    // Creates MeasLabel(n) (hidden, empty) when it does not exist yet and
    // returns it; outside 1..2046 returns the scratch label.
    ScoreLabel& CreateMeasLabel(int n);
    // The highest measure label created so far (at least 1).
    int MeasLabelCount() const { return static_cast<int>(measures_.size()) - 1; }

    OverlayLine& FollowLine() { return followLine_; }
    const OverlayLine& FollowLine() const { return followLine_; }
    // Call after changing FollowLine so the picture repaints it.
    void FollowLineChanged() { Changed(); }

    // The topmost visible, enabled label whose rectangle holds the point (twips).
    std::optional<LabelHit> HitTest(QPointF point) const;
    // Visible labels bottom first, as they are painted.
    std::vector<std::pair<LabelHit, const ScoreLabel*>> PaintOrder() const;

    const TextMetrics& Metrics() const { return *metrics_; }
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }
    // While held, the change listener hears nothing; on release it hears once
    // of whatever changed meanwhile (a render holds it while the picture is hidden).
    void HoldChangeNotices(bool hold);

private:
    friend class ScoreLabel;
    void Changed();
    ScoreLabel& Scratch();
    void Adopt(ScoreLabel& label);

    const TextMetrics* metrics_;  // not owned
    std::vector<ScoreLabel> elements_;
    // Index n holds MeasLabel(n); index 0 and not-yet-created ones are empty.
    std::vector<std::unique_ptr<ScoreLabel>> measures_;
    OverlayLine followLine_;
    ScoreLabel scratch_;
    std::function<void()> listener_;
    bool holdNotices_ = false;
    bool changedWhileHeld_ = false;
};

}  // namespace nuvelo
