#include "support/qt_app.h"

#include <QApplication>

namespace nuvelo::test {

void EnsureQtApplication() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "nuvelo-tests";
    static char* argv[] = {name, nullptr};
    // Lives until the test program ends.
    new QApplication(argc, argv);
}

}  // namespace nuvelo::test
