#pragma once
#include <QString>

#include "score/palette_state.h"

namespace nuvelo {

// How the score is shown: the view size, the staff and the margins the
// renderer lays out from.
struct ViewSettings {
    // This edition's title font; the score's TextFontName starts as it.
    QString DefaultTextFont;
    // The view size; the view scale is FontSizeSetting / 5.
    double FontSizeSetting = 0.0;
    bool FiveLineStaff = false;
    // In staff units.
    double LeftMargin = 0.0;
    double RightMargin = 0.0;
    double TopMargin = 0.0;
};

// The tool pane's own state.
struct ToolPaneState {
    // The speed knob is not being dragged.
    bool KnobIdle = false;
    // The clock label: 1 while the clock runs, 0 while it stands.
    int ClockState = 0;
};

}  // namespace nuvelo
