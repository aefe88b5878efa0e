#pragma once
#include <QObject>

#include <functional>

#include "edit/text_tools.h"

namespace nuvelo {

class Form1;

// The tool boxes, the title controls and the help box of Form1 as the text and
// command tools and the label hover use them.
class Form1ToolBoxes final : public ToolBoxes {
public:
    explicit Form1ToolBoxes(Form1& form) : form_(form) {}  // not owned

    QByteArray TextF6() const override;
    int CheckedOptF6() const override;
    void FocusTextF6() override;
    QByteArray TxtCom() const override;
    void SetTitleFont(const QString& name) override;
    void SetHelpText(const QString& text) override;

private:
    Form1& form_;
};

// Hands every key pressed in a box to a handler before the box sees it: the
// handler gets the key code (13 for Enter) and returns true to keep the key
// from the box.
class KeyDownFilter final : public QObject {
public:
    KeyDownFilter(std::function<bool(int keyCode)> handler, QObject* parent)
        : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(int)> handler_;
};

}  // namespace nuvelo
