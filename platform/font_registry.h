#pragma once
#include <QString>

namespace nuvelo {

// The fonts the running program can draw with. The music font is made
// available by loading its file for this process only; nothing is installed
// into a system folder.
class FontRegistry {
public:
    virtual ~FontRegistry() = default;
    // True when a face of exactly this family name is known.
    virtual bool HasFamily(const QString& family) const = 0;
    // Loads a font file for this process; false when it cannot be read as a
    // font (no regular file among them).
    virtual bool AddFontFile(const QString& path) = 0;
};

// Qt's font database. Needs a running QGuiApplication.
class QtFontRegistry final : public FontRegistry {
public:
    bool HasFamily(const QString& family) const override;
    bool AddFontFile(const QString& path) override;
};

}  // namespace nuvelo
