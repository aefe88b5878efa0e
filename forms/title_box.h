#pragma once
#include <QPlainTextEdit>

namespace nuvelo {

// The box the score's title is typed in. A title may have several lines
// (stored with CR LF between them), so Return starts a new line like any other
// key typed here; the text is centred, and a title taller than the box
// scrolls inside it.
class TitleBox final : public QPlainTextEdit {
public:
    explicit TitleBox(QWidget* parent = nullptr);

    // The title, its lines separated by "\n".
    QString text() const { return toPlainText(); }
    void setText(const QString& title);
    // The single fixed border shows only while the title is being edited.
    void setFrame(bool shown);
    bool hasFrame() const { return frameShape() != QFrame::NoFrame; }
};

}  // namespace nuvelo
