#include "platform/font_registry.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/regular_file.h"

namespace nuvelo {

// QFont("name").family() would echo any requested name back, so the face is
// looked up among the families the database really has.
bool QtFontRegistry::HasFamily(const QString& family) const { return QFontDatabase::families().contains(family); }

namespace {

// The music font is some 30 KB; a font file of more than this is none of ours.
constexpr qint64 MaxFontFileBytes = 16 * 1024 * 1024;

}  // namespace

// The database would open the file by name itself, and wait on a named pipe
// for good: it gets the bytes of a regular file instead.
bool QtFontRegistry::AddFontFile(const QString& path) {
    const RegularFileRead file = ReadRegularFile(path, MaxFontFileBytes);
    return file.Ok() && QFontDatabase::addApplicationFontFromData(file.Bytes) != -1;
}

}  // namespace nuvelo
