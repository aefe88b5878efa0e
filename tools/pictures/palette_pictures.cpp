// The edit palette's 146 pictures. A button shows its sign in dark ink on a
// pale tile; its lit overlay shows the same sign in white on a deep amber tile
// with a heavy frame, so a lit property cannot be mistaken for an unlit one.
#include "palette_pictures.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <array>

#include "music_text.h"
#include "picture_parts.h"

namespace {

constexpr double Side = 48;
const QColor kTile(236, 240, 248);
const QColor kTileEdge(120, 132, 160);
const QColor kTileInk(24, 40, 96);
const QColor kLitTile(214, 110, 0);
const QColor kLitEdge(110, 30, 0);
const QColor kLitInk(255, 255, 255);

enum class Shape {
    None,
    Volta,
    Tuplet,
    Tie,
    OctaveUp,
    OctaveDown,
    Enter,
    Insert,
    Delete,
    Cut,
    Copy,
    Paste,
    Undo,
    Redo,
    SpeakerOn,
    SpeakerOff,
};

// A sign: music-font bytes, else plain text, with an optional small text in a
// corner and an optional drawn shape.
struct Face {
    const char* music = "";
    const char* text = "";
    const char* corner = "";
    Shape shape = Shape::None;
};

Face M(const char* music, const char* corner = "") { return {music, "", corner, Shape::None}; }
Face T(const char* text, const char* corner = "") { return {"", text, corner, Shape::None}; }
Face S(Shape shape, const char* text = "", const char* music = "") { return {music, text, "", shape}; }

// What each palette index stands for, as its key does.
std::array<Face, 73> Faces() {
    return {{
        M("D"),                     // 0 rest
        M(";"),                     // 1 grace note
        M("r"), M("x"), M("x."),    // 2-4 32nd, 16th, dotted 16th
        M("e"), M("e."), M("q"),    // 5-7 8th, dotted 8th, quarter
        M("q ."), M("h"), M("h ."), // 8-10 dotted quarter, half, dotted half
        M("w"),                     // 11 whole
        M("#"), M("b"), M("<"), M("!"), M("n"),  // 12-16 sharp, flat, sori, koron, natural
        M("#b"),                    // 17 key-signature change
        M("e e", "|"),              // 18 beam break
        M("]"), M("}"),             // 19-20 repeat start and end
        S(Shape::Volta, "1."), S(Shape::Volta, "2."),  // 21-22 voltas
        M("\x91", "1"), M("\x91", "2"),               // 23-24 measure repeats
        M("@", "{"), M("@", "}"),   // 25-26 segno repeat start and end
        T("8va"), T("8vb"), T("loco"),  // 27-29 octave shifts
        T("1T"), M("m", "1"), M("m"),   // 30-32 counters, mordent
        S(Shape::OctaveUp, "", "q"), S(Shape::OctaveDown, "", "q"),  // 33-34 note octave up, down
        M("`"), M("`i"), M("\xCD"),     // 35-37 trills, riz
        T("Dr"), M("o"), M("q", "."),   // 38-40 dorrab, tekye, staccato
        M(">"),                         // 41 accent
        S(Shape::Tuplet, "3"), S(Shape::Tuplet, "5"), S(Shape::Tuplet, "7"), S(Shape::Tuplet, "9"),  // 42-45
        S(Shape::Tie),                  // 46 tie or slur
        M("+"),                         // 47 thumb
        M("\xF1"), M("\xF2"), M("\xF3"), M("\xF4"), M("\xF5"), M("\xF6"),  // 48-53 fingerings 0-5
        T("3/4"), T("\xE2\x99\xA9=", "T"),  // 54-55 time signature, tempo
        M("v"), M("^"),                 // 56-57 plectrum strokes
        S(Shape::Enter), S(Shape::Insert), S(Shape::Delete),  // 58-60 replace, insert, delete
        T("1"), T("2"), T("3"), T("4"), T("5"), T("6"), T("7"),  // 61-67 scale steps
        S(Shape::Cut), S(Shape::Copy), S(Shape::Paste), S(Shape::Undo), S(Shape::Redo),  // 68-72
    }};
}

void Tile(QPainter& p, bool lit) {
    p.setPen(QPen(lit ? kLitEdge : kTileEdge, lit ? 4 : 1.5));
    p.setBrush(lit ? kLitTile : kTile);
    const double inset = lit ? 2 : 1;
    p.drawRoundedRect(QRectF(inset, inset, Side - 2 * inset, Side - 2 * inset), 6, 6);
}

// Draws text centred on its ink in box, scaled down to fit and up to at most twice.
void CentredText(QPainter& p, const QString& text, const QFont& font, const QRectF& box) {
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    if (ink.isEmpty()) {
        return;
    }
    const double scale = std::min({box.width() / ink.width(), box.height() / ink.height(), 2.0});
    p.save();
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-ink.center());
    p.setFont(font);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

QFont PlainFont(double pixels, bool bold = true) {
    QFont font("DejaVu Sans");
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len);
    const QPointF n(-u.y(), u.x());
    p.drawLine(to, to - 6 * u + 5 * n);
    p.drawLine(to, to - 6 * u - 5 * n);
}

void CurvedArrow(QPainter& p, bool back) {
    QPainterPath path;
    const double sx = back ? 1 : -1;
    const auto x = [sx](double v) { return Side / 2 + sx * (v - Side / 2); };
    path.moveTo(x(36), 34);
    path.cubicTo(x(40), 16, x(20), 10, x(12), 22);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.drawLine(QPointF(x(12), 22), QPointF(x(12), 12));
    p.drawLine(QPointF(x(12), 22), QPointF(x(22), 23));
}

void DrawShape(QPainter& p, Shape shape, const QColor& ink) {
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (shape) {
        case Shape::None:
            break;
        case Shape::Volta:
            p.drawPolyline(QPolygonF({QPointF(10, 34), QPointF(10, 12), QPointF(40, 12)}));
            break;
        case Shape::Tuplet:
            p.drawPolyline(QPolygonF({QPointF(8, 30), QPointF(8, 36), QPointF(40, 36), QPointF(40, 30)}));
            break;
        case Shape::Tie: {
            QPainterPath arc;
            arc.moveTo(8, 30);
            arc.cubicTo(16, 14, 32, 14, 40, 30);
            p.drawPath(arc);
            p.setBrush(ink);
            p.drawEllipse(QPointF(8, 33), 3.5, 2.5);
            p.drawEllipse(QPointF(40, 33), 3.5, 2.5);
            break;
        }
        case Shape::OctaveUp:
            Arrow(p, QPointF(38, 36), QPointF(38, 10));
            break;
        case Shape::OctaveDown:
            Arrow(p, QPointF(38, 10), QPointF(38, 36));
            break;
        case Shape::Enter:
            p.drawPolyline(QPolygonF({QPointF(38, 10), QPointF(38, 30), QPointF(12, 30)}));
            Arrow(p, QPointF(20, 30), QPointF(11, 30));
            break;
        case Shape::Insert:
            p.drawLine(QPointF(8, 36), QPointF(40, 36));
            p.drawLine(QPointF(24, 8), QPointF(24, 28));
            p.drawLine(QPointF(14, 18), QPointF(34, 18));
            break;
        case Shape::Delete:
            p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(13, 13), QPointF(35, 35));
            p.drawLine(QPointF(35, 13), QPointF(13, 35));
            break;
        case Shape::Cut:
            p.drawEllipse(QPointF(15, 35), 5, 5);
            p.drawEllipse(QPointF(33, 35), 5, 5);
            p.drawLine(QPointF(18, 31), QPointF(34, 8));
            p.drawLine(QPointF(30, 31), QPointF(14, 8));
            break;
        case Shape::Copy:
            p.drawRect(QRectF(9, 9, 20, 24));
            p.setBrush(p.background());
            p.drawRect(QRectF(19, 16, 20, 24));
            break;
        case Shape::Paste:
            p.drawRoundedRect(QRectF(11, 11, 26, 30), 3, 3);
            p.setBrush(ink);
            p.drawRect(QRectF(18, 7, 12, 7));
            p.setPen(QPen(ink, 2));
            for (double y : {22.0, 28.0, 34.0}) {
                p.drawLine(QPointF(16, y), QPointF(32, y));
            }
            break;
        case Shape::Undo:
            CurvedArrow(p, true);
            break;
        case Shape::Redo:
            CurvedArrow(p, false);
            break;
        case Shape::SpeakerOn:
        case Shape::SpeakerOff:
            p.save();
            p.translate(2, 4);
            p.scale(1.1, 1.1);
            SpeakerSign(p, shape == Shape::SpeakerOn, ink, ink);
            p.restore();
            break;
    }
}

void DrawFace(QPainter& p, const Face& face, bool lit) {
    Tile(p, lit);
    const QColor ink = lit ? kLitInk : kTileInk;
    p.setBackground(lit ? kLitTile : kTile);
    DrawShape(p, face.shape, ink);
    p.setPen(ink);
    const bool framed = face.shape == Shape::Volta || face.shape == Shape::Tuplet;
    const QRectF box = framed ? QRectF(14, 14, 22, 18)
                       : face.shape == Shape::OctaveUp || face.shape == Shape::OctaveDown ? QRectF(6, 8, 26, 32)
                                                                                          : QRectF(8, 7, 32, 34);
    if (*face.music != 0) {
        CentredText(p, Music(face.music), MusicFont(8), box);
    }
    if (*face.text != 0) {
        CentredText(p, QString::fromUtf8(face.text), PlainFont(20), box);
    }
    if (*face.corner != 0) {
        p.setFont(PlainFont(13));
        p.drawText(QRectF(26, 4, 18, 16), Qt::AlignRight | Qt::AlignTop, QString::fromUtf8(face.corner));
    }
}

// The overlays of the switches, which lie apart from the buttons.
void DrawSwitch(QPainter& p, int index) {
    Tile(p, true);
    p.setBackground(kLitTile);
    if (index == 60) {
        p.setPen(kLitInk);
        CentredText(p, QStringLiteral("?"), PlainFont(24), QRectF(12, 8, 24, 32));
    } else {
        DrawShape(p, index == 58 ? Shape::SpeakerOn : Shape::SpeakerOff, kLitInk);
    }
}

}  // namespace

std::vector<std::pair<QString, std::function<void(QPainter&)>>> PalettePictures() {
    std::vector<std::pair<QString, std::function<void(QPainter&)>>> pictures;
    const auto faces = Faces();
    for (int i = 0; i < static_cast<int>(faces.size()); ++i) {
        const Face face = faces[static_cast<std::size_t>(i)];
        pictures.emplace_back(QStringLiteral("MarkImage%1.png").arg(i),
                              [face](QPainter& p) { DrawFace(p, face, false); });
        if (i >= 58 && i <= 60) {
            pictures.emplace_back(QStringLiteral("MIR%1.png").arg(i), [i](QPainter& p) { DrawSwitch(p, i); });
        } else {
            pictures.emplace_back(QStringLiteral("MIR%1.png").arg(i), [face](QPainter& p) { DrawFace(p, face, true); });
        }
    }
    // The OK buttons of the text and command tools commit the line as the
    // palette's replace button does, and look like it.
    for (const char* name : {"CmdTextF6.png", "CmdOkCom.png"}) {
        pictures.emplace_back(QString::fromLatin1(name), [](QPainter& p) { DrawFace(p, S(Shape::Enter), false); });
    }
    return pictures;
}
