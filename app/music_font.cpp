/*
 * Loads the music font file from appFolder only when its family is unknown, then asks again, since
 * an added file need not provide that family.
 */
#include "app/music_font.h"

#include <QFile>

#include "platform/font_registry.h"

namespace nuvelo {

bool EnsureMusicFont(FontRegistry& fonts, const QString& appFolder) {
    const QString family = QString::fromLatin1(MusicFontFamily);
    if (fonts.HasFamily(family)) {
        return true;
    }
    const QString path = appFolder + "/" + QString::fromLatin1(MusicFontFileName);
    if (!QFile::exists(path) || !fonts.AddFontFile(path)) {
        return false;
    }
    return fonts.HasFamily(family);
}

}  // namespace nuvelo
