#pragma once
#include <QString>
#include <Qt>

namespace nuvelo {

// Texts of the score in Persian read right to left, with the digits and
// words in other scripts between them in their places; everything else reads
// left to right. The first letter with a direction decides.
Qt::LayoutDirection TextDirection(const QString& text);

// What is painted of a text: a right-to-left text loses its trailing blanks,
// which would otherwise stand at its left and push it away from its place.
QString PaintedText(const QString& text);

}  // namespace nuvelo
