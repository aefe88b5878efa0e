/*
 * Sets up and checks the base test fixture, and adds small helpers that read whole files, write
 * whole files and build fixture paths.
 */
#include "support/test_env.h"

#include <QFile>

namespace nuvelo::test {

void PlatformTest::SetUp() {
    ASSERT_TRUE(work_.isValid());
    ASSERT_TRUE(scratch_.isValid());
    // Points the code under test at this test's fresh work folder.
    qputenv("NUVELO_WORK_DIR", work_.path().toUtf8());
}

void PlatformTest::TearDown() {
    // Turns every dialog that Unexpected reports into a test failure showing its text and title.
    for (const auto& shown : dialogs.Unexpected()) {
        ADD_FAILURE() << "unexpected dialog: \"" << shown.text.toStdString() << "\" (title \""
                      << shown.title.toStdString() << "\")";
    }
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // A short write returns false.
    return f.write(bytes) == bytes.size();
}

QString FixturePath(const QString& name) {
#ifdef NUVELO_TEST_FIXTURES
    // The fixture folder is fixed at build time by the macro. Without it, the name is returned
    // unchanged.
    return QString(NUVELO_TEST_FIXTURES) + "/" + name;
#else
    return name;
#endif
}

}  // namespace nuvelo::test
