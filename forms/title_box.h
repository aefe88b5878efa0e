#pragma once
#include <QPlainTextEdit>
#include <QSize>
#include <QStringList>

#include "forms/plain_text_box.h"

namespace nuvelo {

// The box the score's title is typed in. A title may have several lines
// (stored with CR LF between them), so Return starts a new line like any other
// key typed here; the text is centred.
//
// The box is a tenth taller than its title (more only where a mark or the
// caret needs it), and a thin strip after the title is committed, so nothing
// but the text may take its height: there is
// no vertical bar (the box keeps the caret's line in view by itself), and the
// single border is drawn over the text area instead of around it. The only
// margin keeps the text clear of the border, with room for the marks that
// some fonts draw past their ascent and descent (a madda, a kasra). A
// horizontal bar shows only while a line is wider than the box; until then
// the lines stay unscrolled. While a line is wider, the lines start at the
// box's left instead of centred, so that the box scrolls over the whole of
// them and keeps the caret in view.
class TitleBox final : public PlainTextBox {
public:
    explicit TitleBox(QWidget* parent = nullptr);

    // The title, its lines separated by "\n".
    QString text() const { return toPlainText(); }
    void setText(const QString& title);
    // The single fixed border shows only while the title is being edited.
    void setFrame(bool shown);
    bool hasFrame() const { return frame_; }

    // The least size of an open box that shows `lines` whole: every line
    // and every mark of it clear of the border, with the caret at either end
    // of a line, and the marks of the text typed in it so far.
    QSize LeastSizeFor(const QStringList& lines) const;
    // The height that the horizontal bar takes below the lines of an open
    // box `width` pixels wide: none while every line of its text fits.
    int HorizontalBarHeightAt(int width) const;

protected:
    // A place in the margin above the first line counts on that line, as in
    // any text box. The handlers take it, not the text area's events: the
    // place moved onto the line lies below a strip, so a drag from the strip
    // starts the text area's drag scrolling, which hands the pointer's place
    // on the screen straight to the move handler.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The thin strip that the committed title leaves: thinner than a line.
    bool IsStrip() const;
    // The horizontal bar by the widest line itself: the text area reports a
    // few pixels more than its lines once a line has grown shorter.
    void ShowHorizontalBarForWidestLine();
    void KeepLinesUnscrolled();
    // A line of the text, with the caret after it, runs into the margin of a
    // text area `width` pixels wide.
    bool LineWiderThan(int width) const;
    // Lines as the text area shows them, in whole pixels. The margin holds
    // the border's pixel and the most that the ink reaches past a line's top
    // or bottom, and at least the caret a pixel clear of the border: a line
    // scrolled to its end ends a margin, less a pixel's fraction that the
    // text area's scrolling falls short by, from the text area's edge.
    struct Extent {
        int lineHeight = 0;
        int margin = 0;
        int widest = 0;
    };
    Extent Measure(const QStringList& lines) const;
    QStringList Lines() const;
    // The text area's margin and the lines' extent, for the text in the box;
    // runs before the bar is shown or hidden.
    void MakeRoomForMarks();
    // While a line is wider than the box: the caret scrolled into the middle
    // when it comes near the border, so that it shows with the text beside
    // it. The box's own keeping stops only at the edge of the text area.
    void KeepCaretClearOfBorder();

    bool frame_ = false;
    int lineHeight_ = 0;
    int widest_ = 0;
};

}  // namespace nuvelo
