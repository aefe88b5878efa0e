#pragma once
#include <QPlainTextEdit>

class QMimeData;

namespace nuvelo {

// A box of plain text whose paste (Ctrl+V, Shift+Insert, the context menu,
// a middle click, a drop) inserts the source's plain text, and nothing when
// it holds none.
//
// The toolkit's own insert reads the first of the source's formats without
// looking whether it has any, and on X11 a clipboard that no program owns
// (none ever did, its owner has ended, or a program cleared it) is exactly
// such a source: its paste ended the program.
class PlainTextBox : public QPlainTextEdit {
public:
    explicit PlainTextBox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace nuvelo
