#pragma once
// What the Shift and Ctrl blocks of edit mode do to the pen line and to the
// score beside the pen: fixed columns written on a short pen, a line inserted
// from the keyboard, the octave digits of the selection.

#include <QByteArray>
#include <QByteArrayView>

namespace nuvelo {

struct EditContext;

// Columns first.. of a line take text; a line too short for them is first
// padded with blanks, so that a value is never cut to a different one.
void WriteColumns(QByteArray& line, int first, QByteArrayView text);

// The decimal value of a one-digit column; anything but a digit reads 0.
int DigitColumn(QByteArrayView line, int n);

// Whether the pen may take the columns of a note (the step, the duration, the
// accidental, the annotation code). Keyword, tempo, rhythm, text and command
// lines begin with a letter; a note key on one of them would turn "TEMPO100"
// into a rest or "RHYTM3/4" into "RHYTM3/1M", so every key that writes note
// columns asks this first and leaves such a line alone. Notes, rests and
// blank-led lines take them.
bool PenTakesNoteColumns(const EditContext& ctx);

// The pen and the raw-text box take the cursor line again: after an insert
// that was refused, the next Enter must not store what the pen was set to
// for it.
void ReloadPenFromCursorLine(EditContext& ctx);

// The raw-text box's line inserted before the cursor line; true when it was.
// The pen was rebuilt for the insert, so a refused insert reloads it.
bool InsertPenLine(EditContext& ctx);

// The octave digit of the selected lines from line 5 on: raised by one for
// octaves 2 to 4 (up), lowered by one above octave 1 (down). No redraw and no
// snapshot: the change shows at the next redraw. The selection itself is
// left as it is; a shifted cursor line is copied into the pen, so that the
// next Enter keeps the shift.
enum class OctaveShift { Up, Down };
void ShiftSelectedOctaves(EditContext& ctx, OctaveShift shift);

}  // namespace nuvelo
