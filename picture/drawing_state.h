#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <vector>

#include "score/score_document.h"

namespace nuvelo {

// Everything the layout and the element procedures share while a score is
// drawn. Positions are staff units: one staff space is 1 unit, x grows to the
// right, y grows downward, and StaffY is the bottom line of the current staff.
// RenderScore owns it and resets, at each call and at each pass, what the
// layout rules say; everything else keeps its value from the last render.
struct DrawingState {
    // Entries of SystemFill: the systems one pass can measure.
    static constexpr int SystemFillSize = 200;
    // LineX and LineY are kept for every score line, 0..ScoreLineCapacity.
    static constexpr int LinePositionCount = ScoreLineCapacity + 1;

    // ---- Screen conversion: units × ScreenZoom × ViewScale = twips ----
    double ScreenZoom = 250.0;
    // A fifth of the view-size setting: 0.4, 0.6 or 0.8.
    double ViewScale = 0.6;
    // Size in points of the music font on the picture during a render (its em
    // spans the four spaces of a staff); read back from the picture at each call.
    double ScreenFontSize = 30.0;

    // ---- Margins and width (units) ----
    // Kept across passes and renders: command lines move them and only the
    // view preparation puts them back to these values.
    static constexpr double DefaultLeftMargin = 3.0;
    static constexpr double DefaultTopMargin = 26.0;
    static constexpr double DefaultSystemSpacing = 14.0;
    double LeftMargin = DefaultLeftMargin;
    double RightMargin = 4.0;
    double TopMargin = DefaultTopMargin;
    double SystemSpacing = DefaultSystemSpacing;
    // Usable width of a system; set at each call from the picture's width.
    double LineWidth = 0.0;
    // Share of LineWidth a system may fill: 0.9 in edit mode, 1.0 in view mode.
    float WrapFraction = 1.0f;

    // ---- The drawing cursor ----
    // Where the next element is drawn; every element advances it.
    double DrawX = 0.0;
    // Bottom line of the current staff.
    double StaffY = 0.0;
    // Top of the glyph cell put last.
    double GlyphY = 0.0;
    // The horizontal factor k of the current system; 1 while a staff start is drawn.
    double NoteSpacing = 1.0;
    // k kept aside while a staff start is drawn with k = 1.
    double SavedSpacing = 0.0;
    // 1-based number of the current system in the pass.
    int SystemNo = 1;
    // Fill ratio of system n at index n − 1, measured in the first pass of view
    // mode and turned into the second pass's k by the spacing rule.
    std::array<double, SystemFillSize> SystemFill{};
    // x after the current system's clef and key signature, less 2.
    double SystemStartX = 0.0;

    // What the measuring pass of plain view found for one system, so that the
    // justified pass breaks where it broke and stretches the part of the
    // system that scales (not its staff start) to the staff end.
    struct MeasuredSystem {
        // DrawX where the system's first line took its spacing; −1 until then.
        double ContentStart = -1.0;
        // DrawX at the system's last bar line, before any snap or clamp, and its line.
        double LastBarX = 0.0;
        int LastBarLine = 0;
        // Gaps beside bar lines between the two: 1.8 each when measured, 2
        // each in the justified pass.
        int BarGaps = 0;
    };
    // Index SystemNo − 1; grows with the score, so that no system is left
    // unjustified however many the score has.
    std::vector<MeasuredSystem> MeasuredSystems;
    // Per line: 1 when the measuring pass ended a system at this line's bar
    // or free-rhythm check, 0 when the system went on, −1 when not reached.
    std::array<qint8, ScoreLineCapacity + 1> MeasuredBreak = [] {
        std::array<qint8, ScoreLineCapacity + 1> none;
        none.fill(-1);
        return none;
    }();
    // Bar gaps counted since the current system took its spacing.
    int BarGapsInSystem = 0;
    // The system whose spacing this pass has fixed, and that spacing.
    int SpacedSystem = 0;
    double SystemSpacingFactor = 1.0;
    // 1 or 2: the measuring and the justified pass of view mode (edit mode has 1 only).
    qint16 RenderPass = 0;
    // True during the measuring pass of plain view: it finds every width and
    // break the justified pass uses, but draws nothing and places no label,
    // since the justified pass draws and places all of them again.
    bool MeasuringOnly = false;

    // ---- The line being drawn ----
    // Index into ScoreLines; 0 while a staff start puts its glyphs, so they go
    // onto the picture rather than into a line's label.
    int ActiveLine = 0;
    // The line cut or padded to 32 bytes.
    QByteArray LineBuf;
    // Where this line's chord symbol goes.
    double ChordSymbolX = 0.0;
    double ChordSymbolY = 0.0;

    // ---- Measures and systems ----
    // Bar lines numbered so far in the pass.
    int MeasureNo = 0;
    // 32nds counted since the last bar line.
    double MeasureFill = 0.0;
    // MeasureFill as it stood after the cursor line was counted.
    double CursorMeasureFill = 0.0;
    // DrawX just after the last bar line, and the width of the measure before it.
    double LastBarX = 0.0;
    double LastStepWidth = 0.0;
    // Playing time in seconds up to the last bar line.
    double ElapsedSeconds = 0.0;
    // 32nds in a measure; 0 is free rhythm (no bar lines by count).
    float MeasureLength = 0.0f;
    // Accidental letter in force for scale steps 1..7 (index 0 unused): ' ',
    // 'D' sharp, 'B' flat, 'N' natural, 'S' sori, 'K' koron.
    std::array<char, 8> KeySig{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

    // ---- Label sizes (changed by command lines, 1 at every pass start) ----
    double TextSizeFactor = 1.0;
    float MeasNoSizeFactor = 1.0f;

    // ---- Note parameter block: filled for each note or rest line ----
    qint16 NoteStep = 0;    // column 1: 1..7 Do..Si, 0 rest
    qint16 NoteOctave = 0;  // column 2
    qint16 NoteDur = 0;     // columns 3-5, in 32nds; -1 untimed
    // Accidental letter, beam marker, "P" when dotted (else a blank), a blank.
    QByteArray NoteText;
    QByteArray NoteMark;        // columns 8-9
    QByteArray AnnotationCode;  // columns 8-9 of the note line being drawn
    // Name of the drawing layer: "2" for notes and rests; "finger" while an
    // annotation draws, which turns a dot into a staccato dot.
    QByteArray DxfLayer;
    // Shared line ends: DxfX1 keeps DrawX around a tempo mark or a measure
    // repeat sign, and the two-measure repeat sign moves it on.
    double DxfX1 = 0.0;
    double DxfX2 = 0.0;
    double DxfY1 = 0.0;
    double DxfY2 = 0.0;
    double DxfY = 0.0;

    // ---- Stems and beams ----
    // "UP", "DOWN", or a blank: direction of the current note or beam group.
    QByteArray StemDir = " ";
    // Notes in the pending beam group.
    int BeamCount = 0;
    // The pending beam group, entries 1..BeamCount (index 0 unused). The
    // vectors grow as a group gets longer; nothing limits its length.
    std::vector<double> BeamX;
    std::vector<double> BeamY;
    std::vector<int> BeamUp;
    std::vector<int> BeamCode;

    // ---- Where each line was drawn ----
    // x of line i's element, −1 (or any value ≤ 0) when it drew none; y is
    // StaffY for notes and rests, the mark's y for a tempo mark.
    std::array<double, LinePositionCount> LineX{};
    std::array<float, LinePositionCount> LineY{};
};

// Units to twips on the picture: each coordinate becomes a single-precision
// number, the same for labels and printed glyphs, so a label lies exactly
// over its printed copy.
inline double ToTwips(const DrawingState& s, double units) {
    return static_cast<float>(units * s.ScreenZoom * s.ViewScale);
}

// LineX and LineY of line i; an index outside 0..2048 records nothing.
void RecordLinePosition(DrawingState& s, int line, double x, double y);
void SetLineX(DrawingState& s, int line, double x);

// LineWidth from the picture's width: that width at the view scale and the
// zoom, less the right margin. Left as it is while either is 0.
void SetLineWidth(DrawingState& s, double picWidth);

}  // namespace nuvelo
