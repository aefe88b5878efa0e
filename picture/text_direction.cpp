/*
 * Picks a text's layout direction from Qt's right-to-left test, and strips trailing U+0020 spaces,
 * but no other blanks, from right-to-left texts before painting.
 */
#include "picture/text_direction.h"

namespace nuvelo {

Qt::LayoutDirection TextDirection(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QString PaintedText(const QString& text) {
    if (TextDirection(text) == Qt::LeftToRight) {
        return text;
    }
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') {
        --end;
    }
    return text.left(end);
}

}  // namespace nuvelo
