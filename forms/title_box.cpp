#include "forms/title_box.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include "forms/text_area_press.h"

namespace nuvelo {

namespace {

constexpr int kBorder = 1;

// Whole pixels that hold `extent`; a trace of rounding takes none.
int WholePixels(qreal extent) { return extent > 0.01 ? int(std::ceil(extent - 0.01)) : 0; }

}  // namespace

TitleBox::TitleBox(QWidget* parent) : PlainTextBox(parent) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &TitleBox::MakeRoomForMarks);
    connect(this, &QPlainTextEdit::textChanged, this, &TitleBox::ShowHorizontalBarForWidestLine);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TitleBox::KeepCaretClearOfBorder);
    SelectOnEveryPress(*this);
    // The text area reports a few pixels of room to scroll even when every
    // line fits; the box keeps those unscrolled whenever the range changes.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            KeepLinesUnscrolled();
        }
    });
    // No line fits the strip whole, so the text area counts one to scroll
    // down to there: a drag from the strip to below it would scroll it, and
    // leave it so for the clicks after. The strip keeps its lines where the
    // open box shows them.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (maximum > 0 && IsStrip()) {
            verticalScrollBar()->setRange(0, 0);
        }
    });
    MakeRoomForMarks();
}

bool TitleBox::IsStrip() const { return height() < lineHeight_ + 2 * document()->documentMargin(); }

void TitleBox::KeepLinesUnscrolled() {
    // Right to left, the bar's start (no offset) is its maximum.
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(isRightToLeft() ? bar->maximum() : bar->minimum());
}

void TitleBox::setText(const QString& title) {
    // Line ends as the file had them (CR LF, CR, LF) become one line break each.
    QString lines = title;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (lines != toPlainText()) {
        setPlainText(lines);
    }
}

void TitleBox::setFrame(bool shown) {
    if (frame_ != shown) {
        frame_ = shown;
        viewport()->update();
    }
}

TitleBox::Extent TitleBox::Measure(const QStringList& lines) const {
    // Each line laid out as the text area lays it out, and the ink of its
    // glyphs measured against the line's top and bottom.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(layoutDirection());
    qreal lineHeight = 0;
    qreal pastLine = 0;
    qreal widest = 0;
    for (const QString& text : lines) {
        QTextLayout layout(text, font());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        lineHeight = std::max(lineHeight, line.height());
        widest = std::max(widest, line.naturalTextWidth());
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont face = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i) {
                const QRectF ink = face.boundingRect(glyphs[i]).translated(at[i]);
                if (!ink.isEmpty()) {
                    pastLine = std::max({pastLine, -ink.top(), ink.bottom() - line.height()});
                }
            }
        }
    }
    const int margin = kBorder + std::max(WholePixels(pastLine), cursorWidth() + 2);
    return {WholePixels(lineHeight), margin, WholePixels(widest)};
}

QStringList TitleBox::Lines() const {
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        lines.push_back(block.text());
    }
    return lines;
}

QSize TitleBox::LeastSizeFor(const QStringList& lines) const {
    const Extent extent = Measure(lines);
    // The margin of the text typed so far may be the larger.
    const int margin = std::max(extent.margin, int(document()->documentMargin()));
    // A caret at either end of the widest line, a pixel clear of the border.
    const int width = extent.widest + cursorWidth() + 2 * (margin + 1);
    // The text area lets a line count as shown only a pixel clear of the
    // bottom margin.
    const int height = int(lines.size()) * extent.lineHeight + 2 * margin + 1;
    return {width, height};
}

void TitleBox::MakeRoomForMarks() {
    const Extent extent = Measure(Lines());
    lineHeight_ = extent.lineHeight;
    widest_ = extent.widest;
    // The text area's margin is the same on every side; the text is centred,
    // so the sides cost the lines no place.
    if (document()->documentMargin() != extent.margin) {
        document()->setDocumentMargin(extent.margin);
    }
}

bool TitleBox::LineWiderThan(int width) const {
    // As LeastSizeFor counts a line's room: a pixel between the margin and the border.
    const int margin = int(document()->documentMargin());
    return widest_ + cursorWidth() + 2 * (margin + 1) > width;
}

int TitleBox::HorizontalBarHeightAt(int width) const {
    return LineWiderThan(width) ? horizontalScrollBar()->sizeHint().height() : 0;
}

void TitleBox::KeepCaretClearOfBorder() {
    // Only while a line is wider than the box, which is while its bar shows.
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOn) {
        return;
    }
    // The caret and a pixel beside it inside the border, as the text area
    // keeps it inside its own edges: in the middle when it has to move.
    const QRect caret = cursorRect();
    const int width = viewport()->width();
    if (caret.left() >= kBorder + 1 && caret.right() <= width - 1 - kBorder - 1) {
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    const int offset = isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
    const int x = caret.center().x() + offset - width / 2;
    bar->setValue(isRightToLeft() ? bar->maximum() - x : x);
}

void TitleBox::ShowHorizontalBarForWidestLine() {
    // The strip, thinner than a line, never shows the bar: it would take
    // the whole strip, and the click that opens the box with it.
    const bool wider = !IsStrip() && LineWiderThan(viewport()->width());
    // A centred line wider than the text area would begin left of it, where
    // no scrolling reaches; from the left edge every part of it is in reach,
    // right to left too.
    QTextOption option = document()->defaultTextOption();
    const Qt::Alignment alignment = wider ? Qt::AlignLeft | Qt::AlignAbsolute : Qt::AlignHCenter;
    if (option.alignment() != alignment) {
        option.setAlignment(alignment);
        document()->setDefaultTextOption(option);
    }
    setHorizontalScrollBarPolicy(wider ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Right to left the text area counts the bar's value from the lines' far
    // end, while the bar draws its knob from the left as ever: turned round,
    // the knob stands where the part shown stands in the lines.
    horizontalScrollBar()->setInvertedAppearance(isRightToLeft());
    if (wider) {
        KeepCaretClearOfBorder();
    } else {
        KeepLinesUnscrolled();
    }
}

namespace {

// `handle` given `event`, or, for a place in the margin above the first line
// of `box`, the same event on the middle of that line. The text area would
// put the caret at the title's start there, whatever the x. The strip may not
// reach below the margin at all, and the click that opens it is released in
// the margin of the open box.
template <typename Handle>
void OnFirstLine(const QPlainTextEdit& box, QMouseEvent* event, Handle handle) {
    const qreal firstLine = box.cursorRect(QTextCursor(box.document())).center().y();
    const qreal y = event->position().y();
    if (y < 0 || y >= firstLine) {
        handle(event);
        return;
    }
    const QPointF down(0, firstLine - y);
    QMouseEvent onLine(event->type(), event->position() + down, event->scenePosition() + down,
                       event->globalPosition() + down, event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
    onLine.setTimestamp(event->timestamp());
    handle(&onLine);
    event->setAccepted(onLine.isAccepted());
}

}  // namespace

void TitleBox::mousePressEvent(QMouseEvent* event) {
    OnFirstLine(*this, event, [this](QMouseEvent* e) { PlainTextBox::mousePressEvent(e); });
}

void TitleBox::mouseMoveEvent(QMouseEvent* event) {
    OnFirstLine(*this, event, [this](QMouseEvent* e) { PlainTextBox::mouseMoveEvent(e); });
}

void TitleBox::mouseReleaseEvent(QMouseEvent* event) {
    OnFirstLine(*this, event, [this](QMouseEvent* e) { PlainTextBox::mouseReleaseEvent(e); });
}

void TitleBox::mouseDoubleClickEvent(QMouseEvent* event) {
    OnFirstLine(*this, event, [this](QMouseEvent* e) { PlainTextBox::mouseDoubleClickEvent(e); });
}

void TitleBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    ShowHorizontalBarForWidestLine();
}

void TitleBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        MakeRoomForMarks();
        ShowHorizontalBarForWidestLine();
    }
}

void TitleBox::scrollContentsBy(int dx, int dy) {
    QPlainTextEdit::scrollContentsBy(dx, dy);
    // The text area moves its pixels along as it scrolls, the border's too;
    // the border is drawn again at the edge instead.
    if (frame_) {
        viewport()->update();
    }
}

void TitleBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (frame_) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace nuvelo
