#pragma once
#include <QPlainTextEdit>

namespace nuvelo {

// The box the score's title is typed in. A title may have several lines
// (stored with CR LF between them), so Return starts a new line like any other
// key typed here; the text is centred.
//
// The box is only a tenth taller than its title, and a thin strip after the
// title is committed, so nothing but the text may take its height: there is
// no vertical bar (the box keeps the caret's line in view by itself), no
// margin around the text, and the single border is drawn over the text area
// instead of around it. A horizontal bar shows only while a line is wider
// than the box; until then the lines stay unscrolled.
class TitleBox final : public QPlainTextEdit {
public:
    explicit TitleBox(QWidget* parent = nullptr);

    // The title, its lines separated by "\n".
    QString text() const { return toPlainText(); }
    void setText(const QString& title);
    // The single fixed border shows only while the title is being edited.
    void setFrame(bool shown);
    bool hasFrame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The horizontal bar by the widest line itself: the text area reports a
    // few pixels more than its lines once a line has grown shorter.
    void ShowHorizontalBarForWidestLine();
    void KeepLinesUnscrolled();

    bool frame_ = false;
};

}  // namespace nuvelo
