#include "platform/font_registry.h"

#include <QFontDatabase>
#include <QStringList>

namespace nuvelo {

// QFont("name").family() would echo any requested name back, so the face is
// looked up among the families the database really has.
bool QtFontRegistry::HasFamily(const QString& family) const { return QFontDatabase::families().contains(family); }

bool QtFontRegistry::AddFontFile(const QString& path) { return QFontDatabase::addApplicationFont(path) != -1; }

}  // namespace nuvelo
