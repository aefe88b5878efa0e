/*
 * Reaches the desktop clipboard through the application's QClipboard, always in its Clipboard
 * mode. When no clipboard object exists, reading gives an empty string and writing or clearing
 * does nothing.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "platform/clipboard.h"

namespace nuvelo {

QString QtClipboard::Text() const {
    const QClipboard* board = QGuiApplication::clipboard();
    return board ? board->text(QClipboard::Clipboard) : QString();
}

void QtClipboard::SetText(const QString& text) {
    if (QClipboard* board = QGuiApplication::clipboard()) {
        board->setText(text, QClipboard::Clipboard);
    }
}

void QtClipboard::Clear() {
    if (QClipboard* board = QGuiApplication::clipboard()) {
        board->clear(QClipboard::Clipboard);
    }
}

}  // namespace nuvelo
