/*
 * Pastes and drops take only a source's non-empty plain text, whatever other formats it carries.
 */
#include "forms/plain_text_box.h"

#include <QMimeData>

namespace nuvelo {

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText() && !source->text().isEmpty();
}

void PlainTextBox::insertFromMimeData(const QMimeData* source) {
    // A read-only box, or a null, textless or empty source, inserts nothing.
    if (isReadOnly() || !canInsertFromMimeData(source)) {
        return;
    }
    insertPlainText(source->text());
    ensureCursorVisible();
}

}  // namespace nuvelo
