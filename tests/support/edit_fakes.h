#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

#include "edit/edit_context.h"
#include "edit/edit_ports.h"
#include "platform/dialogs.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/picture_text.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo::test {

// The window as plain values. PicScroll follows the program's rule: with n
// whole window heights in the picture the bar runs 0..10n+1 in steps of 1
// (large change 10), else 1..1; assigning a value moves Pic's top at once.
class FakeEditWindow final : public EditWindow {
public:
    void SetPicVisible(bool visible) override { picVisible = visible; }
    bool PicVisible() const override { return picVisible; }
    void FocusPic() override { ++focusRequests; }
    double PicFontSize() const override { return picFontSize; }
    QByteArray RawText() const override { return rawText; }
    void SetRawText(const QByteArray& text) override { rawText = text; }
    bool RawTextVisible() const override { return rawTextVisible; }
    void SetRawTextVisible(bool visible) override { rawTextVisible = visible; }
    void SetTextToolVisible(bool visible) override { textToolVisible = visible; }
    void SetTextF6(const QByteArray& text) override { textF6 = text; }
    void CheckOptF6(int k) override { optF6 = k; }
    void SetCommandToolVisible(bool visible) override { commandToolVisible = visible; }
    void SetTxtCom(const QByteArray& text) override { txtCom = text; }
    void SelectListLCRow(int r) override { listLCSelected.insert(r); }
    ScrollBarState PicScroll() const override { return {scrollMin, scrollMax, scrollValue, 1, largeChange}; }
    void SetPicScrollValue(int value) override;
    double PicTop() const override { return picTop; }
    double FormHeight() const override { return formHeight; }
    void TransportChanged() override { ++transportShown; }

    // A picture of picHeight in a window of formHeight (twips), scrolled to the top.
    void SetPicture(double picHeight, double windowHeight);

    bool picVisible = true;
    int focusRequests = 0;
    double picFontSize = 30.0;
    QByteArray rawText;
    bool rawTextVisible = false;
    bool textToolVisible = false;
    QByteArray textF6;
    int optF6 = -1;
    bool commandToolVisible = false;
    QByteArray txtCom;
    std::set<int> listLCSelected;
    int transportShown = 0;

    double pictureHeight = 10000.0;
    double formHeight = 11520.0;
    int scrollMin = 1;
    int scrollMax = 1;
    int largeChange = 1;
    int scrollValue = 1;
    double picTop = 150.0;
    // Every value assigned to the bar, in order, and whether Pic was visible then.
    std::vector<int> scrollAssignments;
    std::vector<bool> visibleAtScroll;
};

// The undo file as a list of snapshots: each keeps the count and lines
// 0..count, and PenLine is left holding the count as the real file leaves it.
class FakeUndo final : public UndoPort {
public:
    struct Snapshot {
        int count = 0;
        std::vector<QByteArray> lines;
    };
    void SaveUndoSnapshot(ScoreDocument& doc) override;
    qint64 UndoPos() const override { return undoPos; }
    qint64 RedoLimit() const override { return redoLimit; }

    std::vector<Snapshot> snapshots;
    // Runs at each snapshot, before it is taken.
    std::function<void()> onSave;
    qint64 undoPos = 0;
    qint64 redoLimit = 0;
};

// A redraw by a simple rule: element i at x = 4 + 3 (i − 4) on a staff at
// y = 30, its label captioned with its first byte at that place; lines past
// the count blanked; the bar to its top; the picture shown. onRender runs
// inside the redraw (to ask for another command meanwhile).
class FakeRenderer final : public RenderPort {
public:
    FakeRenderer(ScoreDocument& doc, DrawingState& drawing, LabelLayer& labels, FakeEditWindow& window)
        : doc_(doc), drawing_(drawing), labels_(labels), window_(window) {}
    void RenderScore() override;
    bool Busy() const override { return busy; }

    int renders = 0;
    bool busy = false;
    std::function<void()> onRender;

private:
    ScoreDocument& doc_;
    DrawingState& drawing_;
    LabelLayer& labels_;
    FakeEditWindow& window_;
};

// The pen sound as a list of calls; onPlay runs inside each call.
class FakePenSound final : public PenSoundPort {
public:
    struct Call {
        int step;
        int octave;
        int duration;
        QByteArray text;
        QByteArray mark;
        int activeLine;  // ActiveLine at the call
        bool operator==(const Call&) const = default;
    };
    explicit FakePenSound(const PlaybackState& playback) : playback_(playback) {}
    void PlayNote(int step, int octave, int duration, const QByteArray& text, const QByteArray& mark) override;

    std::vector<Call> calls;
    std::function<void()> onPlay;

private:
    const PlaybackState& playback_;
};

// The palette relight as a list of the pen lines it was asked to show.
class FakePalette final : public PalettePort {
public:
    explicit FakePalette(const ScoreDocument& doc) : doc_(doc) {}
    void ShowElementProperties() override { relitWith.push_back(doc_.PenLine()); }

    std::vector<QByteArray> relitWith;

private:
    const ScoreDocument& doc_;
};

// Everything an editing operation works on, with the fakes above, fresh for
// each test: edit mode, view size 3, the window 11520 twips high.
struct EditRig {
    EditRig();

    // Lines 1.. of the score (the header first); count = their number; then
    // one redraw (not counted) so that every line has its place and label.
    void SetScore(std::initializer_list<const char*> lines);
    void SetScore(const std::vector<QByteArray>& lines);
    // The cursor on line c with the pen, the raw-text box and the pen marker
    // taken from it, as a cursor move leaves them.
    void PutCursor(int c);
    // Lines first..last as text.
    std::vector<QByteArray> Lines(int first, int last) const;

    FixedTextMetrics metrics;
    LabelLayer labels{metrics};
    ScoreDocument doc;
    EditState edit;
    PaletteState palette;
    DrawingState drawing;
    ViewChrome chrome;
    PlaybackState playback;
    PlaybackHost host;
    ScriptedDialogs dialogs;
    FakeEditWindow window;
    FakeUndo undo;
    FakeRenderer renderer{doc, drawing, labels, window};
    FakePenSound pen{playback};
    FakePalette lights{doc};
    EditContext ctx{doc,    edit,    palette, drawing,  labels, chrome, playback, host,
                    dialogs, window, undo,    renderer, pen,    lights, QStringLiteral("Nuvelo6")};
};

}  // namespace nuvelo::test
