#pragma once
#include <QColor>
#include <QSizeF>
#include <QString>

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

// The size in twips of the title label sized to its caption, which may hold
// several lines (CR, LF or CR LF between them).
QSizeF TitleLabelExtent(const TextMetrics& metrics, const QString& text, const PictureFont& font);

}  // namespace nuvelo
