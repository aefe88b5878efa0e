#include "render/render_score.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "glyphs/accidentals.h"
#include "glyphs/beams.h"
#include "glyphs/time_signatures.h"
#include "platform/event_pump.h"
#include "platform/legacy_color.h"
#include "playback/midi_output.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "render/key_changes.h"
#include "picture/label_layer.h"
#include "score/line_text.h"
#include "render/measures.h"
#include "render/note_dispatch.h"
#include "render/pass_end.h"
#include "render/prepare_view.h"
#include "picture/render_context.h"
#include "picture/score_picture.h"
#include "render/segno_octave.h"
#include "render/staff_start.h"
#include "render/text_lines.h"
#include "render/tuplets.h"
#include "picture/view_chrome.h"
#include "render/volta.h"

namespace nuvelo {

namespace {

// Height of the picture while it is drawn; the pass end gives it its own.
constexpr double DrawingPicHeight = 245740.0;
// The controller every pass sets to 0 before the program on each channel.
// What lines after the last used one hold after a render.
constexpr char UnusedLineText[] = "           ";

// A line by index; past the end of the table, an empty line.
QByteArrayView LineViewAt(const ScoreDocument& doc, int index) {
    return ScoreLineArray::IsValidIndex(index) ? QByteArrayView(doc.ScoreLines[index]) : QByteArrayView();
}

// A number as a line's text holds it: no leading blank, no needless decimals.
QByteArray NumberText(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        return QByteArray::number(static_cast<qint64>(value));
    }
    return QByteArray::number(value, 'g', 15);
}

bool IsEditMode(const RenderContext& rc) { return InEditMode(rc.Edit); }

// ---- Set-up, once per call ----

void SetUpRender(RenderContext& rc) {
    DrawingState& s = rc.State;
    ViewChrome& chrome = rc.Chrome;
    s.BeamCount = 0;
    s.WrapFraction = rc.Edit.EditorMode != 0 ? 0.9f : 1.0f;
    chrome.PicHeight = DrawingPicHeight;
    chrome.TitleFontName = rc.Doc.TextFontName;
    chrome.PicVisible = false;
    rc.Pic.Clear();
    rc.Labels.FollowLine().visible = false;
    rc.Labels.FollowLineChanged();
    // Hidden on the window too, at once: the events that run during the
    // passes must neither paint half a drawing nor repaint at every change.
    if (chrome.ShowOnWindow) {
        chrome.ShowOnWindow();
    }
    chrome.FormMinimized = false;
    chrome.PicWidth = chrome.FormWidth - chrome.PicScrollWidth - chrome.ComPicWidth / 2.1 - 20;
    if (IsEditMode(rc)) {
        chrome.PicWidth -= chrome.EditorFrameWidth;
    }
    chrome.PicJpgWidth = chrome.PicWidth;
    s.ViewScale = chrome.FontSizeSetting / 5.0;
    s.ScreenZoom = 250.0;
    SetLineWidth(s, chrome.PicWidth);
    s.ScreenFontSize = rc.Pic.FontSize();
}

// ---- Pass start ----

// k of the current system in the justified pass; a system beyond the table
// keeps the factor last computed.
void ApplySpacingRule(DrawingState& s) {
    const int index = s.SystemNo - 1;
    if (index >= 0 && index < DrawingState::SystemFillSize) {
        s.NoteSpacing = SpacingForFill(s.SystemFill[index]);
    }
}

void StartPass(RenderContext& rc) {
    DrawingState& s = rc.State;
    if (s.RenderPass > 1) {
        rc.Pic.Clear();
    }
    StartSystemMeasures(rc);
    s.MeasureNo = 0;
    s.StaffY = s.TopMargin;
    s.SavedSpacing = 0;
    s.SystemNo = 1;
    if (s.RenderPass == 1) {
        s.NoteSpacing = 1;
        // Ratios of an earlier render (maybe of another score) must not justify
        // systems this pass records none for.
        s.SystemFill.fill(0.0);
        s.SystemFill[0] = 1;
    } else {
        ApplySpacingRule(s);
    }
    if (s.NoteSpacing == 0) {
        s.NoteSpacing = 1;
    }
    s.DrawX = s.LeftMargin;
    s.GlyphY = 0;
    const QByteArray keyLine = rc.Doc.ScoreLines[KeySignatureLineIndex];
    for (int step = 1; step <= 7; ++step) {
        s.KeySig[step] = Column(keyLine, step);
    }
    // An instrument outside the table sends no program.
    rc.Midi.SendChannelSetup(SelectedProgram(rc.Playback.Instruments));
}

// ---- Header lines 1 to 3 ----

// The tempo line: only as written, "TEMPO". In view mode −2 draws nothing and
// −5 a staff start only; otherwise a negative value draws a staff start, then
// the tempo mark, which takes no room.
void DrawHeaderTempo(RenderContext& rc) {
    DrawingState& s = rc.State;
    const QByteArray line = LineBuf(rc.Doc.ScoreLines[TempoLineIndex]);
    if (LineStart(line, 5) != "TEMPO") {
        return;
    }
    const double value3 = ReadLenientNumber(Columns(line, 6, 8));
    const double value4 = ReadLenientNumber(Columns(line, 6, 9));
    const bool viewMode = !IsEditMode(rc);
    if (viewMode && value3 == -2) {
        return;
    }
    // Both staff starts below keep k = 1 like every other one, so that in the
    // justified pass a second start lies exactly over the first.
    if (viewMode && value3 == -5) {
        DrawStaffStartAtUnitSpacing(rc);
        return;
    }
    if (value4 < 0) {
        DrawStaffStartAtUnitSpacing(rc);
    }
    s.DxfX1 = s.DrawX;
    DrawAccidental(rc, TempoLineIndex, 3, line);
    s.DrawX = s.DxfX1;
}

// The rhythm line, whatever it holds. In edit mode its label shows the
// denominator and the time signature is printed; in view mode the time
// signature goes through the tempo line's label.
void DrawHeaderRhythm(RenderContext& rc) {
    DrawingState& s = rc.State;
    const RhythmLine rhythm = ParseRhythmLine(LineBuf(rc.Doc.ScoreLines[RhythmLineIndex]));
    if (IsEditMode(rc)) {
        const double y = s.StaffY - 6.5;
        ScoreLabel& label = rc.Labels.L(RhythmLineIndex);
        label.SetCaptionCodes(rhythm.Denominator);
        label.SetFontSize(s.ScreenFontSize);
        RecordLinePosition(s, RhythmLineIndex, s.DrawX, y);
        label.Move(ToTwips(s, s.DrawX), ToTwips(s, y));
        label.SetVisible(true);
        label.SetEnabled(true);
        s.ActiveLine = 0;
    } else {
        s.ActiveLine = TempoLineIndex;
    }
    DrawTimeSignature(rc, rhythm.Numerator, rhythm.Denominator);
    s.MeasureLength = rhythm.MeasureLength;
}

void PlaceFirstMeasureLabel(RenderContext& rc) {
    const DrawingState& s = rc.State;
    ScoreLabel& label = rc.Labels.CreateMeasLabel(1);
    label.SetFontSize(s.ScreenFontSize / 1.8 * s.MeasNoSizeFactor);
    label.SetCaption(QStringLiteral("1"));
    label.SetLeft(ToTwips(s, s.DrawX - 1.2) - label.Width() / 2);
    label.SetTop(ToTwips(s, s.StaffY - 6.5));
    label.SetVisible(true);
    label.SetForeColor(LegacyColor(LegacyRgb(0, 0, 255)));
}

// Every measure label after the first, so that none of a longer score drawn
// before stays on view.
void HideLaterMeasureLabels(RenderContext& rc) {
    for (int n = 2; n <= rc.Labels.MeasLabelCount(); ++n) {
        if (rc.Labels.MeasLabelExists(n)) {
            rc.Labels.MeasLabel(n).SetVisible(false);
        }
    }
}

// Other parts of the program read the lines after the last used one as blank.
void BlankUnusedLines(RenderContext& rc) {
    for (int i = std::max(rc.Doc.ScoreLineCount + 1, 0); i <= ScoreLineCapacity; ++i) {
        rc.Doc.ScoreLines[i] = UnusedLineText;
    }
}

void DrawHeaderLines(RenderContext& rc) {
    DrawingState& s = rc.State;
    // A file tempo of 5, or of 0 or less, leaves the first system without a
    // staff start here: such header tempo lines draw their own.
    const double fileTempo = rc.Playback.Tempo.FileTempo;
    if (fileTempo > 0 && fileTempo != 5) {
        DrawStaffStartAtUnitSpacing(rc);
    }
    s.DrawX += 0.8 * s.NoteSpacing;
    DrawHeaderTempo(rc);
    s.TextSizeFactor = 1;
    s.MeasNoSizeFactor = 1;
    DrawHeaderRhythm(rc);
    if (!s.MeasuringOnly) {
        PlaceFirstMeasureLabel(rc);
        HideLaterMeasureLabels(rc);
    }
    s.ElapsedSeconds = 0;
    s.MeasureFill = 0;
    s.MeasureNo = 0;
    s.LastBarX = 0;
    s.LastStepWidth = 0;
    s.ActiveLine = RhythmLineIndex;
    BlankUnusedLines(rc);
    s.StemDir = " ";
}

// ---- The element lines ----

// A rhythm change: the time signature through the line's own label; the line
// records no position.
void DrawRhythmChange(RenderContext& rc) {
    DrawingState& s = rc.State;
    const RhythmLine rhythm = ParseRhythmLine(s.LineBuf);
    DrawTimeSignature(rc, rhythm.Numerator, rhythm.Denominator);
    s.MeasureLength = rhythm.MeasureLength;
}

// Steps of every line but END, "REP{" and "REP}": tempo and rhythm changes,
// the spacing of the system, the line-kind chain, then the keyword lines.
void DrawLineKinds(RenderContext& rc, const LineKeyword& trimmed) {
    DrawingState& s = rc.State;
    const QByteArray& line = s.LineBuf;
    if (StartsAnyCase(line, "TEMPO")) {
        // A tempo change takes no room.
        s.DxfX1 = s.DrawX;
        DrawAccidental(rc, s.ActiveLine, 3, line);
        s.DrawX = s.DxfX1;
    }
    if (IsRhythmLine(line)) {
        DrawRhythmChange(rc);
    }
    TakeSystemSpacing(rc);
    s.ChordSymbolX = s.DrawX;
    s.ChordSymbolY = s.GlyphY + 6.5;

    switch (ClassifyLine(line)) {
    case LineKind::ForcedBreak:
        DrawForcedBreak(rc);
        break;
    case LineKind::CommandLine:
        RunCommandLine(rc);
        break;
    case LineKind::TextLine:
        DrawTextLine(rc);
        break;
    case LineKind::Element:
        DrawElementLine(rc);
        CountMeasureTimeAndTuplet(rc);
        break;
    }

    if (trimmed == "VOL{1") {
        DrawVolta(rc, 1);
    }
    if (trimmed == "VOL{2") {
        DrawVolta(rc, 2);
    }
    if (trimmed == "REPS{" || trimmed == "REPS}") {
        DrawSegno(rc, trimmed == "REPS}");
    }
    if (trimmed == "ALL8D") {
        DrawOctaveShiftStart(rc, false);
    } else if (trimmed == "ALL8U") {
        DrawOctaveShiftStart(rc, true);
    } else if (line.startsWith("ALL")) {
        DrawKeyChange(rc);
    } else if (trimmed == "FSIGN") {
        // The clef comes from the key-signature line; nothing to draw.
    } else if (trimmed == "REPB1") {
        DrawMeasureRepeat(rc, 1);
    } else if (trimmed == "REPB2") {
        DrawMeasureRepeat(rc, 2);
    }
}

// One element line; false for an END line, which ends the pass.
bool DrawScoreLine(RenderContext& rc, int index) {
    DrawingState& s = rc.State;
    FillLineBuf(s.LineBuf, rc.Doc.ScoreLines[index]);
    const LineKeyword trimmed(s.LineBuf);
    if (trimmed == "END") {
        return false;
    }
    if (trimmed != "REP}" && trimmed != "REP{") {
        DrawLineKinds(rc, trimmed);
    }
    if (LineKeyword(LineViewAt(rc.Doc, index + 1)) == "ALL8N") {
        DrawOctaveShiftEnd(rc);
    }
    MeasureStep(rc);
    DrawChordSymbolStep(rc);
    return true;
}

// When plain view lets pending events run during a render: at the first line
// of the render, then each time its slice of time has passed.
class EventSlicer {
public:
    explicit EventSlicer(int sliceMs) : sliceMs_(sliceMs) {}

    bool Due() {
        if (sliceMs_ <= 0 || !timer_.isValid() || timer_.elapsed() >= sliceMs_) {
            timer_.start();
            return true;
        }
        return false;
    }

private:
    int sliceMs_;
    QElapsedTimer timer_;
};

void DrawElementLines(RenderContext& rc, EventSlicer& events) {
    DrawingState& s = rc.State;
    const bool letEventsRun = !IsEditMode(rc);
    for (int i = FirstElementIndex; i <= std::min(rc.Doc.ScoreLineCount, ScoreLineCapacity); ++i) {
        s.ActiveLine = i;
        SetLineX(s, i, -1);
        if (letEventsRun && events.Due()) {
            rc.Pump.PumpOnce(PumpPoint::RenderLine);
            // A handler run there may have drawn or played with the shared state.
            s.ActiveLine = i;
        }
        if (!DrawScoreLine(rc, i)) {
            break;
        }
    }
}

void EndPass(RenderContext& rc) {
    DrawBeamGroup(rc);
    EndLayoutPass(rc);
    rc.Midi.AllNotesOff();
}

// The measuring pass of plain view draws nothing: the picture records no
// item and the labels stay as they are until the justified pass places them.
class MeasuringOnly {
public:
    MeasuringOnly(RenderContext& rc, bool on) : rc_(rc) {
        rc_.State.MeasuringOnly = on;
        rc_.Pic.SetRecording(!on);
    }
    ~MeasuringOnly() {
        rc_.State.MeasuringOnly = false;
        rc_.Pic.SetRecording(true);
    }
    MeasuringOnly(const MeasuringOnly&) = delete;
    MeasuringOnly& operator=(const MeasuringOnly&) = delete;

private:
    RenderContext& rc_;
};

// The picture is hidden while a render draws: one repaint afterwards is enough.
class ChangeNoticesHeld {
public:
    explicit ChangeNoticesHeld(RenderContext& rc) : rc_(rc) {
        rc_.Pic.HoldChangeNotices(true);
        rc_.Labels.HoldChangeNotices(true);
    }
    ~ChangeNoticesHeld() {
        rc_.Pic.HoldChangeNotices(false);
        rc_.Labels.HoldChangeNotices(false);
    }
    ChangeNoticesHeld(const ChangeNoticesHeld&) = delete;
    ChangeNoticesHeld& operator=(const ChangeNoticesHeld&) = delete;

private:
    RenderContext& rc_;
};

void DrawAllPasses(RenderContext& rc) {
    SetUpRender(rc);
    EventSlicer events(rc.EventSliceMs);
    const qint16 passes = IsEditMode(rc) ? 1 : 2;
    {
        ChangeNoticesHeld quiet(rc);
        for (qint16 pass = 1; pass <= passes; ++pass) {
            rc.State.RenderPass = pass;
            MeasuringOnly measuring(rc, pass < passes);
            StartPass(rc);
            DrawHeaderLines(rc);
            DrawElementLines(rc, events);
            EndPass(rc);
        }
    }
    FinishScoreView(rc);
}

}  // namespace

void RenderScore(RenderContext& rc) {
    if (rc.Gate.DeferWhileBusy(RedrawRequest::RenderScore)) {
        return;
    }
    for (;;) {
        {
            RenderInProgress running(rc.Gate);
            DrawAllPasses(rc);
        }
        switch (rc.Gate.TakePending()) {
        case RedrawRequest::None:
            return;
        case RedrawRequest::RenderScore:
            break;
        case RedrawRequest::PrepareScoreView:
            PrepareScoreView(rc);
            return;
        }
    }
}

double SpacingForFill(double r) {
    if (r >= 0.6 && r < 2) {
        return 1 / r;
    }
    if (r >= 0.5 && r < 0.6) {
        return 1 / (1.5 * r);
    }
    if (r > 0.3 && r < 0.5) {
        return 1 / (1.9 * r);
    }
    return 1;
}

RhythmLine ParseRhythmLine(QByteArrayView lineBuf) {
    RhythmLine rhythm;
    rhythm.Numerator = NumberText(ReadLenientNumber(Columns(lineBuf, 6, 8)));
    const qsizetype slash = lineBuf.indexOf('/');
    // Columns are 1-based: the two after the slash start at its index + 2.
    rhythm.Denominator = slash >= 0 ? Columns(lineBuf, static_cast<int>(slash) + 2, static_cast<int>(slash) + 3)
                                    : Columns(lineBuf, 1, 2);
    const double denominator = ReadLenientNumber(rhythm.Denominator);
    if (denominator == 0) {
        rhythm.Denominator = "0";
    }
    if (IsBlankLine(rhythm.Numerator) || IsBlankLine(rhythm.Denominator) || rhythm.Numerator == "0") {
        rhythm.MeasureLength = 0;
    } else if (denominator > 0) {
        const double numerator = ReadLenientNumber(rhythm.Numerator);
        rhythm.MeasureLength = static_cast<float>(std::floor(numerator / denominator * 32));
    }
    return rhythm;
}

bool IsRhythmLine(QByteArrayView lineBuf) { return StartsWithRhythmKeywordAnyCase(lineBuf); }

}  // namespace nuvelo
