#pragma once
#include <QString>

namespace nuvelo {

// The read-only folder of the program's data files: NUVELO_APP_DIR when set,
// else the folder of the executable.
QString AppFolder();

// The per-user writable folder of work files: NUVELO_WORK_DIR when set, else
// Qt's application-local data location. Created when missing.
QString WorkFolder();

// AppFolder()/name and WorkFolder()/name.
QString AppFile(const QString& name);
QString WorkFile(const QString& name);

}  // namespace nuvelo
