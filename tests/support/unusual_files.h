#pragma once
// Paths that are not regular files, for the readers' refusal tests: each one
// would hang a reader that opened it blindly, or feed it without end.
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>

#include <vector>

namespace nuvelo::test {

struct SpecialFile {
    const char* name;
    QString path;
};

// Creates them in `folder`; the file over the cap is sparse, so it costs no disk.
inline std::vector<SpecialFile> MakeSpecialFiles(const QString& folder, const QByteArray& head, qint64 cap) {
    std::vector<SpecialFile> files;
    const QString directory = folder + "/folder.in";
    QDir().mkpath(directory);
    files.push_back({"a folder", directory});

    const QString pipe = folder + "/pipe.in";
    ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
    files.push_back({"a named pipe nobody writes to", pipe});

    files.push_back({"a device that never ends", QStringLiteral("/dev/zero")});

    const QString dangling = folder + "/dangling.in";
    QFile::link(folder + "/nowhere.in", dangling);
    files.push_back({"a dangling link", dangling});

    const QString pipeLink = folder + "/pipe-link.in";
    QFile::link(pipe, pipeLink);
    files.push_back({"a link to the pipe", pipeLink});

    const QString huge = folder + "/huge.in";
    {
        QFile f(huge);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(head);
            f.resize(cap + 1);
        }
    }
    files.push_back({"a file one byte over the cap", huge});
    return files;
}

}  // namespace nuvelo::test
