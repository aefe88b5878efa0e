/*
 * Converts between music-font glyph bytes and text, one byte to one character, and measures text
 * in twips for sizing labels. FixedTextMetrics measures with fixed proportions. FontTextMetrics
 * measures with real font metrics on a 1×1 image at a chosen DPI, keeping for each font the
 * metrics together with remembered caption extents and a line height.
 */
#include "picture/picture_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <array>

#include "platform/twips.h"

namespace nuvelo {

QString MusicFontText(const QByteArray& codes) {
    // Most glyph texts are one code: those are made once and shared.
    static const std::array<QString, 256> single = [] {
        std::array<QString, 256> all;
        for (int c = 0; c < 256; ++c) {
            all[static_cast<std::size_t>(c)] = QString(QChar(static_cast<char16_t>(c)));
        }
        return all;
    }();
    if (codes.size() == 1) {
        // The byte is cast to unsigned char, so codes from 0x80 up index 128 to 255 rather than a
        // negative slot.
        return single[static_cast<unsigned char>(codes[0])];
    }
    QString text(codes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    // Going through unsigned char keeps a byte such as 0xE9 as U+00E9, instead of sign-extending
    // it.
    for (char c : codes) {
        *out++ = QChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return text;
}

QByteArray MusicFontCodes(const QString& text) {
    QByteArray codes;
    codes.reserve(text.size());
    for (QChar c : text) {
        // Characters up to U+00FF map back to the same byte, so MusicFontCodes(MusicFontText(b))
        // returns b.
        codes.append(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    }
    return codes;
}

QSizeF FixedTextMetrics::TextExtent(const QString& text, const PictureFont& font) const {
    const double em = font.size * kTwipsPerPoint;
    // For a 12-point font, em = 240 twips, so the text "ab" measures 264 by 288 twips.
    return {0.55 * em * static_cast<double>(text.size()), 1.2 * em};
}

double FixedTextMetrics::LineHeight(const PictureFont& font) const { return 1.2 * (font.size * kTwipsPerPoint); }

FontTextMetrics::FontTextMetrics(double logicalDpi)
    : dpi_(logicalDpi), device_(std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied)) {
    // Measured on an image of the chosen DPI so the result does not depend on
    // which screen the program happens to start on.
    const int dotsPerMeter = static_cast<int>(dpi_ / 0.0254 + 0.5);
    device_->setDotsPerMeterX(dotsPerMeter);
    device_->setDotsPerMeterY(dotsPerMeter);
}

FontTextMetrics::~FontTextMetrics() = default;

FontTextMetrics::FontEntry& FontTextMetrics::EntryFor(const PictureFont& font) const {
    // The pointer is to a map node, and it stays valid when later fonts are inserted.
    if (lastEntry_ != nullptr && font == lastFont_) {
        return *lastEntry_;
    }
    const FontKey key{font.name, font.size, font.bold, font.italic};
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        QFont qfont(font.name);
        // A size of 0 or below is measured at 1 point. Plain points are enough here, because the
        // image carries the DPI.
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
    // The extent is measured in pixels at dpi_, turned into twips, and stored under the caption
    // text for later calls.
    const QSizeF extent{PixelsToTwips(entry.metrics->horizontalAdvance(text), dpi_),
                        PixelsToTwips(entry.metrics->height(), dpi_)};
    entry.extents.insert(text, extent);
    return extent;
}

double FontTextMetrics::LineHeight(const PictureFont& font) const {
    FontEntry& entry = EntryFor(font);
    // A negative value marks a line height that has not been measured yet.
    if (entry.lineHeight < 0) {
        entry.lineHeight = PixelsToTwips(entry.metrics->height(), dpi_);
    }
    return entry.lineHeight;
}

}  // namespace nuvelo
