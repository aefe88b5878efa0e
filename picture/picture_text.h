#pragma once
#include <QByteArray>
#include <QHash>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <tuple>

class QFontMetricsF;
class QImage;

namespace nuvelo {

// A font as the picture and its labels name it: a face and a size in points.
struct PictureFont {
    QString name = QStringLiteral("Arial");
    double size = 12.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const PictureFont&) const = default;
};

// Music-font glyph codes are byte values of the font's own encoding. The font
// maps each code b to the character U+00bb, so the bytes become text one to one
// and never pass through a text code page.
QString MusicFontText(const QByteArray& codes);
// The inverse; a character above U+00FF (not a glyph code) becomes '?'.
QByteArray MusicFontCodes(const QString& text);

// The size of one line of text in twips, as a label sizes itself to its
// caption and as printing moves the current position down.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Advance width and line height of the text in the font, in twips.
    virtual QSizeF TextExtent(const QString& text, const PictureFont& font) const = 0;
    // The height TextExtent gives in the font, whatever the text; printing
    // moves down by it after every text.
    virtual double LineHeight(const PictureFont& font) const { return TextExtent(QString(), font).height(); }
};

// Metrics that need no font files, for tests and tools: each character is
// 0.55 em wide and a line is 1.2 em high (1 em = the size in points × 20 twips).
class FixedTextMetrics final : public TextMetrics {
public:
    QSizeF TextExtent(const QString& text, const PictureFont& font) const override;
    double LineHeight(const PictureFont& font) const override;
};

// The real font metrics, measured at the given logical DPI and returned in
// twips. Needs a running QGuiApplication.
class FontTextMetrics final : public TextMetrics {
public:
    explicit FontTextMetrics(double logicalDpi = 96.0);
    ~FontTextMetrics() override;
    QSizeF TextExtent(const QString& text, const PictureFont& font) const override;
    double LineHeight(const PictureFont& font) const override;

private:
    using FontKey = std::tuple<QString, double, bool, bool>;
    struct FontEntry {
        std::unique_ptr<QFontMetricsF> metrics;
        // A render sizes thousands of labels with a handful of captions per
        // font; shaping each again would take most of the render's time.
        QHash<QString, QSizeF> extents;
        // In twips; below 0 until first asked for.
        double lineHeight = -1.0;
    };
    FontEntry& EntryFor(const PictureFont& font) const;

    double dpi_;
    std::unique_ptr<QImage> device_;
    // A render sizes thousands of labels in a handful of fonts.
    mutable std::map<FontKey, FontEntry> cache_;
    // The font asked for last, which the next label nearly always asks for again.
    mutable FontEntry* lastEntry_ = nullptr;
    mutable PictureFont lastFont_;
};

}  // namespace nuvelo
