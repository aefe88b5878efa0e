// The wave view: what a redraw draws, the selection the mouse makes, and the
// scroll and zoom buttons.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/test_env.h"
#include "transcribe/wave_view.h"

namespace nuvelo {
namespace {

using Kind = WavePrimitive::Kind;

// The fixture writes synthetic wave and analysis files, calls ViewWave through Redraw, and picks
// drawn primitives out by shape and ink. Settings and state persist across redraws within one
// test, and some redraws change them.
class WaveViewTest : public test::PlatformTest {
protected:
    // A wave of `length` bytes whose byte at position p is p mod 256.
    QString MakeWave(qint64 length) {
        // Writing i + 1 at index i puts the value p mod 256 at 1-based position p, which is what
        // the wave line's y values are checked against.
        QByteArray bytes(static_cast<qsizetype>(length), '\0');
        for (qint64 i = 0; i < length; ++i) {
            bytes[static_cast<qsizetype>(i)] = static_cast<char>((i + 1) % 256);
        }
        const QString path = TempPath("wave.wav");
        EXPECT_TRUE(test::WriteFileBytes(path, bytes));
        return path;
    }
    void WriteAnalysis(const char* name, const QByteArray& text) {
        ASSERT_TRUE(test::WriteFileBytes(WorkPath(name), text));
    }
    // The view over the whole of a wave of `length` bytes, as a new recording sets it.
    void ShowWhole(qint64 length) {
        // 50 is the first position drawn.
        settings.PScaleLeft = 50;
        settings.PScaleWidth = static_cast<double>(length);
    }
    std::optional<WaveDrawing> Redraw() { return ViewWave(settings, state, input); }

    // The returned pointers point into d, so d must outlive the result.
    static std::vector<const WavePrimitive*> Items(const WaveDrawing& d, Kind kind, WaveInk ink) {
        std::vector<const WavePrimitive*> out;
        for (const WavePrimitive& item : d.Items) {
            if (item.Shape == kind && item.Ink == ink) {
                out.push_back(&item);
            }
        }
        return out;
    }
    // Vertical lines of one grid row, told apart by where they start.
    static int GridLines(const WaveDrawing& d, WaveInk ink, double fromY) {
        int n = 0;
        for (const WavePrimitive* line : Items(d, Kind::Line, ink)) {
            // A line counts when its x is constant and it starts at fromY; the bool adds 0 or 1.
            n += line->Points[0].x() == line->Points[1].x() && line->Points[0].y() == fromY;
        }
        return n;
    }

    TranscriptionSettings settings;
    TranscriptionState state;
    WaveViewInput input;
};

TEST_F(WaveViewTest, WithoutAWaveTheRedrawKeepsThePicture) {
    // With no wave path set, the redraw returns nothing and the old picture stays.
    EXPECT_FALSE(Redraw().has_value());
    input.TextWaveFile = TempPath("missing.wav");
    state.Lenf97 = 99;
    // A path that names no file gives an empty drawing and resets Lenf97 to 0.
    const std::optional<WaveDrawing> d = Redraw();
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(d->Items.empty());
    EXPECT_EQ(state.Lenf97, 0);
    EXPECT_FALSE(QFile::exists(input.TextWaveFile));
}

TEST_F(WaveViewTest, TheWaveLineStopsAtTheLastByte) {
    input.TextWaveFile = MakeWave(300);
    settings.PScaleLeft = 20;  // raised to 50
    settings.PScaleWidth = 1000;
    const WaveDrawing d = *Redraw();
    EXPECT_EQ(state.Lenf97, 300);
    EXPECT_EQ(settings.PScaleLeft, 50);
    const auto lines = Items(d, Kind::Polyline, WaveInk::Red);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<QPointF>& pts = lines[0]->Points;
    // The wave line runs from 50 to 300 with one point per byte, 251 points, even though the view
    // is 1000 wide.
    ASSERT_EQ(pts.size(), 251u);
    EXPECT_EQ(pts.front(), QPointF(50, 50));
    // Position 300 holds 300 mod 256 = 44.
    EXPECT_EQ(pts.back(), QPointF(300, 300 % 256));
    // The band and the centre line run to the end of the file.
    const auto centre = Items(d, Kind::Line, WaveInk::Foreground);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0]->Points[1], QPointF(300, 128));
}

TEST_F(WaveViewTest, TheSilenceBandFollowsCutOff) {
    input.TextWaveFile = MakeWave(400);
    ShowWhole(400);
    struct Case {
        int cutOff;
        bool band;
        double top, bottom;
    };
    // CutOff c draws a band from 128 − c to 128 + c: 2 gives 126 to 130, 10 gives 118 to 138, and
    // 0 draws none.
    for (const Case& c : {Case{0, false, 0, 0}, Case{2, true, 126, 130}, Case{10, true, 118, 138}}) {
        SCOPED_TRACE(c.cutOff);
        settings.CutOff = c.cutOff;
        const WaveDrawing d = *Redraw();
        const auto bands = Items(d, Kind::FilledRect, WaveInk::White);
        ASSERT_EQ(bands.size(), c.band ? 1u : 0u);
        if (c.band) {
            EXPECT_EQ(bands[0]->Points[0], QPointF(50, c.top));
            EXPECT_EQ(bands[0]->Points[1], QPointF(400, c.bottom));
        }
    }
}

TEST_F(WaveViewTest, MissingAnalysisFilesEndTheRedrawAtTheirStep) {
    input.TextWaveFile = MakeWave(2000);
    ShowWhole(2000);
    settings.ImgSel = {700, 300, true};
    struct Case {
        const char* name;
        bool tmp1, tmp2, tmp2Empty, tmp3;
        size_t segmentLines, noteTexts;
        bool grid;
    };
    // Read in order: without tmp1 or tmp2 nothing past the wave is drawn; an empty tmp2 skips to
    // the grid; without tmp3 the segment lines are drawn but no notes and no grid.
    const Case cases[] = {
        {"no tmp1", false, true, false, true, 0, 0, false},
        {"no tmp2", true, false, false, true, 0, 0, false},
        {"empty tmp2", true, true, true, true, 0, 0, true},
        {"no tmp3", true, true, false, false, 2, 0, false},
        {"all", true, true, false, true, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"tmp1", "tmp2", "tmp3"}) {
            QFile::remove(WorkPath(f));
        }
        if (c.tmp1) WriteAnalysis("tmp1", "1,2,3,4,5,6,7,8,9,10\r\n");
        if (c.tmp2) WriteAnalysis("tmp2", c.tmp2Empty ? "" : "100,900,440,69\r\n");
        if (c.tmp3) WriteAnalysis("tmp3", "100,900,440,69\r\n");
        // These are set again in each case because a redraw that reaches the grid hides the
        // selection and sets the rate.
        settings.ImgSel = {700, 300, true};
        state.BitRate = 0;
        const WaveDrawing d = *Redraw();
        // The cyan lines other than the grid rows belong to the segment: two per segment, a bar
        // and a tick.
        EXPECT_EQ(Items(d, Kind::Line, WaveInk::Cyan).size() - GridLines(d, WaveInk::Cyan, 148) -
                      GridLines(d, WaveInk::Cyan, 168) - GridLines(d, WaveInk::Cyan, 188),
                  c.segmentLines);
        EXPECT_EQ(Items(d, Kind::Text, WaveInk::Foreground).size(), c.noteTexts);
        EXPECT_EQ(GridLines(d, WaveInk::Black, 208) > 0, c.grid);
        // Only a redraw that reaches the grid resets the selection and the rate.
        EXPECT_EQ(settings.ImgSel.Visible, !c.grid);
        EXPECT_EQ(state.BitRate, c.grid ? 11025 : 0);
    }
}

TEST_F(WaveViewTest, SegmentsAndNotesStandAtTheirHeightsWithTheirNames) {
    input.TextWaveFile = MakeWave(5000);
    ShowWhole(5000);
    WriteAnalysis("tmp1", "");
    // The frequencies are only carried along; the heights come from the note field.
    WriteAnalysis("tmp2", "100,200,262,60.5\r\n300,400,262,61.5\r\n");
    WriteAnalysis("tmp3", "100,200,262,60.5\r\n300,400,311,63.5\r\n500,600,466,70.5\r\n700,800,440,69\r\n");
    struct Case {
        bool chSel;
        double offset;
    };
    // With ChSel on, file positions count from the selection's left of 1000, so every x moves
    // right by that amount.
    for (const Case& c : {Case{false, 0}, Case{true, 1000}}) {
        SCOPED_TRACE(c.chSel);
        settings.ChSel = c.chSel;
        settings.ImgSel = {1000, 2000, true};
        const WaveDrawing d = *Redraw();
        const auto cyan = Items(d, Kind::Line, WaveInk::Cyan);
        // 60.5 rounds to 60 and 61.5 to 62: bars at 60 and 58, ticks 5 up.
        ASSERT_GE(cyan.size(), 4u);
        // The bar for 60.5 spans from its start to its end at height 60.
        EXPECT_EQ(cyan[0]->Points[0], QPointF(100 + c.offset, 60));
        EXPECT_EQ(cyan[0]->Points[1], QPointF(200 + c.offset, 60));
        EXPECT_EQ(cyan[1]->Points[1], QPointF(100 + c.offset, 55));
        EXPECT_EQ(cyan[2]->Points[0], QPointF(300 + c.offset, 58));
        const auto green = Items(d, Kind::Line, WaveInk::Green);
        ASSERT_EQ(green.size(), 8u);
        // Notes are not rounded: 60.5 stands at 65.5 and its tick rises to 57.5, where its name is
        // written.
        EXPECT_EQ(green[0]->Points[0], QPointF(100 + c.offset, 65.5));
        EXPECT_EQ(green[1]->Points[1], QPointF(100 + c.offset, 57.5));
        const auto names = Items(d, Kind::Text, WaveInk::Foreground);
        ASSERT_EQ(names.size(), 4u);
        // The names drawn for 60.5, 63.5, 70.5 and 69, in that order.
        EXPECT_EQ(names[0]->Text, "Cs");
        EXPECT_EQ(names[1]->Text, "Ek");
        EXPECT_EQ(names[2]->Text, "Bk");
        EXPECT_EQ(names[3]->Text, "A ");
        EXPECT_EQ(names[0]->Points[0], QPointF(100 + c.offset, 57.5));
    }
}

TEST_F(WaveViewTest, TheGridShowsTheBeatsDownToTheQuantum) {
    // The wave is 22094 bytes; at tempo 60 a beat is 11025 bytes.
    const qint64 len = 2 * 11025 + 44;
    input.TextWaveFile = MakeWave(len);
    ShowWhole(len);
    input.ShownTempo = 60;
    WriteAnalysis("tmp1", "");
    WriteAnalysis("tmp2", "");
    struct Case {
        int quantum;
        int eighths, sixteenths, thirtySeconds;
    };
    // Beats at 50, 11075 and 22100 (1.02 × the length reaches past the last).
    for (const Case& c : {Case{8, 0, 0, 0}, Case{4, 5, 0, 0}, Case{2, 5, 9, 0}, Case{1, 5, 9, 17}}) {
        SCOPED_TRACE(c.quantum);
        settings.VSMinDur = c.quantum;
        const WaveDrawing d = *Redraw();
        EXPECT_EQ(GridLines(d, WaveInk::Black, 208), 3);
        EXPECT_EQ(GridLines(d, WaveInk::Cyan, 188), c.eighths);
        EXPECT_EQ(GridLines(d, WaveInk::Cyan, 168), c.sixteenths);
        EXPECT_EQ(GridLines(d, WaveInk::Cyan, 148), c.thirtySeconds);
    }
    // With the selection in use the grid starts at its left edge and ends
    // just past its right edge.
    settings.VSMinDur = 8;
    settings.ChSel = true;
    settings.ImgSel = {1000, 11025, true};
    const WaveDrawing d = *Redraw();
    // Beats fall at 1000 and at 12025, the selection's right edge.
    EXPECT_EQ(GridLines(d, WaveInk::Black, 208), 2);
    // A redraw with the selection in use leaves it shown.
    EXPECT_TRUE(settings.ImgSel.Visible);
    // A tempo that is no tempo draws no grid rather than looping for ever.
    input.ShownTempo = -2;
    EXPECT_EQ(GridLines(*Redraw(), WaveInk::Black, 208), 0);
}

TEST_F(WaveViewTest, TheMouseMakesTheSelection) {
    settings.PScaleWidth = 5000;
    WaveSelectionDrag drag;
    // The third argument is the byte rate, and 0 falls back to 11025. The first press opens a
    // rectangle a thousandth as wide as the 5000-wide view.
    WaveMouseDown(settings, drag, 0, 1000);
    EXPECT_TRUE(drag.SelFlag);
    EXPECT_TRUE(settings.ImgSel.Visible);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Width, 5);
    WaveMouseDown(settings, drag, 0, 3000);  // during a drag: ignored
    WaveMouseMove(settings, drag, 900);
    WaveMouseMove(settings, drag, 950);
    // WaveFrom and WaveTo hold the press and release x as milliseconds, computed as 1000 · x /
    // rate.
    WaveMouseUp(drag, 0, 950);
    EXPECT_FALSE(drag.SelFlag);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Left, 900);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Width, 50);
    // Before any wave the times count 11025 bytes a second.
    EXPECT_DOUBLE_EQ(drag.WaveFrom, 1000.0 * 1000 / 11025);
    EXPECT_DOUBLE_EQ(drag.WaveTo, 1000.0 * 950 / 11025);
    // Without a drag the pointer changes nothing.
    WaveMouseMove(settings, drag, 100);
    WaveMouseUp(drag, 8000, 100);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Left, 900);
    EXPECT_DOUBLE_EQ(drag.WaveTo, 1000.0 * 950 / 11025);
    // A click leaves a rectangle too narrow to be a selection.
    WaveMouseDown(settings, drag, 8000, 2000);
    WaveMouseUp(drag, 8000, 2000);
    // 1000 · 2000 / 8000 = 250 ms.
    EXPECT_DOUBLE_EQ(drag.WaveFrom, 250);
    // The click's rectangle, 5 wide, does not count as a selection.
    EXPECT_FALSE(WaveSelectionPresent(settings));
}

TEST_F(WaveViewTest, ScrollButtons) {
    int redraws = 0;
    const std::function<void()> redraw = [&] { ++redraws; };
    struct Case {
        double start, width;
        bool right;
        qint64 len;
        double expected;
        int redraws;
    };
    // Left moves by a tenth of the width but not below 50. Right moves by a tenth only while start
    // + width + a tenth stays under 1.12 × length, e.g. 10050 + 1000 + 100 = 11150 < 11200.
    const Case cases[] = {
        {180, 1000, false, 0, 50, 1},      // 80 would be too near the start
        {1000, 1000, false, 0, 900, 1},
        {1000, 1000, true, 10000, 1100, 1},
        {10050, 1000, true, 10000, 10150, 1},  // 11150 < 11200
        {10150, 1000, true, 10000, 10150, 0},  // 11250 reaches past 1.12 × the length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        settings.PScaleLeft = c.start;
        settings.PScaleWidth = c.width;
        redraws = 0;
        if (c.right) {
            WaveGotoRight(settings, c.len, redraw);
        } else {
            WaveGotoLeft(settings, redraw);
        }
        EXPECT_DOUBLE_EQ(settings.PScaleLeft, c.expected);
        EXPECT_EQ(redraws, c.redraws);
    }
    // The selection keeps its place on the screen, unless it is in use.
    settings.PScaleLeft = 1000;
    settings.ImgSel = {1500, 100, true};
    // PScaleLeft goes from 1000 to 900, and the unused selection moves with it, from 1500 to 1400.
    WaveGotoLeft(settings, redraw);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Left, 1400);
    settings.ChSel = true;
    // With ChSel on, the view moves again but the selection stays at 1400.
    WaveGotoLeft(settings, redraw);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Left, 1400);
}

TEST_F(WaveViewTest, ZoomButtons) {
    int redraws = 0;
    const std::function<void()> redraw = [&] { ++redraws; };
    // Narrow view, no selection: nothing, not even the rectangle's visibility.
    settings.PScaleWidth = 10;
    settings.ImgSel = {50, 0.001, true};
    // A selection 0.001 wide does not count as one, and a view 10 wide is too narrow to zoom.
    WaveZoomIn(settings, redraw);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(settings.ImgSel.Visible);
    // Without a selection the view narrows by a tenth and the rectangle hides.
    settings.PScaleLeft = 100;
    settings.PScaleWidth = 1100;
    // The width divides by 1.1, so 1100 / 1.1 = 1000, and the left edge is unchanged.
    WaveZoomIn(settings, redraw);
    EXPECT_DOUBLE_EQ(settings.PScaleWidth, 1000);
    EXPECT_DOUBLE_EQ(settings.PScaleLeft, 100);
    EXPECT_FALSE(settings.ImgSel.Visible);
    // Zoom Out widens while narrower than the file.
    WaveZoomOut(settings, 1050, redraw);
    EXPECT_DOUBLE_EQ(settings.PScaleWidth, 1100);
    WaveZoomOut(settings, 1050, redraw);
    EXPECT_DOUBLE_EQ(settings.PScaleWidth, 1100);
    EXPECT_EQ(redraws, 2);
    // With a selection Zoom Out shows the whole file, but not an empty one.
    settings.ImgSel = {300, 200, true};
    // With a selection and an empty file, nothing happens.
    WaveZoomOut(settings, 0, redraw);
    EXPECT_EQ(redraws, 2);
    // The whole 20000-byte file is shown from 50 at 1.1 times its length, 22000.
    WaveZoomOut(settings, 20000, redraw);
    EXPECT_DOUBLE_EQ(settings.PScaleLeft, 50);
    EXPECT_DOUBLE_EQ(settings.PScaleWidth, 22000);
}

TEST_F(WaveViewTest, ZoomInTwiceAfterADragWithTheSelectionOff) {
    const qint64 len = 20000;
    input.TextWaveFile = MakeWave(len);
    ShowWhole(len);
    WriteAnalysis("tmp1", "");
    WriteAnalysis("tmp2", "");
    WaveSelectionDrag drag;
    // At rate 11025, a drag from 4000 to 6000 makes the selection Left 4000, Width 2000, with
    // ChSel off.
    WaveMouseDown(settings, drag, 11025, 4000);
    WaveMouseMove(settings, drag, 6000);
    WaveMouseUp(drag, 11025, 6000);
    const auto redraw = [&] { Redraw(); };
    // Zoom In goes to the selection's span and then sets the selection to Left 50, Width 2000,
    // hidden.
    WaveZoomIn(settings, redraw);
    EXPECT_DOUBLE_EQ(settings.PScaleLeft, 4000);
    EXPECT_DOUBLE_EQ(settings.PScaleWidth, 2000);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Left, 50);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Width, 2000);
    EXPECT_FALSE(settings.ImgSel.Visible);
    // The hidden rectangle still counts as a selection, so the second press goes to 50 with width
    // 2000.
    WaveZoomIn(settings, redraw);
    EXPECT_DOUBLE_EQ(settings.PScaleLeft, 50);
    EXPECT_DOUBLE_EQ(settings.PScaleWidth, 2000);
}

TEST_F(WaveViewTest, TheSelectionKeepsItsPlaceOnTheScreenWhenTheScaleChanges) {
    settings.PScaleLeft = 1000;
    settings.PScaleWidth = 2000;
    settings.ImgSel = {1500, 400, true};
    // The selection stays at the same fraction of the view: (1500 − 1000) / 2000 = 0.25, so 3000 +
    // 0.25 × 1000 = 3250. Its width scales as 400 × 1000 / 2000 = 200.
    SetWaveViewScale(settings, 3000, 1000);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Left, 3250);
    EXPECT_DOUBLE_EQ(settings.ImgSel.Width, 200);
}

}  // namespace
}  // namespace nuvelo
