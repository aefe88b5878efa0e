#pragma once
#include <QString>

namespace nuvelo {

// What tells the two editions apart: only the default font of the score's title.
// Each executable fills it from its build (NUVELO_TITLE_FONT) and hands it to
// the main window, where the start-up reads it.
struct Edition {
    QString defaultTextFont;
};

}  // namespace nuvelo
