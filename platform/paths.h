#pragma once
#include <QString>

namespace nuvelo {

// The read-only folder of the program's data files: NUVELO_APP_DIR when set,
// else the folder of the executable.
QString AppFolder();

// The per-user writable folder of work files: NUVELO_WORK_DIR when set, else
// Qt's application-local data location. Created when missing.
QString WorkFolder();

// Why `folder` cannot serve as the work folder, as a message for the user that
// names it: a file stands in its place, it cannot be created, or nothing can
// be written in it (a read-only place, a full disk). Empty when it can serve
// (it is created when missing).
QString WorkFolderProblem(const QString& folder);
// The message for a work folder that takes no bytes, naming it.
QString WorkFolderUnwritableText(const QString& folder);

// AppFolder()/name and WorkFolder()/name.
QString AppFile(const QString& name);
QString WorkFile(const QString& name);

}  // namespace nuvelo
