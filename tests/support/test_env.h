#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/platform.h"

namespace nuvelo::test {

// A fresh work folder (NUVELO_WORK_DIR), scripted dialogs, a fake clock and a
// scripted pump for every test. A dialog nobody queued an answer for fails it.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString WorkPath(const QString& name) const { return work_.path() + "/" + name; }
    // A writable scratch folder, separate from the work folder.
    QString TempPath(const QString& name) const { return scratch_.path() + "/" + name; }

    Platform platform() { return Platform{nullptr, nullptr, &dialogs, &clock, &pump}; }

    ScriptedDialogs dialogs;
    FakeClock clock;
    ScriptedPump pump;

private:
    QTemporaryDir work_;
    QTemporaryDir scratch_;
};

// Bytes of a file, or empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// The folder of committed test fixtures.
QString FixturePath(const QString& name);

}  // namespace nuvelo::test
