#pragma once
// The pictures of the transcription window's picture buttons, "<control>.png"
// after the controls that show them (OptQuan4.png for OptQuan(4)).
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

inline const QSize FMeterPictureSize(32, 32);

std::vector<std::pair<QString, std::function<void(QPainter&)>>> FMeterPictures();
