#pragma once
// The pictures of the edit palette: "MarkImage<i>.png", the buttons, and
// "MIR<i>.png", the lit overlays that lie over them, for i = 0..72; and the
// OK buttons of the text and command tools, "CmdTextF6.png" and "CmdOkCom.png".
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

inline const QSize PalettePictureSize(48, 48);

std::vector<std::pair<QString, std::function<void(QPainter&)>>> PalettePictures();
