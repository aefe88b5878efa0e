#pragma once
#include <QByteArray>
#include <QString>

namespace nuvelo {

// Windows-1256, the code page of score lines and titles. Every one of the 256
// bytes has a character, so bytes -> text -> bytes gives the same bytes back.

// The character of one byte.
char16_t Cp1256ToUnicode(unsigned char byte);

// Bytes to text, one character per byte.
QString DecodeCp1256(const QByteArray& bytes);

// Text to bytes, one byte per character. Characters a Persian keyboard types
// that the code page lacks take their usual stand-ins (Farsi yeh as Arabic yeh,
// Persian and Arabic-Indic digits as ASCII digits); anything else becomes "?".
QByteArray EncodeCp1256(const QString& text);

}  // namespace nuvelo
