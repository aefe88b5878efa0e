#pragma once
// Small tools for the keys that shape the pen line (PenLine, the copy of the
// cursor line being edited) and keep the pen marker L(0) where the edited
// note would stand.

#include <QByteArray>
#include <QByteArrayView>

namespace nuvelo {

struct EditContext;

// The pen padded with blanks to at least `length` characters; never cut.
void PadPen(EditContext& ctx, int length);

// The music-font glyph codes of the note and of the rest whose duration
// stands in columns 3-5 ("  1" .. " 32", the ten plain and dotted values);
// empty for any other text there.
QByteArray NoteGlyphCodes(QByteArrayView line);
QByteArray RestGlyphCodes(QByteArrayView line);

// LineY(0) moved by `units` staff units (positive: up, a higher pitch) and
// the pen marker with it by the same distance from where it stands.
void MovePenUp(EditContext& ctx, double units);
// LineY(0) set and the pen marker's top placed from it.
void PlacePenAt(EditContext& ctx, double lineY);

// After an insert that was refused, the pen, the raw-text box and the pen
// marker are those of the cursor line again: the next commit must not store
// the line that was never inserted, and the marker must not show it.
void ReloadPenAndMarker(EditContext& ctx);

}  // namespace nuvelo
