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
        text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(c))));
    }
    return text;
}

QByteArray MusicFontCodes(const QString& text) {
    QByteArray codes;
    codes.reserve(text.size());
    for (QChar c : text) {
        codes.append(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    }
    return codes;
}

QSizeF FixedTextMetrics::TextExtent(const QString& text, const PictureFont& font) const {
    const double em = font.size * kTwipsPerPoint;
    return {0.55 * em * static_cast<double>(text.size()), 1.2 * em};
}

QSizeF FontTextMetrics::TextExtent(const QString& text, const PictureFont& font) const {
    // Measured on an image of the chosen DPI so the result does not depend on
    // which screen the program happens to start on.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = static_cast<int>(dpi_ / 0.0254 + 0.5);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    QFont qfont(font.name);
    qfont.setPointSizeF(font.size > 0.0 ? font.size : 1.0);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    const QFontMetricsF metrics(qfont, &device);
    return {PixelsToTwips(metrics.horizontalAdvance(text), dpi_), PixelsToTwips(metrics.height(), dpi_)};
}

}  // namespace nuvelo
