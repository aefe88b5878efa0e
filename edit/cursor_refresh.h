#pragma once

namespace nuvelo {

struct EditContext;

// The refresh after every change of the cursor line, as small steps over the
// editing state. Each caller composes the steps in its own order; ShowCursorLine
// is the whole refresh in the usual order. c is CursorIndex, t the cursor line.

// R1: the picture hidden while the labels change.
void HidePicture(EditContext& ctx);

// R2: the pen's position from the cursor line's (LineX(0), and LineY(0) when asked).
void CopyPenPosition(EditContext& ctx, bool copyY = true);

// How R3 sizes the pen marker.
enum class PenMarkerFont {
    // The picture's font size.
    Picture,
    // After an insert: the picture's size ÷ 2.2, as a tempo mark's label has,
    // while the raw-text box still holds a tempo line; else the picture's size.
    InsertedLine,
    // Font name and size of the cursor line's label.
    CursorLabel,
};

// R3: the pen marker L(0) over the cursor line's label, with its caption and
// place; shown unless told to stay hidden.
void PlacePenMarker(EditContext& ctx, PenMarkerFont font, bool show = true);

// R4: the raw-text box and PenLine take the cursor line (the undo snapshot
// left the line count in PenLine).
void TakeCursorLineIntoPen(EditContext& ctx);

// R5: the Text Tool for a text line, the Command Tool for a command line,
// neither for any other line (PenLine then takes the cursor line again).
void ShowToolForLine(EditContext& ctx);

// R6: the element labels coloured by the selection, without borders; the pen
// marker red with a border.
void ColourElementLabels(EditContext& ctx);

// R7: the measure numbers blue inside the play range, yellow outside.
void ColourMeasureLabels(EditContext& ctx);

// R8: the transport images while the player runs or is paused.
void ShowTransportState(EditContext& ctx);

// R9: the cursor bar on the cursor element, when that was drawn.
void PlaceCursorBar(EditContext& ctx);

// R10 and R11: scrolls the picture one step at a time until the cursor bar's
// lower end lies above lowerBand of the window's height, then until its upper
// end lies below a tenth of it, or the bar's range ends.
void ScrollCursorBarIntoBand(EditContext& ctx, double lowerBand = 0.75);

// R12: the palette relit from PenLine.
void RelightPalette(EditContext& ctx);

// R13: the picture shown again.
void ShowPicture(EditContext& ctx);

// R14: the keyboard focus to the picture; a refusal is ignored.
void FocusPicture(EditContext& ctx);

// R6 to R14 in order: what every refresh ends with once the pen and its
// marker are in place.
void ShowAroundCursorLine(EditContext& ctx);

// R1 to R14 in order.
void ShowCursorLine(EditContext& ctx);

// Shows the picture when it leaves scope, whatever path a command takes out.
class PictureShownAtExit {
public:
    explicit PictureShownAtExit(EditContext& ctx) : ctx_(ctx) {}
    ~PictureShownAtExit();
    PictureShownAtExit(const PictureShownAtExit&) = delete;
    PictureShownAtExit& operator=(const PictureShownAtExit&) = delete;

private:
    EditContext& ctx_;
};

}  // namespace nuvelo
