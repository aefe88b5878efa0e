/*
 * Builds the wave view's display list and handles its mouse selection and its scroll and zoom
 * buttons, all working on the TranscriptionSettings the window keeps between calls. ViewWave reads
 * only the bytes in view from the wave file. It then adds the silence band, the centre line, pitch
 * segments and quantised notes from the analysis files, and a beat grid stepped by byte rate and
 * tempo. SetWaveViewScale carries the selection along in screen terms whenever the view's start or
 * width changes. The mouse handlers expect down, move, up, with SelFlag gating the other two.
 */
#include "transcribe/wave_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "platform/paths.h"
#include "platform/regular_file.h"
#include "score/score_document.h"
#include "transcribe/analysis_files.h"
#include "transcribe/note_finder.h"

namespace nuvelo {

namespace {

WavePrimitive Line(WaveInk ink, double x1, double y1, double x2, double y2) {
    return {WavePrimitive::Kind::Line, ink, {QPointF(x1, y1), QPointF(x2, y2)}, {}};
}

// One row of the beat grid: the beat divided by `divisions`, drawn from y1 to y2.
struct GridRow {
    int MaxQuantum;  // drawn while VSMinDur is at most this
    int Divisions;
    double FromY;
    double ToY;
    WaveInk Ink;
};
// Finer rows are drawn only for small quanta: with VSMinDur 2 the rows of 4, 2 and 1 divisions
// appear, but not that of 8. Each finer row is shorter, and all of them are centred on 128.
constexpr GridRow kGridRows[] = {
    {1, 8, 148, 108, WaveInk::Cyan},
    {2, 4, 168, 88, WaveInk::Cyan},
    {4, 2, 188, 68, WaveInk::Cyan},
    {32, 1, 208, 48, WaveInk::Black},
};

// Lines of one grid row at g, g + s, ... up to 1.02 × e. Only those in view
// are kept: the others would not show, and a tiny step over a long wave would
// make millions of them.
void AddGridRow(WaveDrawing& drawing, const GridRow& row, double g, double s, double e) {
    if (!std::isfinite(s) || s <= 0) {
        return;  // no tempo to step by
    }
    // The last line may lie up to 2% past e, but never past the view's right edge.
    const double last = std::min(1.02 * e, drawing.ScaleLeft + drawing.ScaleWidth);
    // k indexes the first line at or after the view's left edge, so lines before the view are
    // skipped without stepping. Example: g = 50, s = 100 and ScaleLeft = 1000 give k = ceil(9.5) =
    // 10, so the first line is at 1050.
    double k = std::max(0.0, std::ceil((drawing.ScaleLeft - g) / s));
    // x is recomputed as g + k × s rather than summed, so rounding error does not build up over
    // many steps.
    for (double x = g + k * s; x <= last; k += 1, x = g + k * s) {
        drawing.Items.push_back(Line(row.Ink, x, row.FromY, x, row.ToY));
    }
}

// Joins the name to the input's folder, or passes it to WorkFile when no folder is given.
QString AnalysisFile(const WaveViewInput& input, const char* name) {
    const QString file = QString::fromLatin1(name);
    return input.Folder.isEmpty() ? WorkFile(file) : QDir(input.Folder).filePath(file);
}

}  // namespace

void SetWaveViewScale(TranscriptionSettings& settings, double left, double width) {
    const double oldLeft = settings.PScaleLeft;
    const double oldWidth = settings.PScaleWidth;
    settings.PScaleLeft = left;
    settings.PScaleWidth = width;
    // With no previous width there is no ratio, so the selection stays as it is.
    if (oldWidth > 0) {
        WaveSelection& sel = settings.ImgSel;
        // Example: an old view of left 0 and width 1000 with the selection at 250, width 100,
        // becomes left 200 + 250 × 0.5 = 325, width 50 in a new view of left 200, width 500.
        sel.Left = left + (sel.Left - oldLeft) * width / oldWidth;
        sel.Width = sel.Width * width / oldWidth;
    }
}

std::optional<WaveDrawing> ViewWave(TranscriptionSettings& settings, TranscriptionState& state,
                                    const WaveViewInput& input) {
    if (input.TextWaveFile.isEmpty()) {
        return std::nullopt;
    }
    WaveDrawing drawing;
    QFile wave;
    // A missing or unreadable wave counts as an empty one, and so does one
    // that is no regular file.
    state.Lenf97 = OpenRegularFile(wave, input.TextWaveFile) ? wave.size() : 0;
    if (state.Lenf97 <= 0) {
        state.Lenf97 = 0;
        // The empty drawing keeps the current scale, so the picture's axes do not move.
        drawing.ScaleLeft = settings.PScaleLeft;
        drawing.ScaleWidth = settings.PScaleWidth;
        return drawing;
    }
    // The start is raised through SetWaveViewScale so the selection keeps its place on the screen.
    if (settings.PScaleLeft < WaveViewFirstPosition) {
        SetWaveViewScale(settings, WaveViewFirstPosition, settings.PScaleWidth);
    }
    const double start = settings.PScaleLeft;
    const double width = settings.PScaleWidth;
    drawing.ScaleLeft = start;
    drawing.ScaleWidth = width;

    // The wave: one point per position in view, up to the last byte of the file.
    const qint64 len = state.Lenf97;
    const qint64 firstByte = std::clamp<qint64>(RoundHalfEven(start), 1, len);
    // len + 0.5 is the farthest x that still rounds to the last byte. A view starting beyond it
    // gives lastX < start, and no wave is drawn.
    const double lastX = std::min(start + width, static_cast<double>(len) + 0.5);
    // seek takes a 0-based offset, while positions are 1-based.
    if (lastX >= start && wave.seek(firstByte - 1)) {
        const qint64 lastByte = std::clamp<qint64>(RoundHalfEven(lastX), firstByte, len);
        const QByteArray bytes = wave.read(lastByte - firstByte + 1);
        WavePrimitive line{WavePrimitive::Kind::Polyline, WaveInk::Red, {}, {}};
        // One point per whole step of x. The loop stops at the first x whose byte was not read,
        // such as past the end of the file or after a short read.
        for (double x = start; x <= start + width; x += 1) {
            const qint64 at = RoundHalfEven(x) - firstByte;
            if (at < 0 || at >= bytes.size()) {
                break;
            }
            // y is the raw unsigned byte value, so silence falls on the centre line at 128.
            line.Points.emplace_back(x, static_cast<uchar>(bytes[static_cast<qsizetype>(at)]));
        }
        drawing.Items.push_back(std::move(line));
    }
    wave.close();
    // The band covers byte values within CutOff of silence, from the view start to the file's end.
    // Example: CutOff 10 fills y from 118 to 138.
    if (settings.CutOff > 0) {
        drawing.Items.push_back({WavePrimitive::Kind::FilledRect,
                                 WaveInk::White,
                                 {QPointF(start, 128.0 - settings.CutOff), QPointF(len, 128.0 + settings.CutOff)},
                                 {}});
    }
    drawing.Items.push_back(Line(WaveInk::Foreground, start, 128, len, 128));

    // Without the cycle and segment files the picture ends with the wave, and no grid is drawn.
    if (!QFileInfo::exists(AnalysisFile(input, CycleFileName))) {
        return drawing;
    }
    const QString segmentPath = AnalysisFile(input, SegmentFileName);
    const QFileInfo segmentInfo(segmentPath);
    if (!segmentInfo.exists()) {
        return drawing;
    }
    // An empty segment file draws no segments or notes, but the grid below is still drawn.
    if (segmentInfo.size() > 0) {
        const std::optional<std::vector<PitchSegment>> segments = ReadPitchRecords(segmentPath);
        // An unreadable segment file ends the redraw without a grid, and so does a missing or
        // unreadable note file. In that case BitRate and the selection stay unchanged.
        if (!segments) {
            return drawing;
        }
        // With ChSel on, the analysis positions are shifted by the selection's left edge.
        const double offset = settings.ChSel ? settings.ImgSel.Left : 0.0;
        for (const PitchSegment& s : *segments) {
            // Higher notes get a smaller y and so draw higher up. Each segment gets a 5-unit tick
            // upward at its start.
            const double y = 120.0 - RoundHalfEven(s.Note);
            drawing.Items.push_back(Line(WaveInk::Cyan, s.Start + offset, y, s.End + offset, y));
            drawing.Items.push_back(Line(WaveInk::Cyan, s.Start + offset, y, s.Start + offset, y - 5));
        }
        const QString notePath = AnalysisFile(input, NoteFileName);
        if (!QFileInfo::exists(notePath)) {
            return drawing;
        }
        const std::optional<std::vector<PitchSegment>> notes = ReadPitchRecords(notePath);
        if (!notes) {
            return drawing;
        }
        for (const PitchSegment& q : *notes) {
            // The note is narrowed to float, then drawn at 126 − n, with an 8-unit tick upward and
            // its pitch name at the tick's top.
            const double n = static_cast<float>(q.Note);
            const double a = q.Start + offset;
            drawing.Items.push_back(Line(WaveInk::Green, a, 126 - n, q.End + offset, 126 - n));
            drawing.Items.push_back(Line(WaveInk::Green, a, 126 - n, a, 118 - n));
            drawing.Items.push_back(
                {WavePrimitive::Kind::Text, WaveInk::Foreground, {QPointF(a, 118 - n)}, PitchName(n)});
        }
    }

    // A byte rate below 10 counts as unknown. The fallback is stored in state, so later calls see
    // it too.
    if (state.BitRate < 10) {
        state.BitRate = FallbackBitRate;
    }
    // e is where the grid ends: the selection's right edge with ChSel on. Otherwise the selection
    // is reset and the grid runs to the file's end.
    double e = settings.ImgSel.Left + settings.ImgSel.Width;
    if (!settings.ChSel) {
        settings.ImgSel = WaveSelection{};
        e = static_cast<double>(len);
    }
    const double g = settings.ImgSel.Left;
    for (const GridRow& row : kGridRows) {
        if (settings.VSMinDur <= row.MaxQuantum) {
            // s is the distance in byte positions between lines: seconds per division × bytes per
            // second. Example: BitRate 11025, tempo 60 and 2 divisions give 60 × 11025 / 120 =
            // 5512.5. A zero or negative tempo gives an s that AddGridRow skips.
            const double s = 60.0 * state.BitRate / (row.Divisions * input.ShownTempo);
            AddGridRow(drawing, row, g, s, e);
        }
    }
    return drawing;
}

bool WaveSelectionPresent(const TranscriptionSettings& settings) {
    const double w = settings.PScaleWidth;
    // Example: a view 1000 wide needs a selection wider than 2. A view of 100 or less never has
    // one.
    return settings.ImgSel.Width > static_cast<float>(w / 500) && w > 100;
}

double WavePositionMs(double position, int bitRate) {
    // Example: position 11025 at byte rate 11025 is 1000 ms.
    return 1000.0 * position / (bitRate < 10 ? FallbackBitRate : bitRate);
}

namespace {

// The mouse gives real positions; a selection edge with a fraction would put
// the first analysed byte before it. Every edge is a whole position.
double WholePosition(double x) { return std::isfinite(x) ? double(RoundHalfEven(x)) : x; }

}  // namespace

// A press during a drag is ignored. The selection starts at the rounded x with a thousandth of the
// view's width, so it shows before the mouse moves. WaveFrom and WaveTo both take the press time.
void WaveMouseDown(TranscriptionSettings& settings, WaveSelectionDrag& drag, int bitRate, double x) {
    if (drag.SelFlag) {
        return;
    }
    x = WholePosition(x);
    settings.ImgSel.Left = x;
    settings.ImgSel.Width = settings.PScaleWidth / 1000;
    settings.ImgSel.Visible = true;
    drag.WaveFrom = drag.WaveTo = WavePositionMs(x, bitRate);
    drag.SelFlag = true;
}

void WaveMouseMove(TranscriptionSettings& settings, const WaveSelectionDrag& drag, double x) {
    if (!drag.SelFlag) {
        return;
    }
    x = WholePosition(x);
    // Moving left of Left moves Left to x with a width of 0. Moving right again widens the
    // selection from the leftmost point reached.
    if (x < settings.ImgSel.Left) {
        settings.ImgSel.Left = x;
    }
    settings.ImgSel.Width = x - settings.ImgSel.Left;
}

// Only WaveTo changes here; the rectangle keeps its shape from the last move.
void WaveMouseUp(WaveSelectionDrag& drag, int bitRate, double x) {
    if (!drag.SelFlag) {
        return;
    }
    drag.SelFlag = false;
    drag.WaveTo = WavePositionMs(WholePosition(x), bitRate);
}

namespace {

// A tenth of the view, in whole positions.
qint64 ScrollStep(const TranscriptionSettings& settings) { return RoundHalfEven(settings.PScaleWidth) / 10; }

}  // namespace

void WaveGotoLeft(TranscriptionSettings& settings, const std::function<void()>& redraw) {
    const double left = settings.ImgSel.Left;
    const qint64 t = ScrollStep(settings);
    // A step that would leave the start at 100 or below restarts the view at 50. Example: start
    // 150 with width 1000 gives a step of 100, and 50 is not above 100.
    const double start = settings.PScaleLeft - t > 100 ? settings.PScaleLeft - t : WaveViewFirstPosition;
    SetWaveViewScale(settings, start, settings.PScaleWidth);
    // With ChSel on, the selection keeps its byte position instead of its place on the screen.
    if (settings.ChSel) {
        settings.ImgSel.Left = left;
    }
    redraw();
}

void WaveGotoRight(TranscriptionSettings& settings, qint64 Lenf97, const std::function<void()>& redraw) {
    const double left = settings.ImgSel.Left;
    const qint64 t = ScrollStep(settings);
    // Scrolling stops while the right edge would pass 1.12 × the file length. Example: length
    // 10000 and a view from 50, 10000 wide, give 10050 + 1000 < 11200, so it scrolls.
    if (settings.PScaleLeft + settings.PScaleWidth + t >= 1.12 * Lenf97) {
        return;
    }
    SetWaveViewScale(settings, settings.PScaleLeft + t, settings.PScaleWidth);
    if (settings.ChSel) {
        settings.ImgSel.Left = left;
    }
    redraw();
}

void WaveZoomIn(TranscriptionSettings& settings, const std::function<void()>& redraw) {
    // The view becomes the selection. Its width and visibility change only after the redraw, so
    // that redraw sees them as SetWaveViewScale left them.
    if (WaveSelectionPresent(settings)) {
        SetWaveViewScale(settings, settings.ImgSel.Left, settings.ImgSel.Width);
        redraw();
        settings.ImgSel.Width = settings.PScaleWidth;
        settings.ImgSel.Visible = false;
    } else if (settings.PScaleWidth > 10) {
        // Without a selection the view narrows by 1.1, keeping its left edge, while it is wider
        // than 10.
        SetWaveViewScale(settings, settings.PScaleLeft, settings.PScaleWidth / 1.1);
        redraw();
        settings.ImgSel.Visible = false;
    }
}

void WaveZoomOut(TranscriptionSettings& settings, qint64 Lenf97, const std::function<void()>& redraw) {
    if (WaveSelectionPresent(settings)) {
        if (Lenf97 <= 0) {
            return;
        }
        // Zooms out to the whole file from 50, with 10% to spare. An empty file leaves the view as
        // it is.
        SetWaveViewScale(settings, WaveViewFirstPosition, 1.1 * Lenf97);
        redraw();
    } else if (settings.PScaleWidth < Lenf97) {
        // Without a selection the view widens by 1.1, keeping its left edge, while it is narrower
        // than the file.
        SetWaveViewScale(settings, settings.PScaleLeft, settings.PScaleWidth * 1.1);
        redraw();
    }
}

}  // namespace nuvelo
