#pragma once

class QPlainTextEdit;

namespace nuvelo {

// A press of the left button in `box` selects, whatever keys are held, and
// never starts the text area's drag of its selected text. With Shift, alone
// or with other keys, it extends the selection as Shift alone does; any other
// press on a selection starts a new selection there, as a press anywhere
// else in the box does. Everything else about the box stays its own.
//
// A drag's loop waits for a release. The text area's drag scrolling moves the
// pointer on after the button is up, taking it for held, and a drag that such
// a move starts waits for a release that has already come: the program never
// answers again.
void SelectOnEveryPress(QPlainTextEdit& box);

}  // namespace nuvelo
