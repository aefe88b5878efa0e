/*
 * Shows the program's message boxes, prompts, and file and font dialogs as Qt dialogs parented to
 * parent_. Program button, icon and result values are translated to Qt's standard ones and back.
 * Each call waits until its dialog closes. A cancel becomes an empty optional, and a box closed
 * without a recognised button falls back to DismissResult. Pipe-separated file filters are
 * rewritten into Qt's filter form before any file dialog opens.
 */
#include "platform/dialogs_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace nuvelo {

namespace {

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only by a value outside the enumeration; such a box shows a single OK.
    return QMessageBox::Ok;
}

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}


// exec() returns the standard button pressed; any other value yields no result, and the caller
// then uses DismissResult.
std::optional<MsgResult> FromQtButton(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Abort:
        return MsgResult::Abort;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Ignore:
        return MsgResult::Ignore;
    default:
        return std::nullopt;
    }
}

std::optional<QString> NonEmpty(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

// "Text|*.txt;*.doc|All|*.*" becomes "Text (*.txt *.doc);;All (*.*)". A trailing description
// without a pattern part is dropped, and a filter with no "|" passes through unchanged.
QString ToQtFileFilter(const QString& filter) {
    if (!filter.contains('|')) {
        return filter;
    }
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(';', ' ');
        filters << QString("%1 (%2)").arg(description, patterns);
    }
    return filters.join(";;");
}

MsgResult QtDialogs::Message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(ToQtIcon(icon), title, text, ToQtButtons(buttons), parent_);
    // These two sets have no Cancel button, so Escape is tied to No or Abort explicitly.
    if (buttons == MsgButtons::YesNo) {
        box.setEscapeButton(QMessageBox::No);
    } else if (buttons == MsgButtons::AbortRetryIgnore) {
        box.setEscapeButton(QMessageBox::Abort);
    }
    return FromQtButton(box.exec()).value_or(DismissResult(buttons));
}

std::optional<QString> QtDialogs::Input(const QString& prompt, const QString& title, const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Only a cancel gives no value; an accepted empty entry comes back as an empty string.
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> QtDialogs::OpenFile(const QString& title, const QString& folder, const QString& filter) {
    // Qt returns an empty path on cancel, which NonEmpty turns into no value.
    return NonEmpty(QFileDialog::getOpenFileName(parent_, title, folder, ToQtFileFilter(filter)));
}

std::optional<QString> QtDialogs::SaveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                           const QString& filter) {
    QString start = folder;
    if (!suggestedName.isEmpty()) {
        // Folder "d" with name "a.sco" starts at "d/a.sco"; with no folder it starts at "a.sco";
        // with no name it starts at the folder.
        start = folder.isEmpty() ? suggestedName : folder + "/" + suggestedName;
    }
    return NonEmpty(QFileDialog::getSaveFileName(parent_, title, start, ToQtFileFilter(filter)));
}

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice& initial) {
    QFont font(initial.family);
    // A zero or negative size starts the dialog at 12 points.
    font.setPointSizeF(initial.pointSize > 0 ? initial.pointSize : 12.0);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent_);
    if (!ok) {
        return std::nullopt;
    }
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

void QtDialogs::Beep() { QApplication::beep(); }

}  // namespace nuvelo
