/*
 * Builds the hidden window's two line edits at fixed twips positions, FarTxt laid out right to
 * left; EnsureLoaded empties them only on its first call after construction or after Unload.
 */
#include "forms/open_dfile.h"

#include <QLineEdit>

#include "forms/twips_geometry.h"

namespace nuvelo {

OpenDFile::OpenDFile(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("OpenDFile"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    SetTwipsGeometry(Text1, 120, 120, 6000, 330);
    FarTxt = new QLineEdit(this);
    FarTxt->setObjectName(QStringLiteral("FarTxt"));
    FarTxt->setLayoutDirection(Qt::RightToLeft);
    SetTwipsGeometry(FarTxt, 120, 600, 6000, 330);
}

void OpenDFile::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    Text1->clear();
    FarTxt->clear();
}

// Only the flag drops: both texts stay until the next EnsureLoaded clears them.
void OpenDFile::Unload() { loaded_ = false; }

}  // namespace nuvelo
