/*
 * Resolves the program's two folders from environment overrides or Qt's defaults, and checks a
 * candidate work folder by writing a byte into it. AppFolder and WorkFolder read the environment
 * afresh at each call, so AppFile and WorkFile follow any change to it. WorkFolder tries to create
 * its folder on every call and ignores failure; WorkFolderProblem is the call that reports why a
 * folder cannot serve.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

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
    // Cleaning drops doubled and trailing separators, so WorkFile builds "dir/name" and not
    // "dir//name" from a value that ends in a slash.
    folder = QDir::cleanPath(folder);
    // The result is ignored: a folder that cannot be made shows up later as failing writes, or
    // through WorkFolderProblem.
    QDir().mkpath(folder);
    return folder;
}

QString WorkFolderProblem(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        return QStringLiteral("The folder for the work files is a file:\n%1").arg(shown);
    }
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("The folder for the work files cannot be created:\n%1").arg(shown);
    }
    // Permissions alone do not tell (a read-only mount, an access list), and
    // a full disk still makes empty files: write a byte through to the disk.
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    // Flushing pushes the byte out of Qt's buffer, so a write error surfaces here; the probe is
    // removed when it goes out of scope.
    if (!probe.open() || probe.write("0", 1) != 1 || !probe.flush()) {
        return WorkFolderUnwritableText(folder);
    }
    return {};
}

QString WorkFolderUnwritableText(const QString& folder) {
    return QStringLiteral("Nothing can be written in the folder for the work files:\n%1")
        .arg(QDir::toNativeSeparators(folder));
}

QString AppFile(const QString& name) { return AppFolder() + "/" + name; }

QString WorkFile(const QString& name) { return WorkFolder() + "/" + name; }

}  // namespace nuvelo
