// Draws the program's pictures: the title and logo pictures, the notice picture,
// the instrument pictures, the tool pane's images, the edit palette and the
// transcription window's picture buttons. All are drawn here from
// shapes and the program's own music font; nothing is taken from elsewhere.
//
//   draw_pictures ZELF31_.TTF OUTDIR NAME.png...
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "music_text.h"
#include "picture_parts.h"
#include "palette_pictures.h"
#include "fmeter_pictures.h"

namespace {

const QColor kInk(31, 59, 115);        // deep blue
const QColor kGold(217, 164, 0);
const QColor kCream(255, 255, 192);    // the main window's background
// Wood fill and its darker outline colour, shared by the instrument and tool pictures.
const QColor kWood(160, 98, 45);
const QColor kDarkWood(96, 56, 24);

// setPixelSize takes an int, so the size is rounded to the nearest pixel. For example, h / 7 for
// an 800-pixel title gives 114.29, which becomes 114.
QFont TextFont(const char* family, double pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(int(std::lround(pixels)));
    font.setBold(bold);
    return font;
}

// A staff of five lines with its bottom line at y, and music-font text on it
// put by the top-left of its cell (the cell top lies 5.55 spaces above the baseline).
void Staff(QPainter& p, double x0, double x1, double y, double space, const QColor& colour) {
    // Line width grows with the staff space but never falls below one pixel: a space of 20 gives
    // 2.4, and a space of 5 gives 1.
    p.setPen(QPen(colour, std::max(1.0, space * 0.12)));
    // Lines rise from y, one space apart, so the top line lies at y − 4 × space.
    for (int i = 0; i < 5; ++i) {
        p.drawLine(QPointF(x0, y - i * space), QPointF(x1, y - i * space));
    }
}

// The baseline is set 5.55 spaces below cellTop, so callers place music by the top of its cell.
// The bytes go through Music before drawing.
void PutMusic(QPainter& p, double x, double cellTop, double space, const char* bytes, const QColor& colour) {
    p.setFont(MusicFont(space));
    p.setPen(colour);
    p.drawText(QPointF(x, cellTop + 5.55 * space), Music(bytes));
}

// --- the large pictures ------------------------------------------------------------

void Title(QPainter& p, const QSize& size) {
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(20, 40, 86));
    sky.setColorAt(1, QColor(12, 96, 110));
    p.fillRect(QRectF(0, 0, w, h), sky);

    // One staff space is a fortieth of the height, which is 20 pixels for an 800-pixel title.
    const double space = h / 40;
    const double staffY = h * 0.62;
    const QColor line(255, 255, 255, 170);
    Staff(p, w * 0.06, w * 0.94, staffY, space, line);
    // The first sign's cell top lies 5.6 spaces above the bottom line, so its baseline falls 0.05
    // spaces above that line.
    PutMusic(p, w * 0.08, staffY - 5.6 * space, space, "&", Qt::white);
    // A short phrase with a koron and a sori: cells of notes lie h + 5.55 above StaffY.
    struct Note { const char* glyph; double h; const char* accidental; };
    // Each entry holds a glyph, its height h in staff spaces above the bottom line, and an
    // optional accidental drawn in gold before it.
    const Note phrase[] = {{"q", 2, ""}, {"q", 2.5, "!"}, {"h", 3, ""}, {"e", 1.5, "<"},
                           {"e", 2, ""}, {"q", 1, ""}, {"Q", 3.5, "!"}, {"w", 2, ""}};
    // The phrase begins five spaces right of the first sign.
    double x = w * 0.08 + 5 * space;
    for (const auto& n : phrase) {
        // An accidental uses the 5.5 offset rather than the 5.55 used for notes, and it takes 1.8
        // spaces before its note. For h = 2.5 and a space of 20, its cell top is 160 pixels above
        // staffY.
        if (*n.accidental != 0) {
            PutMusic(p, x, staffY - (n.h + 5.5) * space, space, n.accidental, QColor(255, 214, 90));
            x += 1.8 * space;
        }
        PutMusic(p, x, staffY - (n.h + 5.55) * space, space, n.glyph, Qt::white);
        // Every note advances the cursor by 4.2 spaces, whether or not it had an accidental.
        x += 4.2 * space;
    }
    p.setPen(QPen(Qt::white, space * 0.16));
    // A closing line one space past the last note spans the whole staff, from the bottom line up
    // four spaces.
    p.drawLine(QPointF(x + space, staffY), QPointF(x + space, staffY - 4 * space));

    // Both text sizes follow the height: h / 7 for the name and h / 28 for the line under it.
    p.setFont(TextFont("DejaVu Serif", h / 7, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.08, w, h * 0.22), Qt::AlignCenter, "Nuvelo 6");
    p.setFont(TextFont("DejaVu Sans", h / 28));
    p.setPen(QColor(255, 214, 90));
    p.drawText(QRectF(0, h * 0.29, w, h * 0.08), Qt::AlignCenter, "staff notation with koron and sori");
}

void Emblem(QPainter& p, const QRectF& box) {
    const QPointF c = box.center();
    // r is half the shorter side, so the circle fits the box. The circle's radius is 0.94 r, and
    // the gold pen of 0.06 r reaches out only to 0.97 r, so it stays inside the box.
    const double r = std::min(box.width(), box.height()) / 2;
    QRadialGradient glow(c, r);
    glow.setColorAt(0, QColor(52, 88, 160));
    glow.setColorAt(1, kInk);
    p.setBrush(glow);
    p.setPen(QPen(kGold, r * 0.06));
    p.drawEllipse(c, r * 0.94, r * 0.94);
    // Koron and sori side by side, the two signs the program adds to the usual five.
    const double space = r / 3.2;
    p.setFont(MusicFont(space));
    const QString signs = Music("!<");
    // The width is measured in the same font that PutMusic sets, so subtracting half of it centres
    // the pair.
    const double width = p.fontMetrics().horizontalAdvance(signs);
    // The cell top lies 6.1 spaces above the centre, which puts the baseline 0.55 spaces above the
    // centre.
    PutMusic(p, c.x() - width / 2, c.y() - 6.1 * space, space, "!<", kGold);
    // Clears the gradient brush so later shapes drawn with this painter are not filled with it.
    p.setBrush(Qt::NoBrush);
}

void Logo(QPainter& p, const QSize& size) {
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, h), kCream);
    // The emblem box is a square 0.6 h wide, centred across the picture. The name sits in the band
    // from 0.72 h to 0.92 h below it.
    Emblem(p, QRectF(w / 2 - h * 0.3, h * 0.1, h * 0.6, h * 0.6));
    p.setFont(TextFont("DejaVu Serif", h / 9, true));
    p.setPen(kInk);
    p.drawText(QRectF(0, h * 0.72, w, h * 0.2), Qt::AlignCenter, "Nuvelo");
}

void SmallLogo(QPainter& p, const QSize& size) {
    const double w = size.width(), h = size.height();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kCream);
    // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
    // image.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    Emblem(p, QRectF(w / 2 - h * 0.42, h * 0.08, h * 0.84, h * 0.84));
}

void Attention(QPainter& p, const QSize& size) {
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, h), kCream);
    // The side is 0.8 h, and 0.87 approximates √3 / 2, the height of an equilateral triangle per
    // unit of side. For h = 270, the side is 216 and the height is about 188.
    const double side = h * 0.8;
    QPainterPath triangle;
    triangle.moveTo(w / 2, h * 0.1);
    triangle.lineTo(w / 2 + side / 2, h * 0.1 + side * 0.87);
    triangle.lineTo(w / 2 - side / 2, h * 0.1 + side * 0.87);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 60, 0), h * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 196, 0));
    p.drawPath(triangle);
    p.setFont(TextFont("DejaVu Sans", side * 0.55, true));
    p.setPen(QColor(60, 30, 0));
    p.drawText(QRectF(w / 2 - side / 2, h * 0.25, side, side * 0.7), Qt::AlignCenter, "!");
}

// --- instrument pictures, drawn in a 60 x 40 box --------------------------------

void Koto(QPainter& p) {
    // Instrument pictures use fixed 60 × 40 units; main scales them to the output size.
    p.setPen(QPen(kDarkWood, 1.5));
    p.setBrush(kWood);
    QPainterPath body;
    body.moveTo(4, 28);
    body.quadTo(30, 18, 56, 8);
    body.lineTo(58, 14);
    body.quadTo(32, 26, 6, 35);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(QColor(250, 240, 210), 0.6));
    // Five light strings, 1.3 units apart, run along the slanted body.
    for (int i = 0; i < 5; ++i) {
        const double d = 1.3 * i;
        p.drawLine(QPointF(7, 29.5 + d), QPointF(55, 10.5 + d));
    }
    p.setPen(QPen(Qt::white, 1.2));
    // Bridges step 7 units to the right, and their y follows a slope of 0.4 so each one sits on
    // the body. The term i % 3 varies how far their tops lean.
    for (int i = 0; i < 5; ++i) {
        const double x = 16 + 7 * i;
        const double y = 29 - 0.4 * (x - 6);
        p.drawLine(QPointF(x, y + 2.5), QPointF(x + 1.5, y + 0.5 + 1.3 * (i % 3)));
    }
}

void MusicBox(QPainter& p) {
    p.setPen(QPen(kDarkWood, 1.5));
    p.setBrush(kWood);
    p.drawRect(QRectF(10, 18, 34, 16));
    p.setBrush(QColor(190, 130, 70));
    QPainterPath lid;
    lid.moveTo(10, 18);
    lid.lineTo(16, 6);
    lid.lineTo(50, 6);
    lid.lineTo(44, 18);
    lid.closeSubpath();
    p.drawPath(lid);
    p.setPen(QPen(kGold, 2));
    p.drawLine(QPointF(44, 26), QPointF(52, 26));
    p.drawLine(QPointF(52, 26), QPointF(52, 20));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(52, 19), 2, 2);
    // A single note glyph on the lid, drawn with a staff space of 2.6 units.
    PutMusic(p, 21, 6, 2.6, "e", kInk);
}

void Banjo(QPainter& p) {
    p.setPen(QPen(kDarkWood, 2.5));
    p.drawLine(QPointF(24, 22), QPointF(57, 6));
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.setBrush(QColor(245, 240, 225));
    // The head is drawn after the neck, so it covers the neck's lower end.
    p.drawEllipse(QPointF(18, 25), 13, 13);
    p.setPen(QPen(QColor(200, 200, 200), 0.5));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(12, 28 + i * 0.8), QPointF(56, 6.5 + i * 0.8));
    }
}

void Piano(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Seven white keys share 52 units starting at x = 4. Black keys are centred on the boundaries
    // after keys 0, 1, 3, 4 and 5, which leaves the gaps of a keyboard after keys 2 and 6.
    const double keyWidth = 52.0 / 7;
    for (int i = 0; i < 7; ++i) {
        p.drawRect(QRectF(4 + i * keyWidth, 8, keyWidth, 26));
    }
    p.setBrush(Qt::black);
    for (int i : {0, 1, 3, 4, 5}) {
        p.drawRect(QRectF(4 + (i + 1) * keyWidth - 2.2, 8, 4.4, 15));
    }
}

void Organ(QPainter& p) {
    // Pipe heights rise to a middle peak, and each pipe's top lies at 37 − height.
    const double heights[] = {14, 20, 27, 32, 27, 20, 14};
    for (int i = 0; i < 7; ++i) {
        const double x = 7 + i * 7;
        const double top = 37 - heights[i];
        // A horizontal gradient across each 6-unit pipe is brightest in the middle, so the pipe
        // looks round.
        QLinearGradient metal(x, 0, x + 6, 0);
        metal.setColorAt(0, QColor(150, 150, 160));
        metal.setColorAt(0.5, QColor(235, 235, 240));
        metal.setColorAt(1, QColor(130, 130, 140));
        p.setPen(QPen(QColor(80, 80, 90), 0.8));
        p.setBrush(metal);
        p.drawRect(QRectF(x, top, 6, heights[i] - 3));
        p.setBrush(Qt::black);
        // The dark mouth sits 8 units above the pipe's nominal end. The drawn body stops 3 units
        // short of that end, where the foot joins.
        p.drawEllipse(QRectF(x + 1, top + heights[i] - 8, 4, 2));
        p.setBrush(QColor(200, 200, 210));
        QPainterPath foot;
        // Each foot narrows from the full 6-unit width at y = 34 to 1.6 units at y = 38.
        foot.moveTo(x, 34);
        foot.lineTo(x + 6, 34);
        foot.lineTo(x + 3.8, 38);
        foot.lineTo(x + 2.2, 38);
        foot.closeSubpath();
        p.drawPath(foot);
    }
}

void Viola(QPainter& p) {
    // save and restore keep the move, scale and −60° turn from leaking into later drawing. Inside
    // this frame, the body lies along the x axis.
    p.save();
    p.translate(27, 23);
    p.scale(0.85, 0.85);
    p.rotate(-60);
    p.setPen(QPen(kDarkWood, 1.2));
    p.setBrush(QColor(180, 90, 30));
    QPainterPath body;
    body.addEllipse(QPointF(-8, 0), 8, 7);
    body.addEllipse(QPointF(5, 0), 6.5, 5.5);
    body.addRect(QRectF(-4, -4, 6, 8));
    // simplified merges the two ellipses and the waist rectangle into one outline, so no inner
    // edges are stroked where they overlap.
    p.drawPath(body.simplified());
    p.setBrush(kDarkWood);
    p.drawRect(QRectF(10, -1.3, 16, 2.6));
    p.drawEllipse(QPointF(27, 0), 2, 2);
    p.setPen(QPen(Qt::black, 0.8));
    p.drawLine(QPointF(-3, -3), QPointF(-6, -2));
    p.drawLine(QPointF(-3, 3), QPointF(-6, 2));
    p.setPen(QPen(QColor(240, 230, 200), 0.4));
    // Two strings run from the body to the end of the neck.
    p.drawLine(QPointF(-14, -0.6), QPointF(26, -0.6));
    p.drawLine(QPointF(-14, 0.6), QPointF(26, 0.6));
    p.restore();
}

void Flute(QPainter& p) {
    // The vertical gradient spans 16..24, slightly past the 17..23 tube, so the tube shades from
    // light to dark.
    QLinearGradient silver(0, 16, 0, 24);
    silver.setColorAt(0, QColor(240, 240, 245));
    silver.setColorAt(1, QColor(140, 140, 150));
    p.setPen(QPen(QColor(90, 90, 100), 0.8));
    p.setBrush(silver);
    p.drawRoundedRect(QRectF(3, 17, 54, 6), 2, 2);
    p.setBrush(QColor(60, 60, 70));
    // Six finger holes sit 5.5 units apart from x = 22, and a separate wider hole sits near the
    // left end.
    for (int i = 0; i < 6; ++i) {
        p.drawEllipse(QPointF(22 + i * 5.5, 20), 1.5, 1.5);
    }
    p.drawEllipse(QPointF(9, 20), 1.8, 1.2);
}

void Oboe(QPainter& p) {
    p.save();
    p.translate(30, 20);
    p.rotate(-35);
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(40, 30, 30));
    QPainterPath tube;
    tube.moveTo(-24, -1.5);
    tube.lineTo(18, -2.5);
    tube.lineTo(24, -4);
    tube.lineTo(24, 4);
    tube.lineTo(18, 2.5);
    tube.lineTo(-24, 1.5);
    tube.closeSubpath();
    p.drawPath(tube);
    p.setBrush(QColor(220, 190, 120));
    // The reed sits at the narrow left end of the tube.
    p.drawRect(QRectF(-29, -0.8, 5, 1.6));
    p.setPen(QPen(QColor(210, 210, 220), 1));
    for (int i = 0; i < 6; ++i) {
        p.drawLine(QPointF(-16 + i * 5.5, -2.4), QPointF(-16 + i * 5.5, 2.4));
    }
    p.restore();
}

void PlayWave(QPainter& p) {
    p.setPen(QPen(kInk, 1.4));
    QPainterPath wave;
    wave.moveTo(4, 20);
    for (int x = 4; x <= 40; ++x) {
        // The envelope sin((x − 4) / 36 · π) is zero at x = 4 and x = 40 and reaches 1 at x = 22.
        // The wave therefore starts and ends on y = 20 and swings up to 12 units at its middle.
        const double envelope = std::sin((x - 4) / 36.0 * M_PI);
        wave.lineTo(x, 20 - 12 * envelope * std::sin(x * 1.3));
    }
    p.drawPath(wave);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 140, 60));
    // The green play triangle fills the space to the right of the wave.
    QPainterPath play;
    play.moveTo(44, 11);
    play.lineTo(57, 20);
    play.lineTo(44, 29);
    play.closeSubpath();
    p.drawPath(play);
}

// --- tool pane images, drawn in a 40 x 40 box ------------------------------------

void Speaker(QPainter& p, bool loud) { SpeakerSign(p, loud, kInk, QColor(190, 30, 30)); }

void Pedal(QPainter& p) {
    p.setPen(QPen(QColor(90, 70, 20), 1.2));
    QLinearGradient brass(0, 10, 0, 30);
    // A vertical gradient over the pedal's height gives the brass shading.
    brass.setColorAt(0, QColor(250, 220, 120));
    brass.setColorAt(1, QColor(170, 130, 30));
    p.setBrush(brass);
    QPainterPath pedal;
    pedal.moveTo(8, 28);
    pedal.lineTo(30, 12);
    pedal.quadTo(36, 9, 35, 15);
    pedal.lineTo(14, 32);
    pedal.closeSubpath();
    p.drawPath(pedal);
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(4, 30, 32, 5));
}

void Loop(QPainter& p) {
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree. The two 150° arcs cover 30°..180° and 210°..360°,
    // leaving gaps at 0°..30° and 180°..210° for the arrowheads.
    p.drawArc(QRectF(7, 7, 26, 26), 30 * 16, 150 * 16);
    p.drawArc(QRectF(7, 7, 26, 26), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Each head is a triangle with its point at tip and two corners 7 units away, at angle ± 0.5
    // radians, so angle points from the tip back along the arrow.
    const auto head = [&](QPointF tip, double angle) {
        QPainterPath arrow;
        arrow.moveTo(tip);
        arrow.lineTo(tip + QPointF(7 * std::cos(angle + 0.5), 7 * std::sin(angle + 0.5)));
        arrow.lineTo(tip + QPointF(7 * std::cos(angle - 0.5), 7 * std::sin(angle - 0.5)));
        arrow.closeSubpath();
        p.drawPath(arrow);
    };
    head(QPointF(31, 12), M_PI * 0.95);
    head(QPointF(9, 28), -M_PI * 0.05);
}

void Transport(QPainter& p, char which) {
    p.setPen(Qt::NoPen);
    // Play is green and stop is red; any other letter is drawn in ink.
    p.setBrush(which == 'p' ? QColor(20, 140, 60) : which == 's' ? QColor(180, 30, 30) : kInk);
    // 'p' draws the triangle and 'a' the two pause bars. Any other letter, including 's', draws
    // the square.
    if (which == 'p') {
        QPainterPath play;
        play.moveTo(11, 7);
        play.lineTo(33, 20);
        play.lineTo(11, 33);
        play.closeSubpath();
        p.drawPath(play);
    } else if (which == 'a') {
        p.drawRect(QRectF(10, 8, 7, 24));
        p.drawRect(QRectF(23, 8, 7, 24));
    } else {
        p.drawRect(QRectF(9, 9, 22, 22));
    }
}

void NewPage(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(9, 4);
    page.lineTo(25, 4);
    page.lineTo(32, 11);
    page.lineTo(32, 36);
    page.lineTo(9, 36);
    page.closeSubpath();
    p.drawPath(page);
    // The two lines mark the folded corner cut off by the page outline.
    p.drawLine(QPointF(25, 4), QPointF(25, 11));
    p.drawLine(QPointF(25, 11), QPointF(32, 11));
    p.setPen(QPen(QColor(150, 150, 150), 0.7));
    for (int i = 0; i < 5; ++i) {
        p.drawLine(QPointF(12, 18 + 2.5 * i), QPointF(29, 18 + 2.5 * i));
    }
}

void OpenFolder(QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 10), 1.2));
    p.setBrush(QColor(240, 200, 90));
    // The folder's back and its tab are drawn first, so the lighter front flap covers their lower
    // part.
    p.drawRect(QRectF(5, 12, 28, 20));
    p.drawRect(QRectF(5, 9, 11, 4));
    p.setBrush(QColor(255, 225, 130));
    QPainterPath front;
    front.moveTo(5, 32);
    front.lineTo(10, 17);
    front.lineTo(37, 17);
    front.lineTo(33, 32);
    front.closeSubpath();
    p.drawPath(front);
}

void SaveDisk(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(6, 6, 28, 28), 2, 2);
    p.setBrush(QColor(220, 220, 225));
    // The grey shutter at the top of the disk, with a dark slot inside it.
    p.drawRect(QRectF(12, 6, 16, 10));
    p.setBrush(kInk);
    p.drawRect(QRectF(22, 8, 4, 6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 20, 20, 12));
}

void EditPen(QPainter& p) {
    p.save();
    // Turned −45° about the box centre, so the pen runs diagonally with its tip toward the lower
    // left.
    p.translate(20, 20);
    p.rotate(-45);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kGold);
    p.drawRect(QRectF(-12, -3.5, 20, 7));
    p.setBrush(QColor(240, 150, 150));
    p.drawRect(QRectF(8, -3.5, 4, 7));
    p.setBrush(QColor(240, 220, 180));
    QPainterPath tip;
    tip.moveTo(-12, -3.5);
    tip.lineTo(-19, 0);
    tip.lineTo(-12, 3.5);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void Exit(QPainter& p) {
    p.setPen(QPen(kDarkWood, 1.2));
    p.setBrush(kWood);
    // This door is 38 units tall, which fits because its table entry uses a 45 × 48 design box
    // instead of the 40 × 40 tool box.
    p.drawRect(QRectF(6, 4, 18, 38));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(20, 24), 1.5, 1.5);
    p.setPen(QPen(QColor(180, 30, 30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A red arrow leaves the door to the right; its two short strokes meet at the point (40, 24).
    p.drawLine(QPointF(27, 24), QPointF(40, 24));
    p.drawLine(QPointF(35, 19), QPointF(40, 24));
    p.drawLine(QPointF(35, 29), QPointF(40, 24));
}

void Metronome(QPainter& p) {
    p.setPen(QPen(kDarkWood, 1.2));
    p.setBrush(kWood);
    QPainterPath body;
    body.moveTo(14, 4);
    body.lineTo(26, 4);
    body.lineTo(33, 36);
    body.lineTo(7, 36);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(250, 235, 200));
    p.drawRect(QRectF(13, 26, 14, 7));
    p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
    // The pendulum runs from a pivot near the base toward the upper right, and the gold weight
    // sits partway along it.
    p.drawLine(QPointF(20, 31), QPointF(28, 7));
    p.setBrush(kGold);
    p.drawRect(QRectF(23.5, 14, 5, 3));
}

// Drawn at the real image size with no design box, so w and h are the output pixels.
void SpeedTrack(QPainter& p, const QSize& size) {
    const double w = size.width(), h = size.height();
    QLinearGradient groove(0, 0, w, 0);
    groove.setColorAt(0, QColor(120, 120, 120));
    groove.setColorAt(0.5, QColor(40, 40, 40));
    groove.setColorAt(1, QColor(120, 120, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(groove);
    // A groove 5 pixels wide, centred, with a 2-pixel margin at the top and bottom.
    p.drawRoundedRect(QRectF(w / 2 - 2.5, 2, 5, h - 4), 2, 2);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // Eleven ticks run from y = 4 to y = h − 4, and ticks 0, 5 and 10 are longer. For h = 120,
    // they fall 11.2 pixels apart.
    for (int i = 0; i <= 10; ++i) {
        const double y = 4 + i * (h - 8) / 10;
        p.drawLine(QPointF(1, y), QPointF(i % 5 == 0 ? 5 : 3.5, y));
    }
}

void SpeedKnob(QPainter& p, const QSize& size) {
    const double w = size.width(), h = size.height();
    QLinearGradient metal(0, 0, 0, h);
    metal.setColorAt(0, QColor(250, 250, 250));
    metal.setColorAt(1, QColor(150, 150, 155));
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
    p.setPen(QPen(QColor(190, 30, 30), 2));
    // A red line across the knob's middle marks its position on the track.
    p.drawLine(QPointF(3, h / 2), QPointF(w - 3, h / 2));
}

void PictureFrame(QPainter& p) {
    p.setPen(QPen(kDarkWood, 2));
    p.setBrush(QColor(200, 230, 255));
    p.drawRect(QRectF(5, 8, 30, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 60));
    QPainterPath hills;
    hills.moveTo(6, 31);
    hills.lineTo(15, 19);
    hills.lineTo(21, 26);
    hills.lineTo(27, 20);
    hills.lineTo(34, 31);
    hills.closeSubpath();
    p.drawPath(hills);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(28, 14), 2.5, 2.5);
}

struct Picture {
    QSize size;
    // An empty design means the drawing receives the output size and is not scaled.
    QSize design;       // the box the drawing is made in; empty: drawn at its own size
    std::function<void(QPainter&, const QSize&)> draw;
};

std::map<QString, Picture> Pictures() {
    const QSize instrument(60, 40), tool(40, 40);
    // Wraps a drawing that ignores size in the two-argument form that Picture::draw needs.
    const auto in = [](std::function<void(QPainter&)> f) {
        return [f](QPainter& p, const QSize&) { f(p); };
    };
    // Each entry gives the output size, the design box and the drawing. For example, ImgSpOn is
    // drawn in the 40 × 40 tool box and scaled by 0.8 to 32 × 32.
    std::map<QString, Picture> pictures{
        {"Zel31.png", {{1280, 800}, {}, Title}},
        {"ImgLogo.png", {{1280, 800}, {}, Logo}},
        {"Molvek1Image.png", {{75, 53}, {}, SmallLogo}},
        {"Attention.png", {{480, 270}, {}, Attention}},
        {"InsImage0.png", {instrument, instrument, in(Koto)}},
        {"InsImage1.png", {instrument, instrument, in(MusicBox)}},
        {"InsImage2.png", {instrument, instrument, in(Banjo)}},
        {"InsImage3.png", {instrument, instrument, in(Piano)}},
        {"InsImage4.png", {instrument, instrument, in(Organ)}},
        {"InsImage5.png", {instrument, instrument, in(Viola)}},
        {"InsImage6.png", {instrument, instrument, in(Flute)}},
        {"InsImage7.png", {instrument, instrument, in(Oboe)}},
        {"InsImage10.png", {instrument, instrument, in(PlayWave)}},
        {"ImgSpOn.png", {{32, 32}, tool, in([](QPainter& p) { Speaker(p, true); })}},
        {"ImgSpOff.png", {{32, 32}, tool, in([](QPainter& p) { Speaker(p, false); })}},
        {"PedalCh.png", {tool, tool, in(Pedal)}},
        {"ChLoop.png", {tool, tool, in(Loop)}},
        {"PlayCmd.png", {tool, tool, in([](QPainter& p) { Transport(p, 'p'); })}},
        {"PauseCmd.png", {tool, tool, in([](QPainter& p) { Transport(p, 'a'); })}},
        {"StopCmd.png", {tool, tool, in([](QPainter& p) { Transport(p, 's'); })}},
        {"NewImage.png", {tool, tool, in(NewPage)}},
        {"LoadFile.png", {tool, tool, in(OpenFolder)}},
        {"SaveImage.png", {tool, tool, in(SaveDisk)}},
        {"EditorCh.png", {tool, tool, in(EditPen)}},
        {"ExitImage.png", {{45, 48}, {45, 48}, in(Exit)}},
        {"ZarbAval.png", {tool, tool, in(Metronome)}},
        {"Image1.png", {{16, 120}, {}, SpeedTrack}},
        {"Image2.png", {{32, 16}, {}, SpeedKnob}},
        {"CmdJpg.png", {tool, tool, in(PictureFrame)}},
    };
    // These are added after the fixed table, so a palette or meter name equal to an entry above
    // replaces it. They are drawn at their own size, with no design box.
    for (auto& [name, draw] : PalettePictures()) {
        pictures[name] = {PalettePictureSize, {}, [draw](QPainter& p, const QSize&) { draw(p); }};
    }
    for (auto& [name, draw] : FMeterPictures()) {
        pictures[name] = {FMeterPictureSize, {}, [draw](QPainter& p, const QSize&) { draw(p); }};
    }
    return pictures;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // At least one picture name must follow the font and the folder.
    if (argc < 4) {
        std::fprintf(stderr, "usage: draw_pictures ZELF31_.TTF OUTDIR NAME.png...\n");
        return 2;
    }
    // Registers the music font with the application's font database before any picture is drawn.
    if (QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1])) < 0) {
        std::fprintf(stderr, "draw_pictures: cannot load the music font %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const auto pictures = Pictures();
    // Pictures are made in the order given. The first unknown name ends the program with 2, and
    // files already written stay in place.
    for (int i = 3; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const auto found = pictures.find(name);
        if (found == pictures.end()) {
            std::fprintf(stderr, "draw_pictures: no drawing for %s\n", argv[i]);
            return 2;
        }
        const Picture& picture = found->second;
        // Premultiplied ARGB filled with transparency, so any area a drawing leaves untouched
        // stays transparent in the PNG.
        QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            if (!picture.design.isEmpty()) {
                // The scale is set per axis from output size over design size: 60 × 40 into 60 ×
                // 40 gives 1, and 40 × 40 into 32 × 32 gives 0.8.
                p.scale(double(picture.size.width()) / picture.design.width(),
                        double(picture.size.height()) / picture.design.height());
            }
            picture.draw(p, picture.design.isEmpty() ? picture.size : picture.design);
        }
        // The path joins outDir and the name with "/". A failed save ends the program with 1.
        if (!image.save(outDir + "/" + name, "PNG")) {
            std::fprintf(stderr, "draw_pictures: cannot write %s/%s\n", argv[2], argv[i]);
            return 1;
        }
    }
    return 0;
}
