#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include "playback/playback_host.h"

namespace nuvelo {

struct ScoreDocument;

// What the editing operations need of the main window beyond the score
// picture's labels: the picture's visibility and focus, the raw-text box, the
// two tool frames, the picture's scroll bar and the window's height. The main
// window implements it over its controls; tests use a plain model. Texts are
// score-line bytes (Windows-1256); the window decodes them to show them.
class EditWindow {
public:
    virtual ~EditWindow() = default;

    // ---- The score picture Pic ----
    virtual void SetPicVisible(bool visible) = 0;
    virtual bool PicVisible() const = 0;
    // Gives the picture the keyboard focus; a refusal is ignored.
    virtual void FocusPic() = 0;
    // The music font size the last redraw left on the picture.
    virtual double PicFontSize() const = 0;

    // ---- RCDTxt, the raw-text box that carries every line to commit ----
    virtual QByteArray RawText() const = 0;
    virtual void SetRawText(const QByteArray& text) = 0;
    virtual bool RawTextVisible() const = 0;
    virtual void SetRawTextVisible(bool visible) = 0;

    // ---- The Text Tool: FrameTextF6 with TextF6 and OptF6(0..5) ----
    virtual void SetTextToolVisible(bool visible) = 0;
    virtual void SetTextF6(const QByteArray& text) = 0;
    // Checks OptF6(k); the group is exclusive.
    virtual void CheckOptF6(int k) = 0;

    // ---- The Command Tool: FrameTextCom with TxtCom and ListLC ----
    virtual void SetCommandToolVisible(bool visible) = 0;
    virtual void SetTxtCom(const QByteArray& text) = 0;
    // Selects row r of ListLC in addition to those selected already.
    virtual void SelectListLCRow(int r) = 0;

    // ---- PicScroll and the window's geometry (twips) ----
    virtual ScrollBarState PicScroll() const = 0;
    // Runs the bar's change handler: Pic's top has moved when this returns.
    virtual void SetPicScrollValue(int value) = 0;
    // Top of Pic in the window; negative when scrolled down.
    virtual double PicTop() const = 0;
    // The window's outer height.
    virtual double FormHeight() const = 0;

    // The transport images' states in the PlaybackHost changed: show them.
    virtual void TransportChanged() = 0;
};

// The undo history as the commits use it.
class UndoPort {
public:
    virtual ~UndoPort() = default;
    // Writes the next snapshot of the score; leaves the line count text in PenLine.
    virtual void SaveUndoSnapshot(ScoreDocument& doc) = 0;
    virtual qint64 UndoPos() const = 0;
    virtual qint64 RedoLimit() const = 0;
};

// The full redraw.
class RenderPort {
public:
    virtual ~RenderPort() = default;
    virtual void RenderScore() = 0;
    // A redraw is running (a view-mode redraw lets events run once per line).
    virtual bool Busy() const = 0;
};

// Sounds one note line of the pen and returns when its time is over, without
// letting events run meanwhile: input typed during the pen sound stays queued
// until the commit has finished.
class PenSoundPort {
public:
    virtual ~PenSoundPort() = default;
    // step 0 is silence; text is accidental, beam marker and dot flag; mark
    // the annotation code.
    virtual void PlayNote(int step, int octave, int duration, const QByteArray& text, const QByteArray& mark) = 0;
};

// The palette indicators: relit from PenLine after every commit and every
// change of the cursor line.
class PalettePort {
public:
    virtual ~PalettePort() = default;
    virtual void ShowElementProperties() = 0;
};

}  // namespace nuvelo
