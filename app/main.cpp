#include <QApplication>
#include <QScreen>

#include "app/edition.h"
#include "forms/form1.h"
#include "render/picture_text.h"

#ifndef NUVELO_TITLE_FONT
#error "NUVELO_TITLE_FONT names the edition's default title font"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Nuvelo6");

    const nuvelo::Edition edition{QStringLiteral(NUVELO_TITLE_FONT)};
    const double dpi = QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->logicalDotsPerInchY()
                                                                  : 96.0;
    const nuvelo::FontTextMetrics metrics(dpi);
    nuvelo::Form1 form(edition, metrics);
    form.showMaximized();
    return app.exec();
}
