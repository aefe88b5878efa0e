// The full redraw: what it resets before the render, what it keeps, and the
// title it centres over the drawing afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "playback/playback_host.h"
#include "render/prepare_view.h"
#include "render/render_score.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// Everything a label shows.
struct LabelState {
    // Filled from a ScoreLabel by StateOf in this order, so the aggregate initialiser there must
    // keep the fields' order.
    QString caption;
    PictureFont font;
    double left, top;
    bool visible;
    int border;
    QColor color;
    // The defaulted comparison takes every field, so two vectors from AllLabels are equal only if
    // caption, font, position, visibility, border and colour all match for each label.
    bool operator==(const LabelState&) const = default;
};

// gtest calls this overload to print a LabelState in a failure message; it shows only caption,
// position and visibility, so two states that differ only in font, border or colour print alike.
void PrintTo(const LabelState& l, std::ostream* os) {
    *os << '"' << l.caption.toStdString() << "\" " << l.left << ',' << l.top << (l.visible ? " shown" : " hidden");
}

LabelState StateOf(const ScoreLabel& l) {
    return {l.Caption(), l.Font(), l.Left(), l.Top(), l.Visible(), l.BorderStyle(), l.ForeColor()};
}

// Element labels 0 through kLastElementLabel inclusive come first, then measure labels from 1
// through MeasLabelCount; the size check in TwiceInARowGivesTheSamePicture expects 2049 element
// labels.
std::vector<LabelState> AllLabels(const LabelLayer& labels) {
    std::vector<LabelState> out;
    for (int i = 0; i <= LabelLayer::kLastElementLabel; ++i) {
        out.push_back(StateOf(labels.L(i)));
    }
    for (int n = 1; n <= labels.MeasLabelCount(); ++n) {
        out.push_back(StateOf(labels.MeasLabel(n)));
    }
    return out;
}

// Text items become "T x y hex-bytes font-size" and lines become "L x1 y1 x2 y2"; any other
// alternative of the item variant, such as an arc, adds nothing, and colours are not compared.
std::vector<QString> Describe(const ScorePicture& pic) {
    std::vector<QString> out;
    for (const auto& item : pic.Items()) {
        if (const auto* t = std::get_if<PictureText>(&item)) {
            out.push_back(QStringLiteral("T %1 %2 %3 %4").arg(t->x).arg(t->y).arg(QString::fromLatin1(t->bytes.toHex())).arg(t->font.size));
        } else if (const auto* l = std::get_if<PictureLine>(&item)) {
            out.push_back(QStringLiteral("L %1 %2 %3 %4").arg(l->x1).arg(l->y1).arg(l->x2).arg(l->y2));
        }
    }
    return out;
}

// The score's lines are given in order: a first line, TEMPO60, RHYTM2/4, then five more.
void SetSmallScore(RenderRig& rig) {
    rig.SetScore({"  B    G", "TEMPO60", "RHYTM2/4", "35  8", "35  8", "45  8", "45  8", "35  8"});
}

TEST(PrepareScoreView, MarginsTransportAndLabelsAreReset) {
    RenderRig rig;
    PlaybackHost host;
    rig.rc.Host = &host;
    SetSmallScore(rig);
    // What command lines and a running playback may have left.
    rig.state.LeftMargin = 8;
    rig.state.TopMargin = 40;
    rig.state.SystemSpacing = 20;
    rig.state.RightMargin = 6;
    rig.playback.Transport.IsPlaying = true;
    host.LoadFlag = false;
    host.PlayEnabled = false;
    host.PauseEnabled = true;
    host.StopEnabled = true;
    // Only the pause command's Enabled flag is expected to change; its Border of 1 is checked
    // afterwards to show it is kept.
    host.PauseCmd = {true, 1};
    host.StopCmd.Enabled = true;
    // The first and last element labels plus two between them, none of which the small score's
    // render uses; each gets a caption, a border, visibility and another font, all of which must
    // be undone.
    for (int i : {0, 9, 1000, 2048}) {
        rig.labels.L(i).SetCaptionCodes("x");
        rig.labels.L(i).SetBorderStyle(1);
        rig.labels.L(i).SetVisible(true);
        rig.labels.L(i).SetFontName(QStringLiteral("Arial"));
    }

    // A direct render keeps the moved margins.
    RenderScore(rig.rc);
    EXPECT_EQ(rig.state.LeftMargin, 8);
    // Units turns the picture's coordinate into the margins' unit, so the first drawn line
    // starting at y 40 shows the render placed it at the top margin.
    EXPECT_NEAR(rig.Units(rig.pic.Lines().front().y1), 40, 1e-6);

    PrepareScoreView(rig.rc);
    EXPECT_EQ(rig.state.LeftMargin, 3);
    EXPECT_EQ(rig.state.TopMargin, 26);
    EXPECT_EQ(rig.state.SystemSpacing, 14);
    EXPECT_EQ(rig.state.RightMargin, 6);
    // The same first line now starts at the reset top margin of 26.
    EXPECT_NEAR(rig.Units(rig.pic.Lines().front().y1), 26, 1e-6);

    // The stopped transport, as Stop leaves it.
    EXPECT_FALSE(rig.playback.Transport.IsPlaying);
    EXPECT_TRUE(host.LoadFlag);
    EXPECT_TRUE(host.PlayEnabled);
    EXPECT_FALSE(host.PauseEnabled);
    EXPECT_FALSE(host.StopEnabled);
    EXPECT_TRUE(host.PlayCmd.Enabled);
    EXPECT_FALSE(host.PauseCmd.Enabled);
    EXPECT_FALSE(host.StopCmd.Enabled);
    EXPECT_EQ(host.PauseCmd.Border, 1);

    // Labels the render did not use are hidden and empty, in the music font,
    // without border; the pen's caption is emptied too.
    for (int i : {0, 9, 1000, 2048}) {
        const ScoreLabel& l = rig.labels.L(i);
        EXPECT_EQ(l.Caption(), QString()) << i;
        EXPECT_FALSE(l.Visible()) << i;
        EXPECT_EQ(l.BorderStyle(), 0) << i;
        EXPECT_EQ(l.FontName(), QStringLiteral("ZelF31")) << i;
    }
    // Label 4 is one the small score's render shows, so the reset reaches only labels the render
    // leaves unused.
    EXPECT_TRUE(rig.labels.L(4).Visible());
}

// The range and selection are set before the call and read after it; the scroll values stay 2 and
// the selection stays 5..7.
TEST(PrepareScoreView, KeepsThePlayRangeAndTheSelection) {
    RenderRig rig;
    SetSmallScore(rig);
    rig.chrome.MeasureRangeSet = true;
    rig.chrome.VScrollStartMess = {1, 2, 2};
    rig.chrome.VScrollEndMess = {1, 2, 2};
    rig.edit.SelFirst = 5;
    rig.edit.SelLast = 7;
    PrepareScoreView(rig.rc);
    EXPECT_EQ(rig.chrome.VScrollStartMess.Value, 2);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Value, 2);
    EXPECT_EQ(rig.edit.SelFirst, 5);
    EXPECT_EQ(rig.edit.SelLast, 7);
}

TEST(PrepareScoreView, LabelColoursOfASelection) {
    struct Case {
        int first, last;
        bool edit;
        int from, to;  // the coloured labels; none when from > to
    };
    const Case cases[] = {
        {5, 10, false, 5, 10},
        {5, 10, true, 5, 10},
        // One line, a selection ending in the header, a reversed one: none.
        {5, 5, false, 1, 0},
        {2, 4, false, 1, 0},
        {6, 5, true, 1, 0},
        // A selection that starts in the header colours from its start.
        {1, 6, false, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << (c.edit ? " edit" : " view"));
        RenderRig rig;
        rig.SetEditMode(c.edit);
        // Header only: the render touches none of the labels looked at.
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4"});
        rig.edit.SelFirst = c.first;
        rig.edit.SelLast = c.last;
        // Every element label starts at an odd colour, so a checked label that PrepareScoreView
        // did not recolour would still show (1, 2, 3) instead of black or the selection colour.
        for (int i = 0; i <= LabelLayer::kLastElementLabel; ++i) {
            rig.labels.L(i).SetForeColor(QColor(1, 2, 3));
        }
        PrepareScoreView(rig.rc);
        // Yellow in edit mode, blue in view mode.
        const QColor selected = c.edit ? QColor(255, 255, 0) : QColor(0, 0, 255);
        // Labels 2 and 3 show the header's time signature.
        for (int i : {0, 1, 4, 5, 6, 7, 10, 11, 2048}) {
            // For the case {1, 6}: labels 1, 4, 5 and 6 take the selection colour, while 0, 7, 10,
            // 11 and 2048 are black.
            const bool coloured = i >= c.from && i <= c.to;
            EXPECT_EQ(rig.labels.L(i).ForeColor(), coloured ? selected : QColor(Qt::black)) << i;
        }
        // ElementLabelColor for the selection's first line agrees with the labels: the selection
        // colour exactly when the case colours any label, else black.
        EXPECT_EQ(ElementLabelColor(rig.edit, c.first), c.from <= c.to ? selected : QColor(Qt::black));
    }
}

TEST(PrepareScoreView, ViewSizeGivesFontsAndTitleTop) {
    struct Case {
        double size;
        double musicPoints, titlePoints, titleTop;
    };
    // Each size maps linearly: the music font is 10 points per step, the title font 5, and the
    // title top 20; size 3 gives 30, 15 and 60.
    const Case cases[] = {{2, 20, 10, 40}, {3, 30, 15, 60}, {4, 40, 20, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        RenderRig rig;
        // A different font size beforehand shows that PrepareScoreView sets the music font rather
        // than keeping the picture's.
        rig.pic.SetFontSize(12);
        SetSmallScore(rig);
        rig.chrome.FontSizeSetting = c.size;
        PrepareScoreView(rig.rc);
        // ViewScale is the setting over 5, e.g. 0.6 for size 3, while ScreenZoom stays 250 for
        // every size.
        EXPECT_DOUBLE_EQ(rig.state.ViewScale, c.size / 5);
        EXPECT_DOUBLE_EQ(rig.state.ScreenZoom, 250);
        EXPECT_EQ(rig.pic.FontName(), QStringLiteral("ZelF31"));
        EXPECT_DOUBLE_EQ(rig.pic.FontSize(), c.musicPoints);
        EXPECT_DOUBLE_EQ(rig.state.ScreenFontSize, c.musicPoints);
        EXPECT_DOUBLE_EQ(rig.chrome.TitleFontSize, c.titlePoints);
        EXPECT_DOUBLE_EQ(rig.chrome.DescriptLabel.Top, c.titleTop);
        EXPECT_DOUBLE_EQ(rig.chrome.DescriptText.Top, c.titleTop);
    }
}

TEST(PrepareScoreView, TitleCentredOverTheDrawing) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        SetSmallScore(rig);
        rig.chrome.TitleText = QStringLiteral("Two notes");
        PrepareScoreView(rig.rc);
        const ViewChrome& v = rig.chrome;
        // The test metrics: 0.55 em a character, 1.2 em a line, 1 em = 15 × 20 twips.
        const double width = 9 * 0.55 * 300;
        const double height = 1.2 * 300;
        EXPECT_EQ(v.TitleFontName, QStringLiteral("DejaVu Sans"));
        EXPECT_DOUBLE_EQ(v.DescriptLabel.Width, width);
        EXPECT_DOUBLE_EQ(v.DescriptLabel.Height, height);
        // The label is centred on the picture: half the picture's width less half the label's
        // width.
        EXPECT_DOUBLE_EQ(v.DescriptLabel.Left, v.PicWidth / 2 - width / 2);
        EXPECT_DOUBLE_EQ(v.DescriptText.Left, v.DescriptLabel.Left);
        // The text box starts where the label does and is a tenth wider, 1633.5 for this title.
        EXPECT_DOUBLE_EQ(v.DescriptText.Width, 1.1 * width);
        // Edit mode shows the title box collapsed until it is clicked.
        EXPECT_DOUBLE_EQ(v.DescriptText.Height, (edit ? 0.2 : 1.1) * height);
    }
}

// The box over the title lies inside the part of the picture that the window
// shows and the tool pane leaves uncovered, however long the title: as wide
// as a tenth more than the label where that fits, else as wide as that part.
TEST(PrepareScoreView, TitleBoxStaysInsideThePartOfThePictureThatShows) {
    for (bool edit : {false, true}) {
        // Widths of 165, 3300, 9900 and 33000 twips run from a box that fits easily to one far
        // wider than the shown part.
        for (int length : {1, 20, 60, 200}) {
            SCOPED_TRACE(std::string(edit ? "edit " : "view ") + std::to_string(length));
            RenderRig rig;
            rig.SetEditMode(edit);
            SetSmallScore(rig);
            rig.chrome.TitleText = QString(length, QLatin1Char('W'));
            PrepareScoreView(rig.rc);
            const ViewChrome& v = rig.chrome;
            const double width = length * 0.55 * 300;
            EXPECT_DOUBLE_EQ(v.DescriptLabel.Left, v.PicWidth / 2 - width / 2);
            // The shown span is in picture coordinates; the next four checks require it to be
            // non-empty and to lie inside both the picture and the part left of the tool pane.
            const PictureSpan shown = ShownAcrossPicture(v.PicLeft, v.PicWidth, v.FormWidth, v.ComPicLeft);
            ASSERT_GT(shown.Right, shown.Left);
            EXPECT_GE(shown.Left, 0.0);
            EXPECT_LE(shown.Right, v.PicWidth);
            EXPECT_LE(shown.Right, v.ComPicLeft - v.PicLeft);
            const ViewChrome::Box& box = v.DescriptText;
            EXPECT_GE(box.Left, shown.Left);
            // The small tolerance allows for rounding when the box is moved to end at the span's
            // right edge.
            EXPECT_LE(box.Left + box.Width, shown.Right + 1e-9);
            EXPECT_DOUBLE_EQ(box.Width, std::min(1.1 * width, shown.Right - shown.Left));
            // Only a widened box that still fits right of the label's left edge is required to
            // keep that left; otherwise it is only required to be moved or narrowed inside the
            // span.
            if (1.1 * width <= shown.Right - v.DescriptLabel.Left) {
                EXPECT_DOUBLE_EQ(box.Left, v.DescriptLabel.Left);
            }
            EXPECT_DOUBLE_EQ(box.Height, (edit ? 0.2 : 1.1) * 1.2 * 300);
        }
    }
}

TEST(TitleBoxInside, KeepsABoxThatFitsAndMovesOrNarrowsOneThatRunsPast) {
    struct Case {
        const char* name;
        double left, width;
        double wantLeft, wantWidth;
    };
    // A span from 100 to 1100, so 1000 wide.
    const PictureSpan span{100, 1100};
    const Case cases[] = {
        {"inside", 300, 400, 300, 400},           {"filling it", 100, 1000, 100, 1000},
        {"past the right", 900, 400, 700, 400},   {"past the left", -50, 400, 100, 400},
        {"wider than it", -200, 1500, 100, 1000}, {"wider, from the middle", 500, 1200, 100, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is {left, top, width, height}; top 60 and height 80 must pass through unchanged.
        const ViewChrome::Box box = TitleBoxInside({c.left, 60, c.width, 80}, span);
        EXPECT_DOUBLE_EQ(box.Left, c.wantLeft);
        EXPECT_DOUBLE_EQ(box.Width, c.wantWidth);
        EXPECT_DOUBLE_EQ(box.Top, 60);
        EXPECT_DOUBLE_EQ(box.Height, 80);
    }
}

TEST(ShownAcrossPicture, ThePictureLessWhatTheWindowAndTheToolPaneHide) {
    struct Case {
        const char* name;
        double picLeft, picWidth, formWidth, paneLeft;
        double wantLeft, wantRight;
    };
    const Case cases[] = {
        {"all of it", 300, 9000, 12000, 11000, 0, 9000},
        {"the pane over its right part", 2700, 9000, 12000, 10500, 0, 7800},
        {"the window narrower", 300, 9000, 6000, 11000, 0, 5700},
        {"begun left of the window", -600, 9000, 12000, 11000, 600, 9000},
        {"nothing of it shown", 300, 9000, 12000, 200, 0, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureSpan span = ShownAcrossPicture(c.picLeft, c.picWidth, c.formWidth, c.paneLeft);
        EXPECT_DOUBLE_EQ(span.Left, c.wantLeft);
        EXPECT_DOUBLE_EQ(span.Right, c.wantRight);
    }
}

TEST(PrepareScoreView, TitleOfSeveralLinesIsAsWideAsItsLongestLine) {
    FixedTextMetrics metrics;
    PictureFont font;
    font.size = 10;
    // Both "\r\n" and "\n" end a line, giving the lines "ab", "abcd" and "c".
    const QSizeF extent = TitleLabelExtent(metrics, QStringLiteral("ab\r\nabcd\nc"), font);
    // The longest line, 4 characters, at 10 points = 200 twips an em: 4 × 0.55 × 200 = 440; the
    // height counts 3 lines, 3 × 1.2 × 200 = 720.
    EXPECT_DOUBLE_EQ(extent.width(), 4 * 0.55 * 200);
    EXPECT_DOUBLE_EQ(extent.height(), 3 * 1.2 * 200);
}

TEST(PrepareScoreView, ATitleWithNothingToSeeIsAsLargeAsOneLineOfTheStandIn) {
    FixedTextMetrics metrics;
    PictureFont font;
    font.size = 10;
    const QSizeF standIn = metrics.TextExtent(QString::fromUtf16(BlankTitleStandIn), font);
    ASSERT_GT(standIn.width(), 0);
    for (const char* blank : {"", "\n", "  \r\n \r"}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(TitleLabelExtent(metrics, QString::fromLatin1(blank), font), standIn);
    }
    // A single letter keeps its own size.
    EXPECT_DOUBLE_EQ(TitleLabelExtent(metrics, QStringLiteral("a"), font).width(), 0.55 * 200);
}

TEST(PrepareScoreView, ToolPaneAndHelpBox) {
    struct Case {
        bool fullyInView, jpgVisible;
        double left, top;
    };
    // The window 15360 × 11520, the pane 2130 × 11430 at (100, 45).
    const Case cases[] = {
        {true, false, 15360 - 2130 - 20, 11520 / 2.0 - 11430 / 2.0},
        {false, false, 100, 11520 / 2.0 - 11430 / 2.0},
        {true, true, 15360 - 2130 - 20, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullyInView << c.jpgVisible);
        RenderRig rig;
        SetSmallScore(rig);
        rig.chrome.ComPicLeft = 100;
        rig.chrome.ComPicTop = 45;
        rig.chrome.ToolPaneFullyInView = c.fullyInView;
        rig.chrome.PicJpgVisible = c.jpgVisible;
        rig.chrome.EditorFrameLeft = 500;
        // The picture as the window had it before the render.
        rig.chrome.PicLeft = 360;
        rig.chrome.PicWidth = 10000;
        PrepareScoreView(rig.rc);
        EXPECT_DOUBLE_EQ(rig.chrome.ComPicLeft, c.left);
        EXPECT_DOUBLE_EQ(rig.chrome.ComPicTop, c.top);
        EXPECT_DOUBLE_EQ(rig.chrome.EditorFrameLeft, 1);
        // 10000 / 2 + 360 − 2500 = 2860: half of 5000 is taken from the centre of the picture as
        // placed before the render.
        EXPECT_DOUBLE_EQ(rig.chrome.HpLbLeft, 10000 / 2.0 + 360 - 5000 / 2.0);
    }
}

TEST(PrepareScoreView, WindowIsDisabledAndThePictureHiddenDuringItsRender) {
    for (bool prepare : {true, false}) {
        SCOPED_TRACE(prepare ? "PrepareScoreView" : "RenderScore");
        RenderRig rig;
        SetSmallScore(rig);
        rig.chrome.PicVisible = true;
        std::vector<std::pair<bool, bool>> shown;  // enabled, picture visible
        // Records whether the window is enabled and the picture visible each time the window is
        // shown.
        rig.chrome.ShowOnWindow = [&] { shown.emplace_back(rig.chrome.FormEnabled, rig.chrome.PicVisible); };
        std::vector<bool> enabledDuringRender;
        // Records whether the window is enabled at the pump's second call, during the render.
        rig.pump.AtCall(2, [&] { enabledDuringRender.push_back(rig.chrome.FormEnabled); });
        if (prepare) {
            PrepareScoreView(rig.rc);
        } else {
            RenderScore(rig.rc);
        }
        // Shown before the render lets events run, so that the real window
        // hides the picture (and is disabled for the view preparation).
        using Shown = std::vector<std::pair<bool, bool>>;
        // PrepareScoreView shows the window once, disabled with the picture hidden; RenderScore
        // shows it once, enabled with the picture hidden.
        const Shown expected = prepare ? Shown{{false, false}} : Shown{{true, false}};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(enabledDuringRender, std::vector<bool>{!prepare});
        // Whichever entry point ran, the window ends enabled with the picture visible and focused.
        EXPECT_TRUE(rig.chrome.FormEnabled);
        EXPECT_TRUE(rig.chrome.PicVisible);
        EXPECT_TRUE(rig.chrome.PicFocus);
    }
}

TEST(PrepareScoreView, TwiceInARowGivesTheSamePicture) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        SetSmallScore(rig);
        rig.edit.SelFirst = 5;
        rig.edit.SelLast = 7;
        rig.chrome.TitleText = QStringLiteral("Title");
        // The first view of a loaded score: the second one draws the same,
        // but its play range is set, which shows the measure numbers by it.
        rig.chrome.MeasureRangeSet = false;
        PrepareScoreView(rig.rc);
        // The first call sets the play range, so the second could differ by measure numbers; the
        // pictures are expected equal regardless.
        const auto afterLoad = Describe(rig.pic);
        PrepareScoreView(rig.rc);
        EXPECT_EQ(Describe(rig.pic), afterLoad);

        const auto picture = Describe(rig.pic);
        const auto labels = AllLabels(rig.labels);
        const ViewChrome chrome = rig.chrome;
        PrepareScoreView(rig.rc);
        EXPECT_EQ(Describe(rig.pic), picture);
        EXPECT_EQ(AllLabels(rig.labels), labels);
        // 2049 element labels plus one per measure label, matching how AllLabels gathers them.
        EXPECT_EQ(labels.size(), 2049u + static_cast<size_t>(rig.labels.MeasLabelCount()));
        EXPECT_DOUBLE_EQ(rig.chrome.PicHeight, chrome.PicHeight);
        EXPECT_DOUBLE_EQ(rig.chrome.PicWidth, chrome.PicWidth);
        EXPECT_DOUBLE_EQ(rig.chrome.DescriptLabel.Left, chrome.DescriptLabel.Left);
        EXPECT_EQ(rig.chrome.VScrollEndMess.Value, chrome.VScrollEndMess.Value);
        // A non-empty picture keeps the equality checks above from passing on two empty
        // descriptions.
        EXPECT_FALSE(picture.empty());
    }
}

}  // namespace
}  // namespace nuvelo
