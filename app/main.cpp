/*
 * Starts the program: builds the Qt application, the edition from the build's font and title
 * macros, and the real platform, then the Application over them, and runs start-up before entering
 * the event loop. Exit code 2 means the MIDI output could not be made, 1 that start-up ended the
 * program.
 */
#include <QApplication>
#include <cstdio>

#include "app/app_wiring.h"
#include "app/application.h"
#include "forms/edition.h"
#include "app/real_platform.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "platform/dialogs_qt.h"

#ifndef NUVELO_TITLE_FONT
#error "NUVELO_TITLE_FONT names the edition's default title font"
#endif
#ifndef NUVELO_PROGRAM_TITLE
#error "NUVELO_PROGRAM_TITLE names the edition's deliverable"
#endif

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("Nuvelo6");

    const nuvelo::Edition edition{QStringLiteral(NUVELO_TITLE_FONT), QStringLiteral(NUVELO_PROGRAM_TITLE)};
    std::string error;
    const std::unique_ptr<nuvelo::RealPlatform> platform = nuvelo::CreateRealPlatform(&error);
    if (!platform) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    nuvelo::Application app(platform->Services(), edition);
    platform->Dialogs().SetParent(&app.Form());
    // The wiring object lives until main returns, so it lasts through the whole event loop.
    const nuvelo::AppWiring wiring(app);
    if (nuvelo::RunStartup(app) == nuvelo::StartupOutcome::Ended) {
        return 1;
    }
    return QApplication::exec();
}
