#pragma once
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "picture/view_chrome.h"

namespace nuvelo {

struct RenderContext;
struct EditState;
struct PictureFont;
class TextMetrics;

// The full redraw of the score view: margins back to their defaults, the
// window disabled and the transport stopped, every element label emptied and
// hidden, the view scale and fonts for the view size, the tool pane placed,
// then RenderScore, and the score's title centred above the drawing. Asked
// for during a render, it runs once that render has finished.
void PrepareScoreView(RenderContext& rc);

// The colour of element label i for the selection: blue in view mode and
// yellow in edit mode for a selected line, black otherwise. A selection counts
// when it spans more than one line and ends after the header.
QColor ElementLabelColor(const EditState& edit, int index);

// A stretch across the score picture, in twips from the picture's left edge.
struct PictureSpan {
    double Left = 0.0;
    double Right = 0.0;
};

// The part of the picture's width that the window shows and the tool pane
// leaves uncovered (the picture runs on under the pane in edit mode): the
// picture's left and width and the pane's left in the window's coordinates.
PictureSpan ShownAcrossPicture(double picLeft, double picWidth, double formWidth, double paneLeft);

// The title label's left, centred over a picture `picWidth` wide.
inline double CentredTitleLeft(double picWidth, double labelWidth) { return picWidth / 2 - labelWidth / 2; }

// The title box kept inside `span`: no wider than the span, and moved in
// from the side it ran past; a box inside it stays as it is. The redraw and
// the title box's own events place it through this alike.
ViewChrome::Box TitleBoxInside(ViewChrome::Box box, const PictureSpan& span);

// The size in twips of the title label sized to its caption, which may hold
// several lines (CR, LF or CR LF between them). A caption with nothing to
// see (empty, or only spaces and line ends) takes the size of BlankTitleStandIn.
QSizeF TitleLabelExtent(const TextMetrics& metrics, const QString& text, const PictureFont& font);

// A title label with nothing to see would have no width, and with it the box
// the title is typed in; it keeps the size of this one-line title instead
// (the first line of a new score's title).
inline constexpr char16_t BlankTitleStandIn[] = u"            \u0639\u0646\u0648\u0627\u0646               ";
inline bool IsBlankTitle(const QString& caption) { return caption.trimmed().isEmpty(); }
// The lines a title is sized by: its own (CR, LF or CR LF between them), or
// the stand-in's one line when it has nothing to see.
QStringList TitleLines(const QString& caption);

}  // namespace nuvelo
