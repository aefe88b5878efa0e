#pragma once
// The wave view of the transcription window: the picture of the current wave
// with the results of the last analysis, the selection made with the mouse,
// and the scroll and zoom buttons. Everything here is headless: a redraw
// builds a display list that the window's picture widget paints.
//
// Coordinates are the view's own units: x is a 1-based byte position of the
// wave file (header included), y a byte value from 0 at the top edge to 256 at
// the bottom edge, so the silence value 128 lies in the middle.
#include <QByteArray>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "transcribe/transcription_settings.h"

namespace nuvelo {

// The view never starts before this position: the first bytes of a
// recording are the header and the device settling.
inline constexpr double WaveViewFirstPosition = 50;
// Byte rate assumed while no wave has told its own.
inline constexpr int FallbackBitRate = 11025;
// The view's height in byte values.
inline constexpr double WaveViewHeight = 256;

enum class WaveInk {
    Red,         // the wave; the found-notes marker
    Cyan,        // pitch segments; the beat subdivisions
    Green,       // quantised notes
    White,       // the silence band
    Black,       // the beats
    Foreground,  // the window-text colour: centre line, note names
};

struct WavePrimitive {
    enum class Kind { Polyline, Line, FilledRect, Text };
    Kind Shape = Kind::Line;
    WaveInk Ink = WaveInk::Foreground;
    // Polyline: every point; Line and FilledRect: two corners; Text: its
    // top-left corner.
    std::vector<QPointF> Points;
    QByteArray Text;
};

// What one redraw drew, with the scale it drew at.
struct WaveDrawing {
    double ScaleLeft = 0;
    double ScaleWidth = 1;
    std::vector<WavePrimitive> Items;
};

// The window's variables of the mouse selection; they outlive its controls.
struct WaveSelectionDrag {
    // A drag is in progress.
    bool SelFlag = false;
    // Press and release positions in milliseconds.
    double WaveFrom = 0;
    double WaveTo = 0;
};

// Changes the view's start and width. The selection rectangle belongs to the
// picture, so it keeps its place on the screen: its Left and Width are
// converted into the new units.
void SetWaveViewScale(TranscriptionSettings& settings, double left, double width);

struct WaveViewInput {
    // The current wave (`TextWaveFile`); empty means there is none.
    QString TextWaveFile;
    // Folder of the analysis files; empty means the work folder.
    QString Folder;
    // Tempo of the beat grid (`ShownTempo`).
    double ShownTempo = 60;
};

// `FMeter.ViewWave`: the whole picture anew. Returns nullopt when there is no
// current wave (the picture keeps what it shows); otherwise the new content,
// empty when the wave is empty, missing or cannot be read. Sets Lenf97, may
// raise the view start to 50, sets BitRate to 11025 when below 10 and, with
// `ChSel` off, resets the selection, each only when the redraw reaches that
// step (missing analysis files end it earlier).
std::optional<WaveDrawing> ViewWave(TranscriptionSettings& settings, TranscriptionState& state,
                                    const WaveViewInput& input);

// The selection is big enough for the zoom buttons to use it.
bool WaveSelectionPresent(const TranscriptionSettings& settings);

// Milliseconds of a wave position at the given byte rate (11025 below 10).
double WavePositionMs(double position, int bitRate);

// Mouse on the picture, x in wave positions; any button acts.
void WaveMouseDown(TranscriptionSettings& settings, WaveSelectionDrag& drag, int bitRate, double x);
void WaveMouseMove(TranscriptionSettings& settings, const WaveSelectionDrag& drag, double x);
void WaveMouseUp(WaveSelectionDrag& drag, int bitRate, double x);

// The scroll and zoom buttons; `redraw` is the window's ViewWave.
void WaveGotoLeft(TranscriptionSettings& settings, const std::function<void()>& redraw);
void WaveGotoRight(TranscriptionSettings& settings, qint64 Lenf97, const std::function<void()>& redraw);
void WaveZoomIn(TranscriptionSettings& settings, const std::function<void()>& redraw);
void WaveZoomOut(TranscriptionSettings& settings, qint64 Lenf97, const std::function<void()>& redraw);

}  // namespace nuvelo
