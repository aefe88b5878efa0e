#include "app/window_definition.h"

#include <QFile>
#include <QPixmap>
#include <QToolButton>

#include "score/startup_tables.h"
#include "forms/controls.h"
#include "forms/form1.h"

namespace nuvelo {

namespace {

// "InsImage(3)" -> "InsImage3.png".
QString PictureFileName(const QString& objectName) {
    QString name = objectName;
    name.remove('(').remove(')');
    return name + ".png";
}

QString ToolTip(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void LoadWindowPictures(QWidget& window, const QString& folder) {
    const QString pictures = folder + "/pictures/";
    for (ToggleImage* image : window.findChildren<ToggleImage*>()) {
        const QString path = pictures + PictureFileName(image->objectName());
        if (QFile::exists(path)) {
            image->setPixmap(QPixmap(path));
        }
    }
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        const QString path = pictures + PictureFileName(button->objectName());
        if (QFile::exists(path)) {
            button->setIcon(QPixmap(path));
        }
    }
}

void DefinePaletteToolTips(Form1& form) {
    for (int i = 0; i <= PaletteButtonLast; ++i) {
        const auto k = static_cast<std::size_t>(i);
        form.MarkImage[k]->setToolTip(ToolTip(MarkImageToolTips[k]));
        form.MIR[k]->setToolTip(ToolTip(MirDefinedToolTip(i)));
    }
}

}  // namespace nuvelo
