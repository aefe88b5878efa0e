#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace nuvelo {

QString AppFolder() {
    const QString env = qEnvironmentVariable("NUVELO_APP_DIR");
    if (!env.isEmpty()) {
        return QDir::cleanPath(env);
    }
    return QCoreApplication::applicationDirPath();
}

QString WorkFolder() {
    QString folder = qEnvironmentVariable("NUVELO_WORK_DIR");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    folder = QDir::cleanPath(folder);
    QDir().mkpath(folder);
    return folder;
}

QString AppFile(const QString& name) { return AppFolder() + "/" + name; }

QString WorkFile(const QString& name) { return WorkFolder() + "/" + name; }

}  // namespace nuvelo
