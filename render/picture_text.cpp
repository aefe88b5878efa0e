/*
 * Converts between music-font byte codes and strings, and measures text in twips. The fixed
 * metrics estimate a size from the font size alone. The font metrics measure on a 1×1 image set to
 * a chosen DPI, cache one metrics object per font, cache each measured text inside that font's
 * entry, and remember the last font used.
 */
#include "render/picture_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include "platform/twips.h"

namespace nuvelo {

QString MusicFontText(const QByteArray& codes) {
    QString text;
    text.reserve(codes.size());
    for (char c : codes) {
        // Each byte becomes the character of the same value 0–255, read as unsigned so bytes above
        // 127 are not negative.
        text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(c))));
    }
    return text;
}

QByteArray MusicFontCodes(const QString& text) {
    QByteArray codes;
    codes.reserve(text.size());
    for (QChar c : text) {
        // A character above 0xFF has no one-byte code and becomes '?'.
        codes.append(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    }
    return codes;
}

QSizeF FixedTextMetrics::TextExtent(const QString& text, const PictureFont& font) const {
    const double em = font.size * kTwipsPerPoint;
    // Width is 0.55 em per character and height 1.2 em, so four characters give 2.2 em by 1.2 em.
    return {0.55 * em * static_cast<double>(text.size()), 1.2 * em};
}

FontTextMetrics::FontTextMetrics(double logicalDpi)
    : dpi_(logicalDpi), device_(std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied)) {
    // Measured on an image of the chosen DPI so the result does not depend on
    // which screen the program happens to start on.
    const int dotsPerMeter = static_cast<int>(dpi_ / 0.0254 + 0.5);
    // At 96 DPI, 96 / 0.0254 ≈ 3779.5, which the +0.5 rounds to 3780 dots per metre.
    device_->setDotsPerMeterX(dotsPerMeter);
    device_->setDotsPerMeterY(dotsPerMeter);
}

FontTextMetrics::~FontTextMetrics() = default;

FontTextMetrics::FontEntry& FontTextMetrics::EntryFor(const PictureFont& font) const {
    // A repeat of the last font skips building the key and the lookup.
    if (lastEntry_ != nullptr && font == lastFont_) {
        return *lastEntry_;
    }
    const FontKey key{font.name, font.size, font.bold, font.italic};
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        QFont qfont(font.name);
        // QFont needs a positive size, so zero or negative becomes 1 point.
        qfont.setPointSizeF(font.size > 0.0 ? font.size : 1.0);
        qfont.setBold(font.bold);
        qfont.setItalic(font.italic);
        FontEntry entry;
        entry.metrics = std::make_unique<QFontMetricsF>(qfont, device_.get());
        it = cache_.emplace(key, std::move(entry)).first;
    }
    lastFont_ = font;
    lastEntry_ = &it->second;
    return it->second;
}

QSizeF FontTextMetrics::TextExtent(const QString& text, const PictureFont& font) const {
    FontEntry& entry = EntryFor(font);
    const auto known = entry.extents.constFind(text);
    if (known != entry.extents.constEnd()) {
        return *known;
    }
    // The advance and height in pixels at dpi_ become twips, stored per text for later calls.
    const QSizeF extent{PixelsToTwips(entry.metrics->horizontalAdvance(text), dpi_),
                        PixelsToTwips(entry.metrics->height(), dpi_)};
    entry.extents.insert(text, extent);
    return extent;
}

}  // namespace nuvelo
