#pragma once
#include <QString>

namespace nuvelo {

class FontRegistry;

// The face every glyph of the score is drawn in, and its file in AppFolder.
inline constexpr char MusicFontFamily[] = "ZelF31";
inline constexpr char MusicFontFileName[] = "ZELF31_.TTF";

// Makes the music font available: when the face is not known, its file is
// loaded from appFolder for this process. True when the face is available
// afterwards; a missing file or one that is not a font leaves it unavailable.
bool EnsureMusicFont(FontRegistry& fonts, const QString& appFolder);

}  // namespace nuvelo
