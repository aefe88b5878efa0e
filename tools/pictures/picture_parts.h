#pragma once
// Drawings that more than one picture uses.
#include <QColor>
#include <QPainter>
#include <QPainterPath>

// A loudspeaker in a 40 x 40 box, sounding or crossed out.
inline void SpeakerSign(QPainter& p, bool loud, const QColor& ink, const QColor& cross) {
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    QPainterPath cone;
    cone.moveTo(6, 15);
    cone.lineTo(13, 15);
    cone.lineTo(22, 7);
    cone.lineTo(22, 33);
    cone.lineTo(13, 25);
    cone.lineTo(6, 25);
    cone.closeSubpath();
    p.drawPath(cone);
    p.setBrush(Qt::NoBrush);
    if (loud) {
        p.drawArc(QRectF(18, 13, 10, 14), -50 * 16, 100 * 16);
        p.drawArc(QRectF(18, 8, 16, 24), -50 * 16, 100 * 16);
    } else {
        p.setPen(QPen(cross, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(26, 14), QPointF(36, 26));
        p.drawLine(QPointF(36, 14), QPointF(26, 26));
    }
}
