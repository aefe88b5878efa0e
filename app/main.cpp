#include <QApplication>
#include <QMainWindow>

#ifndef NUVELO_TITLE_FONT
#error "NUVELO_TITLE_FONT names the edition's default title font"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Nuvelo6");
    QMainWindow window;
    window.setWindowTitle("Nuvelo6");
    window.showMaximized();
    return app.exec();
}
