#pragma once
#include <QString>

class QWidget;

namespace nuvelo {

class Form1;

// What the main window's definition holds beyond its controls' places.

// Gives every image control of the window whose picture lies in
// folder/pictures its picture: "Zel31.png" for Zel31, "InsImage3.png" for
// InsImage(3). A control without a picture file keeps its placeholder.
void LoadWindowPictures(QWidget& window, const QString& folder);

// The palette buttons' tooltips (the key each stands for) and those the lit
// overlays MIR(58..67) are defined with.
void DefinePaletteToolTips(Form1& form);

}  // namespace nuvelo
