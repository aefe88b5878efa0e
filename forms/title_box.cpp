#include "forms/title_box.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

namespace nuvelo {

TitleBox::TitleBox(QWidget* parent) : QPlainTextEdit(parent) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    document()->setDocumentMargin(0);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &TitleBox::ShowHorizontalBarForWidestLine);
    // The text area reports a few pixels of room to scroll even when every
    // line fits; the box keeps those unscrolled whenever the range changes.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            KeepLinesUnscrolled();
        }
    });
}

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

void TitleBox::ShowHorizontalBarForWidestLine() {
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (QTextBlock line = document()->begin(); line.isValid(); line = line.next()) {
        widest = std::max(widest, metrics.horizontalAdvance(line.text()));
    }
    const bool wider = widest + cursorWidth() > viewport()->width();
    setHorizontalScrollBarPolicy(wider ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!wider) {
        KeepLinesUnscrolled();
    }
}

void TitleBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    ShowHorizontalBarForWidestLine();
}

void TitleBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ShowHorizontalBarForWidestLine();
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
