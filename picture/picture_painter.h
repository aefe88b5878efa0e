#pragma once
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace nuvelo {

class ScorePicture;
class LabelLayer;

// The two painters of the display list (the picture widget and the PNG export)
// share these. The painter's device has its origin at the picture's top-left;
// dpi is the device's logical DPI, through which every twips value becomes pixels.

// Paints the picture's items that meet the visible rectangle (twips), over the
// picture's background colour.
void PaintPicture(QPainter& painter, const ScorePicture& picture, double dpi, const QRectF& visibleTwips);
// Paints the visible labels that meet the rectangle, bottom first, then the overlay line.
void PaintLabels(QPainter& painter, const LabelLayer& labels, double dpi, const QRectF& visibleTwips);

struct PictureImageOptions {
    double dpi = 96.0;
    // The picture's size in twips; 0 takes the extent of the items and labels.
    double widthTwips = 0.0;
    double heightTwips = 0.0;
};

// The whole picture with its labels (labels may be null) as an image.
QImage RenderPictureImage(const ScorePicture& picture, const LabelLayer* labels,
                          const PictureImageOptions& options = {});
bool ExportPng(const ScorePicture& picture, const LabelLayer* labels, const QString& path,
               const PictureImageOptions& options = {});

}  // namespace nuvelo
