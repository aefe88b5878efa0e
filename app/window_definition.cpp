/*
 * Fills in the parts of the main window's definition that its layout lacks: pictures for image
 * controls and tool buttons, matched by object name in folder/pictures, and the palette tooltips
 * taken from fixed tables.
 */
#include "app/window_definition.h"

#include <QPixmap>
#include <QToolButton>

#include "score/startup_tables.h"
#include "forms/controls.h"
#include "forms/form1.h"

namespace nuvelo {

namespace {

// Each byte becomes one character; the text is not decoded as UTF-8.
QString ToolTip(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void LoadWindowPictures(QWidget& window, const QString& folder) {
    const QString pictures = folder + "/pictures";
    // Image controls get a pixmap and tool buttons an icon; a null picture means no file, so the
    // placeholder stays.
    for (ToggleImage* image : window.findChildren<ToggleImage*>()) {
        if (const QPixmap picture = ControlPicture(pictures, image->objectName()); !picture.isNull()) {
            image->setPixmap(picture);
        }
    }
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        if (const QPixmap picture = ControlPicture(pictures, button->objectName()); !picture.isNull()) {
            button->setIcon(picture);
        }
    }
}

void DefinePaletteToolTips(Form1& form) {
    // Runs from 0 through PaletteButtonLast inclusive, so MarkImage and MIR must each hold at
    // least PaletteButtonLast + 1 entries.
    for (int i = 0; i <= PaletteButtonLast; ++i) {
        const auto k = static_cast<std::size_t>(i);
        form.MarkImage[k]->setToolTip(ToolTip(MarkImageToolTips[k]));
        form.MIR[k]->setToolTip(ToolTip(MirDefinedToolTip(i)));
    }
}

}  // namespace nuvelo
