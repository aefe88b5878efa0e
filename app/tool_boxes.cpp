/*
 * Adapts Form1's tool boxes, title controls and help box to the ToolBoxes interface, handing box
 * text over as code page 1256 bytes, and passes key presses to a handler before the box sees them.
 */
#include "app/tool_boxes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "forms/form1.h"
#include "platform/cp1256.h"

namespace nuvelo {

namespace {

// Changes only the family of the widget's current font, so its size and style stay as they were.
void SetFamily(QWidget* widget, const QString& name) {
    QFont font = widget->font();
    font.setFamily(name);
    widget->setFont(font);
}

}  // namespace

QByteArray Form1ToolBoxes::TextF6() const { return EncodeCp1256(form_.TextF6->text()); }

// Gives the index of the first checked option, or 0 when none is checked, the same as when the
// first one is.
int Form1ToolBoxes::CheckedOptF6() const {
    for (std::size_t k = 0; k < form_.OptF6.size(); ++k) {
        if (form_.OptF6[k]->isChecked()) {
            return static_cast<int>(k);
        }
    }
    return 0;
}

void Form1ToolBoxes::FocusTextF6() { form_.TextF6->setFocus(); }

QByteArray Form1ToolBoxes::TxtCom() const { return EncodeCp1256(form_.TxtCom->text()); }

void Form1ToolBoxes::SetTitleFont(const QString& name) {
    SetFamily(form_.DescriptLabel, name);
    SetFamily(form_.DescriptText, name);
}

void Form1ToolBoxes::SetHelpText(const QString& text) { form_.HpLb->setPlainText(text); }

// Return and keypad Enter both reach the handler as EnterKey, and every other key as its Qt key
// code. A true result swallows the key; otherwise, or with no handler set, the default filtering
// lets the box receive it.
bool KeyDownFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handler_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (handler_(enter ? EnterKey : key->key())) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nuvelo
