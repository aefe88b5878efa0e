// What a full redraw leaves behind, pinned down whole: every item of the
// picture, every label and the recorded line positions, written out as text
// and reduced to a digest. Work on the redraw's speed must leave these
// pictures exactly as they were; a digest that changes means something drawn
// changed. The digests were taken from the redraw as it stood before its
// measuring pass stopped drawing.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <string>

#include "render/prepare_view.h"
#include "render/render_score.h"
#include "support/generated_score.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

void Put(QByteArray& out, double v) {
    out += QByteArray::number(v, 'f', 4);
    out += ' ';
}

void Put(QByteArray& out, const QString& text) {
    out += text.toUtf8().toHex();
    out += ' ';
}

void Put(QByteArray& out, const PictureFont& f) {
    Put(out, f.name);
    Put(out, f.size);
    out += f.bold ? "b " : "- ";
    out += f.italic ? "i " : "- ";
}

void Put(QByteArray& out, const QColor& c) {
    out += QByteArray::number(c.rgba(), 16);
    out += ' ';
}

struct ItemWriter {
    QByteArray& out;
    void operator()(const PictureText& t) const {
        out += "T ";
        Put(out, t.x);
        Put(out, t.y);
        Put(out, t.text);
        out += t.bytes.toHex() + (t.printedAsBytes ? " b " : " - ");
        Put(out, t.font);
        Put(out, t.color);
    }
    void operator()(const PictureLine& l) const {
        out += "L ";
        for (const double v : {l.x1, l.y1, l.x2, l.y2}) {
            Put(out, v);
        }
        out += QByteArray::number(l.width) + ' ' + QByteArray::number(static_cast<int>(l.style)) + ' ';
        Put(out, l.color);
    }
    void operator()(const PictureArc& a) const {
        out += "A ";
        for (const double v : {a.cx, a.cy, a.radius, a.startAngle, a.endAngle}) {
            Put(out, v);
        }
        out += QByteArray::number(a.width) + ' ' + QByteArray::number(static_cast<int>(a.style)) + ' ';
        Put(out, a.color);
    }
};

void PutLabel(QByteArray& out, const ScoreLabel& label) {
    Put(out, label.Caption());
    Put(out, label.Font());
    for (const double v : {label.Left(), label.Top(), label.Width(), label.Height()}) {
        Put(out, v);
    }
    out += label.Visible() ? "v" : "-";
    out += label.Enabled() ? "e" : "-";
    out += QByteArray::number(label.BorderStyle()) + ' ';
    Put(out, label.ForeColor());
    out += '\n';
}

// The picture, the labels, the line positions and the picture's height.
QByteArray RedrawText(const RenderRig& rig) {
    QByteArray out;
    const ItemWriter writer{out};
    for (const PictureItem& item : rig.pic.Items()) {
        std::visit(writer, item);
        out += '\n';
    }
    for (int i = 0; i <= LabelLayer::kLastElementLabel; ++i) {
        PutLabel(out, rig.labels.L(i));
    }
    for (int n = 1; n <= rig.labels.MeasLabelCount(); ++n) {
        out += rig.labels.MeasLabelExists(n) ? "M " : "m ";
        PutLabel(out, rig.labels.MeasLabel(n));
    }
    for (int i = 0; i < DrawingState::LinePositionCount; ++i) {
        Put(out, rig.state.LineX[static_cast<std::size_t>(i)]);
        Put(out, rig.state.LineY[static_cast<std::size_t>(i)]);
    }
    Put(out, rig.chrome.PicHeight);
    out += QByteArray::number(rig.state.SystemNo) + ' ' + QByteArray::number(rig.state.MeasureNo);
    return out;
}

// Code built with the sanitizers rounds a few coordinates one float step
// apart, which changes every digest; only the plain build checks them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kDigestsHold = false;
#else
constexpr bool kDigestsHold = true;
#endif

// The text's digest. With NUVELO_REDRAW_DUMP naming a folder, the text is
// also written there as <name>.txt, to compare by eye what changed.
std::string Digest(const RenderRig& rig, const char* name) {
    const QByteArray text = RedrawText(rig);
    const QString folder = qEnvironmentVariable("NUVELO_REDRAW_DUMP");
    if (!folder.isEmpty()) {
        QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".txt"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text);
        }
    }
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().toStdString();
}

struct RedrawCase {
    const char* name;
    int lines;
    std::uint32_t seed;
    bool plainOnly;
    int viewSize;
    bool editMode;
    // Line 3 replaced (a free rhythm), or null.
    const char* rhythmLine;
    const char* digest;
};

// The generated scores hold every kind of line; the benchmark's score is the
// first one.
const RedrawCase kCases[] = {
    {"2048 lines, view size 2", ScoreLineCapacity, 2048, false, 2, false, nullptr, "b5e521f2fc30ff32643b535b19e663dbeb36b81d"},
    {"2048 lines, view size 3", ScoreLineCapacity, 2048, false, 3, false, nullptr, "ad2d5c35cfbf6eaca78946ebd8c889fe37fa5ce0"},
    {"2048 lines, view size 4", ScoreLineCapacity, 2048, false, 4, false, nullptr, "e4fa46f6cd368acd5ee3344cc5f6f2d10a2f0a0d"},
    {"2048 lines, other seed", ScoreLineCapacity, 7, false, 3, false, nullptr, "f103c127ba97bf75005becd09f13c2f1fd3b8551"},
    {"notes only", 900, 11, true, 3, false, nullptr, "1c87d2ad45b18a4c843e5c1256f3a0217854b788"},
    {"small score", 60, 3, false, 3, false, nullptr, "a23147ed0cc86f0bef2ff758aa0872084ffc09e9"},
    {"free rhythm", 700, 5, false, 3, false, "RHYTM4", "bbb89543bf2a9e4fe0fb58332d74b40ed004a86c"},
    {"edit view", ScoreLineCapacity, 2048, false, 3, true, nullptr, "b643ff20cb28dcc9330a01ccd265640150b68414"},
};

TEST(RedrawOutput, TheSameScoresDrawTheSamePictures) {
    if (!kDigestsHold) {
        GTEST_SKIP() << "digests are taken from the plain build";
    }
    for (const RedrawCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        test::SetGeneratedScore(rig.doc, c.lines, c.seed, c.plainOnly);
        if (c.rhythmLine != nullptr) {
            rig.doc.ScoreLines[RhythmLineIndex] = c.rhythmLine;
        }
        rig.chrome.FontSizeSetting = c.viewSize;
        rig.SetEditMode(c.editMode);
        PrepareScoreView(rig.rc);
        EXPECT_EQ(Digest(rig, c.name), c.digest);
    }
}

// A render after one of a longer score: what the shorter one leaves of the
// longer one's labels stays as it was too.
TEST(RedrawOutput, AShorterScoreAfterALongerOneDrawsTheSamePicture) {
    if (!kDigestsHold) {
        GTEST_SKIP() << "digests are taken from the plain build";
    }
    RenderRig rig;
    test::SetGeneratedScore(rig.doc, ScoreLineCapacity, 2048);
    PrepareScoreView(rig.rc);
    test::SetGeneratedScore(rig.doc, 400, 9);
    RenderScore(rig.rc);
    RenderScore(rig.rc);
    EXPECT_EQ(Digest(rig, "shorter after longer"), "c370be0ef656dcbf823873169518642131927538");
}

// The measuring pass only measures: while it runs the picture holds nothing
// and the labels stay where the previous render put them; the justified
// pass then draws and places everything.
TEST(RedrawOutput, TheMeasuringPassDrawsNothingAndLeavesTheLabelsAlone) {
    RenderRig rig;
    test::SetGeneratedScore(rig.doc, 300, 4);
    PrepareScoreView(rig.rc);
    const double noteLeft = rig.labels.L(100).Left();
    const double numberLeft = rig.labels.MeasLabel(5).Left();
    ASSERT_TRUE(rig.labels.L(100).Visible());

    rig.chrome.FontSizeSetting = 4;
    bool checked = false;
    // Well into the measuring pass of this render.
    const auto midMeasuring = [&](int, PumpPoint) { return rig.state.RenderPass == 1 && rig.state.ActiveLine >= 200; };
    rig.pump.At(midMeasuring, [&] {
        checked = true;
        EXPECT_EQ(rig.state.RenderPass, 1);
        EXPECT_TRUE(rig.pic.Items().empty());
        EXPECT_EQ(rig.labels.L(100).Left(), noteLeft);
        EXPECT_EQ(rig.labels.MeasLabel(5).Left(), numberLeft);
    });
    RenderScore(rig.rc);
    ASSERT_TRUE(checked);
    EXPECT_FALSE(rig.pic.Items().empty());
    EXPECT_NE(rig.labels.L(100).Left(), noteLeft);
    EXPECT_NE(rig.labels.MeasLabel(5).Left(), numberLeft);
    // Drawing goes on after the render: the picture records again.
    const std::size_t items = rig.pic.Items().size();
    rig.pic.Line(0, 0, 10, 10);
    EXPECT_EQ(rig.pic.Items().size(), items + 1);
}

// The picture is hidden while a render draws: its thousands of changes ask
// for a repaint or two, not one each, and the last comes after the drawing.
TEST(RedrawOutput, ARenderAsksForAFewRepaintsNotOneForEveryChange) {
    RenderRig rig;
    test::SetGeneratedScore(rig.doc, ScoreLineCapacity, 2048);
    PrepareScoreView(rig.rc);
    int pictureNotices = 0;
    int labelNotices = 0;
    std::size_t itemsAtLastNotice = 0;
    rig.pic.SetChangeListener([&] {
        ++pictureNotices;
        itemsAtLastNotice = rig.pic.Items().size();
    });
    rig.labels.SetChangeListener([&] { ++labelNotices; });
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit view" : "plain view");
        pictureNotices = 0;
        labelNotices = 0;
        rig.SetEditMode(edit);
        RenderScore(rig.rc);
        EXPECT_GE(pictureNotices, 1);
        EXPECT_LE(pictureNotices, 3);
        EXPECT_EQ(itemsAtLastNotice, rig.pic.Items().size());
        EXPECT_GE(labelNotices, 1);
        EXPECT_LE(labelNotices, 3);
    }
    // Outside a render every change is told at once.
    pictureNotices = 0;
    labelNotices = 0;
    rig.pic.Line(0, 0, 10, 10);
    rig.labels.L(7).SetVisible(true);
    EXPECT_EQ(pictureNotices, 1);
    EXPECT_EQ(labelNotices, 1);
}

}  // namespace
}  // namespace nuvelo
