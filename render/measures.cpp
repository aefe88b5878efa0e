#include "render/measures.h"

#include <QByteArray>
#include <QString>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "glyphs/glyph_output.h"
#include "platform/legacy_color.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "score/line_text.h"
#include "picture/render_context.h"
#include "render/render_score.h"
#include "picture/score_picture.h"
#include "render/staff_start.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

// Measure numbers are blue (0x00BBGGRR).
constexpr std::uint32_t MeasureNumberColour = 0xFF0000;

// Music-font glyphs hung on bar lines; each cell spans the staff from 5.5
// above its bottom line.
constexpr char RepeatStartGlyph[] = "]";
constexpr char RepeatEndGlyph[] = "}";
constexpr char FinalBarGlyph[] = "[";
constexpr double BarGlyphCellOffset = 5.5;
// Measure numbers stand 2.5 units above the top staff line.
constexpr double MeasureNumberOffset = 6.5;

// A line by index; past the table an empty line, whose columns read blank.
QByteArrayView LineAt(const ScoreDocument& doc, int index) {
    return ScoreLineArray::IsValidIndex(index) ? QByteArrayView(doc.ScoreLines[index]) : QByteArrayView();
}

// The line's first bytes as written, blanks past its end: a bare "L" begins "L  ".
bool Begins(QByteArrayView line, QByteArrayView start) { return ColumnsAre(line, 1, start); }

bool BeginsAnyCase(QByteArrayView line, QByteArrayView start) { return ColumnsAreAnyCase(line, 1, start); }

// The score ends with a final-bar line ("FIN", or the command "LCFIN").
bool IsFinalLine(QByteArrayView line) { return BeginsAnyCase(line, "FIN") || BeginsAnyCase(line, "LCFIN"); }

// A key change of steps 1..7 follows the bar.
bool IsKeyChange(QByteArrayView line) {
    if (!Begins(line, "ALL")) {
        return false;
    }
    const double step = ColumnsNumber(line, 4, 4);
    return step >= 1 && step <= 7;
}

bool IsMeasuringPass(const DrawingState& s) { return s.RenderPass == 1; }

// Where a measure ends: DrawX, and the width of the measure it closed.
void MoveLastBar(DrawingState& s) {
    s.LastStepWidth = s.DrawX - s.LastBarX;
    s.LastBarX = s.DrawX;
}

// The measuring pass's record of the current system, made when first asked for.
DrawingState::MeasuredSystem* MeasuredSystemNow(DrawingState& s) {
    const int index = s.SystemNo - 1;
    if (index < 0) {
        return nullptr;
    }
    if (static_cast<std::size_t>(index) >= s.MeasuredSystems.size()) {
        s.MeasuredSystems.resize(static_cast<std::size_t>(index) + 1);
    }
    return &s.MeasuredSystems[static_cast<std::size_t>(index)];
}

const DrawingState::MeasuredSystem* MeasuredSystemOf(const DrawingState& s) {
    const int index = s.SystemNo - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= s.MeasuredSystems.size()) {
        return nullptr;
    }
    return &s.MeasuredSystems[static_cast<std::size_t>(index)];
}

// The current system's fill ratio for the justified pass. Systems beyond the
// table, and a width of 0 or less, record nothing in it; the system's own
// record keeps the last bar for the justified pass all the same.
void RecordSystemFill(DrawingState& s) {
    if (s.RenderPass == 1) {
        if (DrawingState::MeasuredSystem* m = MeasuredSystemNow(s)) {
            m->LastBarX = s.DrawX;
            m->LastBarLine = s.ActiveLine;
            m->BarGaps = s.BarGapsInSystem;
        }
    }
    const int index = s.SystemNo - 1;
    if (index < 0 || index >= DrawingState::SystemFillSize || s.LineWidth <= 0) {
        return;
    }
    s.SystemFill[index] = s.DrawX / s.LineWidth;
}

bool IsJustifiedPass(const RenderContext& rc) { return rc.State.RenderPass == 2 && !InEditView(rc); }

// A system break decided at the current line: the measuring pass decides and
// notes it; the justified pass breaks where the measuring pass broke, since
// stretched measures judged again could land a measure more on the system and
// past the staff end.
bool BreaksHere(RenderContext& rc, bool breakNow) {
    DrawingState& s = rc.State;
    const int line = s.ActiveLine;
    if (line < 0 || line > ScoreLineCapacity) {
        return breakNow;
    }
    auto& measured = s.MeasuredBreak[static_cast<std::size_t>(line)];
    if (IsJustifiedPass(rc)) {
        return measured >= 0 ? measured == 1 : breakNow;
    }
    if (s.RenderPass == 1) {
        measured = breakNow ? 1 : 0;
    }
    return breakNow;
}

// Whether a bar of the justified pass may snap to the staff end: only the last
// bar of its system, which the exact spacing already puts there; a bar before
// it moved right would push the rest of the system past the end.
bool MaySnapToStaffEnd(const RenderContext& rc) {
    const DrawingState::MeasuredSystem* m = MeasuredSystemOf(rc.State);
    return m == nullptr || m->LastBarLine == 0 || m->LastBarLine == rc.State.ActiveLine;
}

void DrawBarLine(RenderContext& rc, double x, std::uint32_t colour) {
    const DrawingState& s = rc.State;
    rc.Pic.Line(ToTwips(s, x), ToTwips(s, s.StaffY), ToTwips(s, x), ToTwips(s, s.StaffY - 4), LegacyColor(colour));
}

// Three strokes just left of the bar line thicken it before a key change.
void DrawKeyChangeMark(RenderContext& rc) {
    const DrawingState& s = rc.State;
    for (const double offset : {0.1, 0.2, 0.3}) {
        const double x = ToTwips(s, s.DrawX - offset);
        rc.Pic.Line(x, ToTwips(s, s.StaffY), x, ToTwips(s, s.StaffY - 4));
    }
}

// A bar line with the final-bar glyph 0.3 to its right, pulled back from the
// right edge so that the glyph stays on the staff.
void DrawFinalBar(RenderContext& rc, int glyphLine, std::uint32_t colour) {
    DrawingState& s = rc.State;
    if (s.DrawX >= s.LineWidth) {
        s.DrawX = s.LineWidth - 0.9;
    }
    DrawBarLine(rc, s.DrawX, colour);
    s.DrawX += 0.3;
    PutScoreGlyph(rc, glyphLine, s.DrawX, s.StaffY - BarGlyphCellOffset, FinalBarGlyph);
}

void DrawRepeatEnd(RenderContext& rc, int repeatLine) {
    DrawingState& s = rc.State;
    s.DrawX -= 1.2;
    PutScoreGlyph(rc, repeatLine, s.DrawX, s.StaffY - BarGlyphCellOffset, RepeatEndGlyph);
}

// ---- Measure numbers ----

// MeasLabel(n), set up with its number; shown unless the bar closes the last line.
ScoreLabel& PrepareMeasureLabel(RenderContext& rc, int n) {
    const DrawingState& s = rc.State;
    if (s.MeasuringOnly) {
        // Placed by the justified pass; what the measuring pass would write
        // goes to the scratch label.
        return rc.Labels.L(-1);
    }
    ScoreLabel& label = rc.Labels.CreateMeasLabel(n);
    label.SetFontSize(s.ScreenFontSize / 1.8 * s.MeasNoSizeFactor);
    label.SetCaption(QString::number(n));
    label.SetForeColor(LegacyColor(MeasureNumberColour));
    if (s.ActiveLine < rc.Doc.ScoreLineCount) {
        label.SetVisible(true);
    }
    return label;
}

// Centred over the bar line at DrawX.
void PlaceLabelAtBar(RenderContext& rc, ScoreLabel& label) {
    const DrawingState& s = rc.State;
    label.Move(ToTwips(s, s.DrawX) - label.Width() / 2, ToTwips(s, s.StaffY - MeasureNumberOffset));
}

// Over the first element of the system just begun.
void PlaceLabelAtSystemStart(RenderContext& rc, ScoreLabel& label) {
    const DrawingState& s = rc.State;
    label.Move(ToTwips(s, s.SystemStartX + 3 * s.NoteSpacing), ToTwips(s, s.StaffY - MeasureNumberOffset));
}

enum class MaximaRaise { ByOne, ToNumberPlusOne };

// Plain view shows numbers inside the play range. Edit view shows every
// number and widens the play range so that it can reach the new measure.
void ApplyVisibilityRule(RenderContext& rc, ScoreLabel& label, int number, MaximaRaise raise) {
    ViewChrome& chrome = rc.Chrome;
    if (!InEditView(rc)) {
        // Until the play range is set for this score, its bars still hold the
        // previous score's measure count, which says nothing about this one.
        if (number < chrome.VScrollEndMess.Max || !chrome.MeasureRangeSet) {
            label.SetVisible(true);
        }
        return;
    }
    label.SetVisible(true);
    if (number >= chrome.VScrollEndMess.Max) {
        // A range that ended at the last measure goes on ending there, so that
        // measures typed after New are played; a range narrowed keeps its end.
        const bool endAtLast = chrome.VScrollEndMess.Value == chrome.VScrollEndMess.Max;
        if (raise == MaximaRaise::ByOne) {
            chrome.VScrollEndMess.Max += 1;
            chrome.VScrollStartMess.Max += 1;
        } else {
            chrome.VScrollEndMess.Max = number + 1;
            chrome.VScrollStartMess.Max = number + 1;
        }
        if (endAtLast) {
            chrome.VScrollEndMess.Value = chrome.VScrollEndMess.Max;
        }
    }
}

// ---- System breaks ----

// The system goes on after the bar at DrawX when the bar plus a tenth of its
// measure, and the previous bar plus the measure before it, both fit at
// natural width (hence the division by k), and the bar itself leaves a unit.
bool SystemGoesOn(const DrawingState& s) {
    const double k = s.NoteSpacing;
    const double w = s.WrapFraction * s.LineWidth;
    return (s.DrawX + 0.1 * (s.DrawX - s.LastBarX)) / k < w && (s.LastBarX + s.LastStepWidth) / k < w &&
           s.DrawX + 1 < w;
}

// A new system after a bar line; returns where the next element goes. The
// staff start comes first so that the first element lands after the new
// system's own clef and key signature (a moved margin or a key change may
// have shifted them); k stays the finished system's for the rest of this line.
float StartSystemAfterBar(RenderContext& rc, bool drawStaffStart) {
    StartNewSystem(rc, drawStaffStart);
    const DrawingState& s = rc.State;
    return static_cast<float>(s.SystemStartX + 4 * s.NoteSpacing);
}

// The number's label moves along to the new system.
float BreakAfterNumberedBar(RenderContext& rc, ScoreLabel& label, int number) {
    const float resume = StartSystemAfterBar(rc, true);
    PlaceLabelAtSystemStart(rc, label);
    rc.State.DrawX += 0.2 * rc.State.NoteSpacing;
    ApplyVisibilityRule(rc, label, number, MaximaRaise::ByOne);
    return resume;
}

// Steps of a numbered bar: the number advances, its label is placed, and the
// system may end here. Returns where the next element goes.
float NumberMeasureAndBreak(RenderContext& rc, int& number, QByteArrayView lineA, bool repeatEndBeforeBreak,
                            float resume) {
    DrawingState& s = rc.State;
    const int count = rc.Doc.ScoreLineCount;
    const int repeatLine = s.ActiveLine + 1;
    number += 1;
    // The label names the measure that begins after this bar.
    ScoreLabel& label = PrepareMeasureLabel(rc, number + 1);

    if (!BreaksHere(rc, !SystemGoesOn(s))) {
        PlaceLabelAtBar(rc, label);
        s.DrawX += 0.2 * s.NoteSpacing;
        ApplyVisibilityRule(rc, label, number, MaximaRaise::ByOne);
        if (Begins(lineA, "L  ") || repeatEndBeforeBreak) {
            // A forced break: the system ends here although the measure fits.
            if (repeatEndBeforeBreak) {
                DrawRepeatEnd(rc, repeatLine);
            }
            resume = BreakAfterNumberedBar(rc, label, number);
        }
        return resume;
    }
    if (s.ActiveLine < count - 1) {
        if (repeatEndBeforeBreak) {
            DrawRepeatEnd(rc, repeatLine);
        }
        resume = BreakAfterNumberedBar(rc, label, number);
        s.LastBarX = 0;
        s.LastStepWidth = 0;
        return resume;
    }
    if (s.ActiveLine == count - 1) {
        // The bar closes the second-to-last line: its number stays at the bar
        // while there is room for it. A final "LCFIN" line in plain view needs
        // no staff of its own.
        const bool atBar = s.DrawX + 0.5 < s.LineWidth;
        if (atBar) {
            PlaceLabelAtBar(rc, label);
        }
        const bool drawStaffStart =
            InEditView(rc) || !BeginsAnyCase(LineAt(rc.Doc, count), "LCFIN");
        resume = StartSystemAfterBar(rc, drawStaffStart);
        if (!atBar) {
            PlaceLabelAtSystemStart(rc, label);
        }
        s.DrawX += 0.2 * s.NoteSpacing;
        ApplyVisibilityRule(rc, label, number, MaximaRaise::ToNumberPlusOne);
        s.LastBarX = 0;
        s.LastStepWidth = 0;
    }
    // No break after the last line.
    return resume;
}

// ---- The measure step's branches ----

// The bar is left without number when a measure-repeat line follows, which
// closes that measure with its own numbered bar.
bool IsBeforeMeasureRepeat(const RenderContext& rc) {
    const int i = rc.State.ActiveLine;
    const QByteArrayView next = LineAt(rc.Doc, i + 1);
    const LineKeyword next1(next);
    const LineKeyword next2(LineAt(rc.Doc, i + 2));
    return next1 == "REPB1" || next1 == "REPB2" || next2 == "REPB1" ||
           (next2 == "REPB2" && ColumnsNumber(next, 3, 5) < rc.State.MeasureLength);
}

void BarLineStep(RenderContext& rc) {
    DrawingState& s = rc.State;
    const bool measuring = IsMeasuringPass(s);
    const double gap = (measuring ? 1.8 : 2.0) * s.NoteSpacing;
    s.DrawX += gap;
    s.BarGapsInSystem += 1;
    if (!measuring && s.LineWidth > 0 && MaySnapToStaffEnd(rc)) {
        // A bar in the last tenth of the line goes to the right edge.
        const double ratio = s.DrawX / s.LineWidth;
        if (ratio >= 0.9 && ratio <= 1) {
            s.DrawX = s.LineWidth;
        }
    }
    const std::uint32_t colour = s.MeasureFill > s.MeasureLength ? BarLineOverfull : BarLineBlack;
    if (IsBeforeMeasureRepeat(rc)) {
        int unnumbered = s.MeasureNo == 0 ? -1 : -s.MeasureNo;
        EndMeasure(rc, unnumbered, colour);
    } else {
        EndMeasure(rc, s.MeasureNo, colour);
    }
    AddMeasureTime(rc);
    s.DrawX += gap;
    s.BarGapsInSystem += 1;
    MoveLastBar(s);
}

// Free rhythm breaks between beam groups only, when four more steps as wide
// as the last would reach the edge.
void FreeRhythmBreak(RenderContext& rc) {
    DrawingState& s = rc.State;
    const char beamMark = Column(s.LineBuf, 7);
    const bool full = s.DrawX + 4 * (s.DrawX - s.LastBarX) >= s.LineWidth;
    if ((beamMark == 'c' || beamMark == ' ') && BreaksHere(rc, full)) {
        // The measuring pass records no ratio at these breaks, so the new
        // system keeps natural spacing in both passes.
        s.NoteSpacing = 1;
        s.GlyphY = 0;
        StartNewSystem(rc);
    }
    MoveLastBar(s);
}

// A last system running past the width without a closing bar is measured at
// its second-to-last line.
void RecordOverrunBeforeLastLine(RenderContext& rc) {
    DrawingState& s = rc.State;
    if (IsMeasuringPass(s) && s.ActiveLine == rc.Doc.ScoreLineCount - 1 && s.DrawX > s.LineWidth) {
        RecordSystemFill(s);
    }
}

// Edit view ends a system once its elements come near 0.9 of the width,
// bar line or not.
void EditModeBreak(RenderContext& rc) {
    DrawingState& s = rc.State;
    if (s.DrawX + 0.2 * (s.DrawX - s.LastBarX) >= s.WrapFraction * s.LineWidth) {
        s.NoteSpacing = 1;
        s.GlyphY = 0;
        StartNewSystem(rc);
    }
}

}  // namespace

void AddMeasureTime(RenderContext& rc) {
    DrawingState& s = rc.State;
    s.ElapsedSeconds += SecondsAtShownTempo(s.MeasureFill, rc.Playback.Tempo.ShownTempo);
    // What an overfull measure holds beyond its length is dropped.
    s.MeasureFill = 0;
}

void MeasureStep(RenderContext& rc) {
    DrawingState& s = rc.State;
    const double k = s.NoteSpacing;
    const LineKeyword trimmed(s.LineBuf);
    const bool repeatLine = trimmed == "REP}" || trimmed == "REP{";
    // Lines that count no time still tell the key handler the fill at the cursor.
    if (s.ActiveLine == rc.Edit.CursorIndex && (repeatLine || ClassifyLine(s.LineBuf) != LineKind::Element)) {
        s.CursorMeasureFill = s.MeasureFill;
    }
    if (trimmed == "REP}") {
        // Its sign hangs on the bar line before it.
        s.DrawX += 0.4 * k;
        MoveLastBar(s);
        return;
    }
    if (trimmed == "REP{") {
        PutScoreGlyph(rc, s.ActiveLine, s.DrawX - 0.2 * k - 2, s.StaffY - BarGlyphCellOffset, RepeatStartGlyph);
        s.DrawX += 2 * k;
        MoveLastBar(s);
        return;
    }
    if (s.MeasureLength > 0 && s.MeasureFill >= s.MeasureLength) {
        BarLineStep(rc);
    } else if (s.MeasureLength == 0) {
        FreeRhythmBreak(rc);
    } else if (s.MeasureLength > 0) {
        RecordOverrunBeforeLastLine(rc);
    }
    if (InEditView(rc)) {
        EditModeBreak(rc);
    }
}

void EndMeasure(RenderContext& rc, int& number, std::uint32_t colour) {
    DrawingState& s = rc.State;
    const ScoreDocument& doc = rc.Doc;
    const int count = doc.ScoreLineCount;
    const int lineAfter = s.ActiveLine + 1;
    const QByteArrayView lineA = LineAt(doc, lineAfter);
    const QByteArrayView lineB = LineAt(doc, s.ActiveLine + 2);
    // Where the next element goes, kept in single precision as the layout
    // always has; the moves below only place this bar's signs.
    float resume = static_cast<float>(s.DrawX);

    if (IsMeasuringPass(s)) {
        // Each bar overwrites it: the system ends up with its last bar's ratio.
        RecordSystemFill(s);
    }
    if (IsKeyChange(lineA)) {
        DrawKeyChangeMark(rc);
    }
    if (s.ActiveLine == count - 1 && IsFinalLine(LineAt(doc, count))) {
        DrawFinalBar(rc, lineAfter, colour);
    }
    if (s.ActiveLine == count) {
        // The bar closes the score. Its glyph belongs to no line: a label past
        // the last line would take clicks and edits that the next render wipes.
        DrawFinalBar(rc, 0, colour);
    } else {
        if (s.DrawX > s.LineWidth) {
            s.DrawX = s.LineWidth;
        }
        DrawBarLine(rc, s.DrawX, colour);
    }
    // Before a forced break after "REP}" the sign waits for the break paths,
    // which test the break the same way, so it is drawn exactly once.
    const bool repeatEnd = Begins(lineA, "REP}");
    const bool repeatEndBeforeBreak = repeatEnd && Begins(lineB, "L   ");
    if (repeatEnd && !repeatEndBeforeBreak) {
        DrawRepeatEnd(rc, lineAfter);
    }
    if (number >= 0) {
        resume = NumberMeasureAndBreak(rc, number, lineA, repeatEndBeforeBreak, resume);
    }
    s.DrawX = resume;
}

void StartSystemMeasures(RenderContext& rc) {
    DrawingState& s = rc.State;
    if (s.RenderPass == 1) {
        s.MeasuredSystems.clear();
        s.MeasuredBreak.fill(-1);
    }
    s.BarGapsInSystem = 0;
    s.SpacedSystem = 0;
    s.SystemSpacingFactor = 1.0;
}

void TakeSystemSpacing(RenderContext& rc) {
    DrawingState& s = rc.State;
    const bool firstLineOfSystem = s.SpacedSystem != s.SystemNo;
    s.SpacedSystem = s.SystemNo;
    if (s.RenderPass == 1 || InEditView(rc)) {
        s.NoteSpacing = 1;
        if (firstLineOfSystem && s.RenderPass == 1) {
            if (DrawingState::MeasuredSystem* m = MeasuredSystemNow(s)) {
                m->ContentStart = s.DrawX;
            }
            s.BarGapsInSystem = 0;
        }
        return;
    }
    if (firstLineOfSystem) {
        const int index = s.SystemNo - 1;
        const DrawingState::MeasuredSystem* m = MeasuredSystemOf(s);
        const bool measured = m != nullptr && m->ContentStart >= 0 && m->LastBarLine > 0 && s.LineWidth > 0;
        const double r = index < DrawingState::SystemFillSize ? s.SystemFill[static_cast<std::size_t>(index)]
                         : measured                           ? m->LastBarX / s.LineWidth
                                                              : -1.0;
        // Measured at k = 1 with bar gaps of 1.8; here each gap is 2k.
        const double scaled = measured ? m->LastBarX - m->ContentStart + 0.2 * m->BarGaps : 0.0;
        if (r >= 0.6 && r < 2 && scaled > 0 && s.LineWidth > s.DrawX) {
            s.SystemSpacingFactor = (s.LineWidth - s.DrawX) / scaled;
        } else if (r >= 0) {
            s.SystemSpacingFactor = SpacingForFill(r);
        } else {
            // Nothing measured for it: the factor last computed.
            s.SystemSpacingFactor = s.NoteSpacing;
        }
    }
    s.NoteSpacing = s.SystemSpacingFactor;
}

void StartNewSystem(RenderContext& rc, bool drawStaffStart) {
    DrawingState& s = rc.State;
    s.StaffY += s.SystemSpacing;
    if (drawStaffStart) {
        DrawStaffStartAtUnitSpacing(rc);
    }
    s.SystemNo += 1;
}

}  // namespace nuvelo
