// The transcription window's picture buttons, each drawn in a 32 x 32 box so
// that it says what its button does: the microphone for the take, a wave for
// the selection and the silence, a wave turned into a note for the analysis,
// a note with the transport signs for the found notes' playback, and free
// pitch segments for the unquantised option.
#include "fmeter_pictures.h"

#include <QPainterPath>

#include <cmath>

namespace {

const QColor kInk(31, 59, 115);
const QColor kRecordRed(210, 30, 30);
const QColor kStopRed(150, 20, 20);
const QColor kPlayGreen(20, 140, 60);
const QColor kWaveRed(220, 40, 40);            // the wave view draws the wave in red
const QColor kSelection(255, 224, 192);        // and the selection in this colour
const QColor kSegment(0, 170, 190);            // a darker cyan than the view's, to read on white

void Microphone(QPainter& p, double x, double y) {
    p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(170, 180, 200));
    p.drawRoundedRect(QRectF(x + 5, y, 8, 15), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(x + 1.5, y + 5, 15, 14), 200 * 16, 140 * 16);
    p.drawLine(QPointF(x + 9, y + 19), QPointF(x + 9, y + 24));
    p.drawLine(QPointF(x + 4, y + 24), QPointF(x + 14, y + 24));
}

// A wave through (x0, y) .. (x1, y) with the given height.
void Wave(QPainter& p, double x0, double x1, double y, double height, const QColor& colour) {
    p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath wave;
    wave.moveTo(x0, y);
    for (double x = x0; x <= x1; x += 0.5) {
        wave.lineTo(x, y - height * std::sin((x - x0) * 1.1));
    }
    p.drawPath(wave);
}

// A quarter note with its head's centre at (x, y).
void Note(QPainter& p, double x, double y) {
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::black);
    p.save();
    p.translate(x, y);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 3.6, 2.6);
    p.restore();
    p.drawLine(QPointF(x + 3.2, y - 1), QPointF(x + 3.2, y - 15));
}

void PlayTriangle(QPainter& p, double x, double y, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPlayGreen);
    QPainterPath play;
    play.moveTo(x, y);
    play.lineTo(x + size * 0.87, y + size / 2);
    play.lineTo(x, y + size);
    play.closeSubpath();
    p.drawPath(play);
}

void StopSquare(QPainter& p, double x, double y, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(kStopRed);
    p.drawRect(QRectF(x, y, size, size));
}

void Ready(QPainter& p) {
    Microphone(p, 2, 4);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(kRecordRed);
    p.drawEllipse(QPointF(24, 10), 6.5, 6.5);
}

void StopTake(QPainter& p) {
    Microphone(p, 2, 4);
    StopSquare(p, 18, 16, 12);
}

void Selection(QPainter& p) {
    p.setPen(QPen(QColor(200, 120, 60), 1));
    p.setBrush(kSelection);
    p.drawRect(QRectF(10, 3, 12, 26));
    Wave(p, 2, 30, 16, 8, kWaveRed);
}

void Silence(QPainter& p) {
    // The flat stretch before the first note is struck out.
    p.setPen(QPen(kWaveRed, 1.3));
    p.drawLine(QPointF(2, 16), QPointF(13, 16));
    Wave(p, 14, 30, 16, 9, kWaveRed);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 10), QPointF(12, 22));
    p.drawLine(QPointF(12, 10), QPointF(3, 22));
}

void Analyse(QPainter& p) {
    Wave(p, 1, 12, 18, 6, kWaveRed);
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(13, 18), QPointF(20, 18));
    p.drawLine(QPointF(17, 15), QPointF(20, 18));
    p.drawLine(QPointF(17, 21), QPointF(20, 18));
    Note(p, 25, 24);
}

void PlayNotes(QPainter& p) {
    Note(p, 7, 24);
    PlayTriangle(p, 16, 9, 14);
}

void StopNotes(QPainter& p) {
    Note(p, 7, 24);
    StopSquare(p, 17, 10, 12);
}

void Unquantised(QPainter& p) {
    // Pitch segments as the view draws them, each with its tick, of free lengths.
    p.setPen(QPen(kSegment, 2, Qt::SolidLine, Qt::FlatCap));
    const double segments[][3] = {{3, 12, 20}, {12, 17, 12}, {17, 29, 16}};
    for (const auto& s : segments) {
        p.drawLine(QPointF(s[0], s[2]), QPointF(s[1] - 1, s[2]));
        p.drawLine(QPointF(s[0], s[2]), QPointF(s[0], s[2] - 5));
    }
}

}  // namespace

std::vector<std::pair<QString, std::function<void(QPainter&)>>> FMeterPictures() {
    return {
        {"CmdReady.png", Ready},        {"Command2.png", StopTake},     {"ChSel.png", Selection},
        {"ChSilent.png", Silence},      {"CmTranslate.png", Analyse},   {"PlayNoteCmd.png", PlayNotes},
        {"StopNoteCmd.png", StopNotes}, {"OptQuan4.png", Unquantised},
    };
}
