/*
 * Implements the editing fakes as plain values that tests read back. The window fake derives its
 * scroll bar and picture top by one rule and logs every bar assignment. The renderer fake lays the
 * lines out at fixed steps and hides Pic and raises busy while it runs. EditRig ties them to one
 * document, and PutCursor must follow SetScore because it copies positions that the render gave.
 */
#include "support/edit_fakes.h"

#include <cmath>

namespace nuvelo::test {

// At the minimum the top keeps the 150-twip gap; any other value gives −value/(max+largeChange) of
// the picture height, e.g. 10 on 0..21 with 25000 twips gives about −8065.
void FakeEditWindow::SetPicScrollValue(int value) {
    scrollAssignments.push_back(value);
    visibleAtScroll.push_back(picVisible);
    scrollValue = value;
    if (value == scrollMin) {
        picTop = 150.0;
    } else {
        picTop = -double(value) / double(scrollMax + largeChange) * pictureHeight;
    }
}

void FakeEditWindow::SetPicture(double picHeight, double windowHeight) {
    pictureHeight = picHeight;
    formHeight = windowHeight;
    // n counts whole window heights: the rig's 10000 in 11520 gives 0, so the bar is 1..1; 25000
    // in 10000 gives 2, so it is 0..21 with a large change of 10.
    const int n = static_cast<int>(std::trunc(picHeight / windowHeight));
    if (n == 0) {
        scrollMin = scrollMax = largeChange = 1;
    } else {
        scrollMin = 0;
        scrollMax = 10 * n + 1;
        largeChange = 10;
    }
    scrollValue = scrollMin;
    picTop = 150.0;
    scrollAssignments.clear();
    visibleAtScroll.clear();
}

void FakeUndo::SaveUndoSnapshot(ScoreDocument& doc) {
    if (onSave) {
        onSave();
    }
    undoPos += 1;
    redoLimit = undoPos;
    doc.PenLine() = LineCountText(doc.ScoreLineCount);
    Snapshot s;
    s.count = doc.ScoreLineCount;
    for (int i = 0; i <= doc.ScoreLineCount; ++i) {
        if (doc.ScoreLines[i].size() > LineBufLength) {
            doc.ScoreLines[i].truncate(LineBufLength);
        }
        s.lines.push_back(doc.ScoreLines[i]);
    }
    snapshots.push_back(std::move(s));
}

void FakeRenderer::RenderScore() {
    ++renders;
    busy = true;
    window_.picVisible = false;
    const double s = drawing_.ScreenZoom * drawing_.ViewScale;
    for (int i = 1; i <= doc_.ScoreLineCount; ++i) {
        // Elements from FirstElementIndex on sit 3 apart, starting at x 4; earlier lines get x −1
        // and hidden labels.
        const double x = i >= FirstElementIndex ? 4.0 + 3.0 * (i - FirstElementIndex) : -1.0;
        drawing_.LineX[static_cast<std::size_t>(i)] = x;
        drawing_.LineY[static_cast<std::size_t>(i)] = 30.0f;
        ScoreLabel& label = labels_.L(i);
        label.SetCaption(QString::fromLatin1(doc_.ScoreLines[i].left(1)));
        label.SetFontSize(window_.picFontSize);
        label.Move(x * s, 25.0 * s);
        label.SetVisible(i >= FirstElementIndex);
    }
    for (int i = doc_.ScoreLineCount + 1; i <= ScoreLineCapacity; ++i) {
        doc_.ScoreLines[i] = QByteArray(11, ' ');
    }
    // DrawX is where the next element would go, e.g. 13 when the count is FirstElementIndex + 2.
    drawing_.DrawX = 4.0 + 3.0 * (doc_.ScoreLineCount - FirstElementIndex + 1);
    // Only a bar with a range (max above 1) is reset, so a 1..1 bar keeps its value.
    if (window_.scrollMax > 1) {
        window_.SetPicScrollValue(0);
    }
    if (onRender) {
        onRender();
    }
    busy = false;
    window_.picVisible = true;
}

void FakePenSound::PlayNote(int step, int octave, int duration, const QByteArray& text, const QByteArray& mark) {
    calls.push_back({step, octave, duration, text, mark, playback_.Player.ActiveLine});
    if (onPlay) {
        onPlay();
    }
}

EditRig::EditRig() {
    edit.EditorMode = 1;
    drawing.ViewScale = 0.6;
    window.SetPicture(10000.0, 11520.0);
}

void EditRig::SetScore(std::initializer_list<const char*> lines) {
    std::vector<QByteArray> bytes;
    for (const char* line : lines) {
        bytes.emplace_back(line);
    }
    SetScore(bytes);
}

void EditRig::SetScore(const std::vector<QByteArray>& lines) {
    int i = 0;
    for (const QByteArray& line : lines) {
        doc.ScoreLines[++i] = line;
    }
    doc.ScoreLineCount = i;
    renderer.RenderScore();
    renderer.renders = 0;
}

void EditRig::PutCursor(int c) {
    edit.CursorIndex = c;
    doc.PenLine() = doc.ScoreLines[c];
    window.rawText = doc.ScoreLines[c];
    // These reads take what the last render gave line c, so line c must already have been placed.
    drawing.LineX[0] = drawing.LineX[static_cast<std::size_t>(c)];
    drawing.LineY[0] = drawing.LineY[static_cast<std::size_t>(c)];
    ScoreLabel& pen = labels.L(0);
    pen.SetCaption(labels.L(c).Caption());
    pen.Move(labels.L(c).Left(), labels.L(c).Top());
    pen.SetVisible(true);
}

std::vector<QByteArray> EditRig::Lines(int first, int last) const {
    std::vector<QByteArray> out;
    for (int i = first; i <= last; ++i) {
        out.push_back(doc.ScoreLines[i]);
    }
    return out;
}

}  // namespace nuvelo::test
