// Draws the check sheet of the music font: every character over a staff, put
// where the drawing procedures put it in a typical use, with its code and name.
// Pale blue: where the glyph table says the ink must fall; red cross: the glyph's
// SMuFL origin; grey: neighbouring signs and lines that the sign must fit.
//
//   zelf31_check_sheet ZELF31_.TTF OUT.PNG
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <map>
#include <vector>

#include "glyphs/zelf31_codes.h"

namespace {

using namespace nuvelo;

constexpr double kSpace = 20;          // pixels per staff space
constexpr int kColumns = 8;
constexpr double kCellWidth = 9;       // staff spaces
constexpr double kCellHeight = 24;
constexpr double kStaffBottom = 16;    // StaffY inside a cell
constexpr double kStaffLeft = 2.5;     // x of the sign's drawing cursor inside a cell

struct Put {
    int code;
    double x, y;        // cell top-left relative to (drawing cursor, StaffY)
    double size = 1;
    bool context = false;
};

struct Line {
    double x, y1, y2;   // a vertical line relative to (drawing cursor, StaffY)
};

struct Placement {
    std::vector<Put> puts;
    std::vector<Line> lines;
};

// Note cells lie h + 5.55 above StaffY, accidental cells h + 5.5; a mark above
// an up-stem note at height h stands on a baseline 5 above its head.
double NoteY(double h) { return -h - 5.55; }
double MarkY(double h) { return -h - 5 - 5.55; }

std::map<int, Placement> Placements() {
    std::map<int, Placement> p;
    const auto note = [&](int code, double h) { p[code] = {{{code, 0, NoteY(h)}}, {}}; };
    for (int c : {101, 120, 114, 113, 104, 59}) note(c, 1);   // stem up
    for (int c : {69, 88, 82, 81, 72, 58}) note(c, 3);        // stem down
    for (int c : {78, 119, 37}) note(c, 2);
    p[41] = {{{41, 0, -7.55}, {40, 0.5, -7.55, 1, true}}, {}};
    p[40] = {{{40, 0.5, -7.55}, {41, 0, -7.55, 1, true}}, {}};
    p[97] = {{{97, 0, -8}}, {}};
    p[100] = {{{100, 0, -7.5}}, {}};
    p[174] = {{{174, 0, -7}}, {}};
    p[68] = {{{68, 0, -7.5}}, {}};
    // A half rest, then a whole rest: three puts 0.1 apart each.
    p[45] = {{{45, 0, -7.6}, {45, 0, -7.7}, {45, 0, -7.8}, {45, 3, -8.3}, {45, 3, -8.4}, {45, 3, -8.5}}, {}};
    // Dots after a head in a space and after a head on a line.
    p[216] = {{{78, 0, NoteY(1.5), 1, true}, {216, 1.2, -1.5 - 4.95},
               {78, 3.5, NoteY(2), 1, true}, {216, 4.7, -2 - 5.25}}, {}};
    // Staccato below an up-stem head, above a down-stem head.
    p[46] = {{{113, 0, NoteY(1), 1, true}, {46, 0.35, -1 - 4.4},
              {81, 3, NoteY(3), 1, true}, {46, 3.5, -3 - 7.3}}, {}};
    for (int c : {35, 98, 110, 60, 33}) {
        p[c] = {{{c, 0, -2 - 5.5}, {78, 1.5, NoteY(2), 1, true}}, {}};
    }
    p[38] = {{{38, 0, -5.6}}, {}};
    p[63] = {{{63, 0, 2.13}}, {}};
    p[91] = {{{91, 0.3, -5.5}}, {{0, -4, 0}, {0.3, -4, 0}}};
    p[125] = {{{125, 0, -5.5}}, {{1.2, -4, 0}}};
    p[93] = {{{93, 0, -5.5}}, {{0.2, -4, 0}}};
    p[64] = {{{64, 0, -13}}, {}};
    p[145] = {{{145, 0, -6.45}}, {{1.2, -3.5, -0.5}, {1.3, -3.5, -0.5}}};
    for (int c = 48; c <= 57; ++c) {
        p[c] = {{{c, 0, -8.5}, {c, 0, -6.5}}, {}};
    }
    const auto mark = [&](int code) {
        p[code] = {{{113, 0, NoteY(1), 1, true}, {code, 0.8, MarkY(1)}}, {}};
    };
    for (int c : {96, 118, 94, 62, 43}) mark(c);
    p[105] = {{{113, 0, NoteY(1), 1, true}, {96, 0.8, MarkY(1), 1, true}, {105, 0.8 + 2.084, MarkY(1)}}, {}};
    p[109] = {{{113, 0, NoteY(1), 1, true}, {109, 0, MarkY(1) + 0.2}}, {}};
    p[241] = {{{113, 0, NoteY(1), 1, true}, {241, 0.4, MarkY(1) + 1}}, {}};
    for (int c = 242; c <= 246; ++c) {
        p[c] = {{{113, 0, NoteY(1), 1, true}, {c, 0.4, MarkY(1) + 2.9, 0.5}}, {}};
    }
    p[249] = {{{113, 0, NoteY(1), 1, true}, {243, 0.4, MarkY(1) + 2.9, 0.5, true}, {249, 0.4, MarkY(1) + 2.9, 0.5}}, {}};
    p[250] = {{{113, 0, NoteY(1), 1, true}, {243, 0.4, MarkY(1) + 2.9, 0.5, true}, {250, 0.4, MarkY(1) + 2.9, 0.5}}, {}};
    p[205] = {{{113, 0, NoteY(1), 1, true}, {205, 0.8, MarkY(1) + 2.9, 0.5}}, {}};
    // Tekye below an up-stem head and above a down-stem head, at 1.25 times the size.
    p[111] = {{{113, 0, NoteY(1), 1, true}, {111, 0.5, -1 - 5.8, 1.25},
               {81, 3.5, NoteY(3), 1, true}, {111, 4.0, -3 - 8.2, 1.25}}, {}};
    p[32] = {{{32, 0, NoteY(2)}}, {}};
    p[47] = {{{47, 0, -6.5}}, {}};
    p[67] = {{{67, 0, -7.5}}, {}};
    return p;
}

const ZelF31GlyphInfo* Info(int code) {
    for (const auto& g : ZelF31GlyphTable) {
        if (g.code == code) {
            return &g;
        }
    }
    return nullptr;
}

enum class Layer { Ink, Glyph, Anchor };

// One put in one layer: the expected ink box under everything, then the glyphs,
// then the origin crosses on top, so that no layer hides another.
void Draw(QPainter& p, const QFont& font, const QPointF& cell, const Put& put, Layer layer) {
    const ZelF31GlyphInfo* info = Info(put.code);
    p.save();
    p.translate(cell);
    p.scale(put.size, put.size);    // from here on, pixels at full size
    if (layer == Layer::Ink && !put.context && info != nullptr && info->inkRight > info->inkLeft) {
        p.fillRect(QRectF(QPointF(info->inkLeft, info->inkTop) * kSpace,
                          QPointF(info->inkRight, info->inkBottom) * kSpace),
                   QColor(190, 220, 255));
    } else if (layer == Layer::Glyph) {
        p.setFont(font);
        p.setPen(put.context ? QColor(150, 150, 150) : Qt::black);
        // The cell top is the ascent: 5.55 staff spaces above the baseline.
        p.drawText(QPointF(0, 5.55 * kSpace), QString(QChar(char16_t(0xF000 + put.code))));
    } else if (layer == Layer::Anchor && !put.context && info != nullptr) {
        const QPointF o(info->anchorX * kSpace, info->anchorY * kSpace);
        p.setPen(QPen(Qt::red, 1.5 / put.size));
        const double r = 0.25 * kSpace / put.size;
        p.drawLine(o + QPointF(-r, 0), o + QPointF(r, 0));
        p.drawLine(o + QPointF(0, -r), o + QPointF(0, r));
    }
    p.restore();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelf31_check_sheet ZELF31_.TTF OUT.PNG\n");
        return 2;
    }
    const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains("ZelF31")) {
        std::fprintf(stderr, "zelf31_check_sheet: %s holds no face ZelF31\n", argv[1]);
        return 1;
    }
    QFont music("ZelF31");
    music.setPixelSize(int(4 * kSpace));
    music.setHintingPreference(QFont::PreferNoHinting);
    QFont caption("DejaVu Sans");
    caption.setPixelSize(14);

    const auto placements = Placements();
    const int rows = (ZelF31GlyphCount + kColumns - 1) / kColumns;
    QImage sheet(int(kColumns * kCellWidth * kSpace), int(rows * kCellHeight * kSpace), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);

    int index = 0;
    for (const auto& g : ZelF31GlyphTable) {
        const double left = (index % kColumns) * kCellWidth * kSpace;
        const double top = (index / kColumns) * kCellHeight * kSpace;
        ++index;
        p.setPen(QColor(230, 230, 230));
        p.drawRect(QRectF(left, top, kCellWidth * kSpace, kCellHeight * kSpace));

        const double cursorX = left + kStaffLeft * kSpace;
        const double staffY = top + kStaffBottom * kSpace;
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (int i = 0; i < 5; ++i) {
            p.drawLine(QPointF(left + 0.5 * kSpace, staffY - i * kSpace),
                       QPointF(left + (kCellWidth - 0.5) * kSpace, staffY - i * kSpace));
        }
        const auto found = placements.find(g.code);
        const Placement placement = found != placements.end() ? found->second
                                                               : Placement{{{g.code, 0, NoteY(2)}}, {}};
        for (const auto& line : placement.lines) {
            p.drawLine(QPointF(cursorX + line.x * kSpace, staffY + line.y1 * kSpace),
                       QPointF(cursorX + line.x * kSpace, staffY + line.y2 * kSpace));
        }
        for (const Layer layer : {Layer::Ink, Layer::Glyph, Layer::Anchor}) {
            for (const auto& put : placement.puts) {
                Draw(p, music, QPointF(cursorX + put.x * kSpace, staffY + put.y * kSpace), put, layer);
            }
        }
        p.setFont(caption);
        p.setPen(found != placements.end() ? Qt::black : Qt::red);
        const QString ch = g.code > 32 && g.code < 127 ? QString(" '%1'").arg(QChar(g.code)) : QString();
        p.drawText(QRectF(left + 4, top + (kCellHeight - 2.2) * kSpace, kCellWidth * kSpace - 8, 2 * kSpace),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QString("%1%2 %3").arg(g.code).arg(ch, QString::fromLatin1(g.name)));
    }
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "zelf31_check_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
