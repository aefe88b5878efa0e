#pragma once
#include <QString>

#include "platform/dialogs.h"

class QWidget;

namespace nuvelo {

// The dialog service on Qt's standard dialogs, modal over the given window.
class QtDialogs final : public DialogService {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}  // parent: not owned

    MsgResult Message(const QString& text, const QString& title, MsgButtons buttons,
                      MsgIcon icon = MsgIcon::None) override;
    std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> SaveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                    const QString& filter) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    void Beep() override;

    void SetParent(QWidget* parent) { parent_ = parent; }

private:
    QWidget* parent_;
};

// Turns a filter written as "description|pattern|description|pattern" (the
// form the program's file commands use) into Qt's "description (pattern);;...".
// A filter without "|" is returned as it is.
QString ToQtFileFilter(const QString& filter);

}  // namespace nuvelo
