#include "forms/title_box.h"

#include <QTextDocument>
#include <QTextOption>

namespace nuvelo {

TitleBox::TitleBox(QWidget* parent) : QPlainTextEdit(parent) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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

void TitleBox::setFrame(bool shown) { setFrameShape(shown ? QFrame::Box : QFrame::NoFrame); }

}  // namespace nuvelo
