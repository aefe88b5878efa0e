#pragma once
#include <QString>

namespace nuvelo {

// What tells the two editions apart: the default font of the score's title,
// and the deliverable's name, which captions the program's own messages
// ("Can't find Font file Zel31", the exit question). Each executable fills it
// from its build (NUVELO_TITLE_FONT, NUVELO_PROGRAM_TITLE) and hands it to the
// main window, where the start-up reads it.
struct Edition {
    QString defaultTextFont;
    QString programTitle = QStringLiteral("Nuvelo6");
};

}  // namespace nuvelo
