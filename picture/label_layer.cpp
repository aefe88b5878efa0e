/*
 * Holds score labels that report every change to the layer that owns them, and the layer that
 * keeps element labels 0..kLastElementLabel plus measure labels made on demand. Every setter
 * stores its value and calls Changed. The layer either calls its listener or, while notices are
 * held, notes the change and reports it once on release. Text and font setters re-measure through
 * the layer's metrics; fitted_ records whether the size comes from the current caption and font.
 * Out-of-range indices return a scratch or empty label, and hit testing walks the labels in the
 * reverse of paint order.
 */
#include "picture/label_layer.h"

namespace nuvelo {

// A label that no layer has adopted has no owner and reports to nobody.
void ScoreLabel::Changed() {
    if (owner_ != nullptr) {
        owner_->Changed();
    }
}

void ScoreLabel::Fit() {
    // fitted_ is cleared first, so a label that was not measured refits at the next caption or
    // font setter even when the value is equal.
    fitted_ = false;
    if (!autoSize_ || owner_ == nullptr) {
        return;
    }
    const QSizeF size = owner_->Metrics().TextExtent(caption_, font_);
    width_ = size.width();
    height_ = size.height();
    fitted_ = true;
}

void ScoreLabel::SetCaption(const QString& caption) {
    // The equal-value skip applies only while fitted_ is set; Changed runs in either case.
    if (!fitted_ || caption != caption_) {
        caption_ = caption;
        Fit();
    }
    Changed();
}

void ScoreLabel::SetCaptionCodes(const QByteArray& codes) {
    // Compared code by code: a render sets most labels to the caption they hold.
    bool same = fitted_ && caption_.size() == codes.size();
    for (qsizetype i = 0; same && i < codes.size(); ++i) {
        // Character i matches when its code equals byte i read as 0..255; any mismatch converts
        // through MusicFontText and SetCaption.
        same = caption_[i].unicode() == static_cast<unsigned char>(codes[i]);
    }
    if (same) {
        Changed();
        return;
    }
    SetCaption(MusicFontText(codes));
}

void ScoreLabel::SetFontName(const QString& name) {
    if (!fitted_ || name != font_.name) {
        font_.name = name;
        Fit();
    }
    Changed();
}

void ScoreLabel::SetFontSize(double points) {
    if (!fitted_ || points != font_.size) {
        font_.size = points;
        Fit();
    }
    Changed();
}

void ScoreLabel::SetFontBold(bool bold) {
    if (!fitted_ || bold != font_.bold) {
        font_.bold = bold;
        Fit();
    }
    Changed();
}

void ScoreLabel::SetLeft(double twips) {
    left_ = twips;
    Changed();
}

void ScoreLabel::SetTop(double twips) {
    top_ = twips;
    Changed();
}

void ScoreLabel::Move(double left, double top) {
    left_ = left;
    top_ = top;
    Changed();
}

void ScoreLabel::SetWidth(double twips) {
    width_ = twips;
    // An explicit width or height clears fitted_, so the next caption or font setter measures
    // again.
    fitted_ = false;
    Changed();
}

void ScoreLabel::SetHeight(double twips) {
    height_ = twips;
    fitted_ = false;
    Changed();
}

void ScoreLabel::SetVisible(bool visible) {
    visible_ = visible;
    Changed();
}

void ScoreLabel::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

void ScoreLabel::SetBorderStyle(int style) {
    // Any nonzero style is stored as 1.
    borderStyle_ = style == 0 ? 0 : 1;
    Changed();
}

void ScoreLabel::SetForeColor(const QColor& color) {
    foreColor_ = color;
    Changed();
}

void ScoreLabel::SetBackColor(const QColor& color) {
    backColor_ = color;
    Changed();
}

void ScoreLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Changed();
}

void ScoreLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    // Fit runs even when autosizing is turned off; then it only clears fitted_.
    Fit();
    Changed();
}

// The vector covers indices 0..kLastElementLabel, and each label is adopted so it reports to this
// layer.
LabelLayer::LabelLayer(const TextMetrics& metrics) : metrics_(&metrics), elements_(kLastElementLabel + 1) {
    for (auto& label : elements_) {
        Adopt(label);
    }
    // MeasLabel(1) is part of the window's design; the others are made on demand.
    measures_.resize(2);
    CreateMeasLabel(1);
}

void LabelLayer::Adopt(ScoreLabel& label) {
    label.owner_ = this;
    label.Fit();
}

void LabelLayer::Changed() {
    // While held, any number of changes collapse into one flag.
    if (holdNotices_) {
        changedWhileHeld_ = true;
    } else if (listener_) {
        listener_();
    }
}

void LabelLayer::HoldChangeNotices(bool hold) {
    holdNotices_ = hold;
    // Release sends exactly one notice, and only if something changed while held.
    if (!hold && changedWhileHeld_) {
        changedWhileHeld_ = false;
        Changed();
    }
}

ScoreLabel& LabelLayer::Scratch() {
    // The scratch label is reset at every call, so writes to an out-of-range label are lost and
    // never painted or hit.
    scratch_ = ScoreLabel();
    return scratch_;
}

namespace {
const ScoreLabel& EmptyLabel() {
    static const ScoreLabel empty;
    return empty;
}
}  // namespace

ScoreLabel& LabelLayer::L(int index) {
    if (index < 0 || index > kLastElementLabel) {
        return Scratch();
    }
    return elements_[static_cast<std::size_t>(index)];
}

const ScoreLabel& LabelLayer::L(int index) const {
    if (index < 0 || index > kLastElementLabel) {
        return EmptyLabel();
    }
    return elements_[static_cast<std::size_t>(index)];
}

bool LabelLayer::MeasLabelExists(int n) const {
    // A measure label exists only for 1 ≤ n < size with its slot created.
    return n >= 1 && n < static_cast<int>(measures_.size()) && measures_[static_cast<std::size_t>(n)] != nullptr;
}

ScoreLabel& LabelLayer::MeasLabel(int n) {
    if (!MeasLabelExists(n)) {
        return Scratch();
    }
    return *measures_[static_cast<std::size_t>(n)];
}

const ScoreLabel& LabelLayer::MeasLabel(int n) const {
    if (!MeasLabelExists(n)) {
        return EmptyLabel();
    }
    return *measures_[static_cast<std::size_t>(n)];
}

ScoreLabel& LabelLayer::CreateMeasLabel(int n) {
    // An n outside 1..kLastMeasureLabel gets the scratch label.
    if (n < 1 || n > kLastMeasureLabel) {
        return Scratch();
    }
    if (n >= static_cast<int>(measures_.size())) {
        // Growing to n + 1 leaves the slots in between null until they are created.
        measures_.resize(static_cast<std::size_t>(n) + 1);
    }
    auto& slot = measures_[static_cast<std::size_t>(n)];
    // Creating an existing label returns it unchanged.
    if (slot == nullptr) {
        slot = std::make_unique<ScoreLabel>();
        Adopt(*slot);
    }
    return *slot;
}

namespace {
bool Hits(const ScoreLabel& label, QPointF p) {
    // Invisible, disabled or zero-sized labels are never hit.
    if (!label.Visible() || !label.Enabled() || label.Width() <= 0.0 || label.Height() <= 0.0) {
        return false;
    }
    // The rectangle is half-open: the right and bottom edges lie outside.
    return p.x() >= label.Left() && p.x() < label.Left() + label.Width() && p.y() >= label.Top() &&
           p.y() < label.Top() + label.Height();
}
}  // namespace

std::optional<LabelHit> LabelLayer::HitTest(QPointF point) const {
    // L(0) is tested first, then element labels from the highest index down, then measure labels.
    // This is the reverse of PaintOrder, so the label painted on top is the one hit.
    if (Hits(elements_[0], point)) {
        return LabelHit{LabelKind::Element, 0};
    }
    for (int i = kLastElementLabel; i >= 1; --i) {
        if (Hits(elements_[static_cast<std::size_t>(i)], point)) {
            return LabelHit{LabelKind::Element, i};
        }
    }
    for (int n = static_cast<int>(measures_.size()) - 1; n >= 1; --n) {
        const auto& label = measures_[static_cast<std::size_t>(n)];
        if (label != nullptr && Hits(*label, point)) {
            return LabelHit{LabelKind::Measure, n};
        }
    }
    return std::nullopt;
}

std::vector<std::pair<LabelHit, const ScoreLabel*>> LabelLayer::PaintOrder() const {
    std::vector<std::pair<LabelHit, const ScoreLabel*>> order;
    // Measure labels are painted first, under the element labels, and L(0) is painted last.
    for (std::size_t n = 1; n < measures_.size(); ++n) {
        const auto& label = measures_[n];
        if (label != nullptr && label->Visible()) {
            order.push_back({LabelHit{LabelKind::Measure, static_cast<int>(n)}, label.get()});
        }
    }
    for (int i = 1; i <= kLastElementLabel; ++i) {
        const auto& label = elements_[static_cast<std::size_t>(i)];
        if (label.Visible()) {
            order.push_back({LabelHit{LabelKind::Element, i}, &label});
        }
    }
    if (elements_[0].Visible()) {
        order.push_back({LabelHit{LabelKind::Element, 0}, &elements_[0]});
    }
    return order;
}

}  // namespace nuvelo
