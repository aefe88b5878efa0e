#pragma once
// Text in the program's music font for the picture tool.
#include <QFont>
#include <QString>

#include <cmath>

// Music-font text: each byte goes through the font's private-use form.
inline QString Music(const char* bytes) {
    QString text;
    for (const char* c = bytes; *c != 0; ++c) {
        text += QChar(char16_t(0xF000 + static_cast<unsigned char>(*c)));
    }
    return text;
}

inline QFont MusicFont(double staffSpace) {
    QFont font("ZelF31");
    font.setPixelSize(int(std::lround(4 * staffSpace)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
