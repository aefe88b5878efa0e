/*
 * Tests how ScorePictureWidget routes mouse events to labels or the picture, how it paints, and
 * how it forwards keys. The fixture records every callback as an Event: label events carry the
 * label's kind and index, while picture events get index −1. Points are given in twips and
 * converted to pixels at the widget's DPI, and the reported x and y come back in twips, relative
 * to the label or the picture. Buttons are reported as left 1, right 2, middle 4, and modifiers as
 * Shift 1, Ctrl 2.
 */
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/legacy_color.h"
#include "platform/twips.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

// One recorded callback. onLabel tells which callback produced it, and kind and index are
// meaningful only when it is true.
struct Event {
    bool onLabel;
    LabelKind kind;
    int index;
    MouseAction action;
    int button;
    int shift;
    double x;
    double y;
};

class ScorePictureWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureQtApplication();
        widget.resize(600, 400);
        widget.onLabelMouse = [this](LabelKind kind, int index, const PictureMouse& m) {
            events.push_back({true, kind, index, m.action, m.button, m.shift, m.x, m.y});
        };
        widget.onPictureMouse = [this](const PictureMouse& m) {
            // The picture callback has no label, so it records Element with index −1 as filler.
            events.push_back({false, LabelKind::Element, -1, m.action, m.button, m.shift, m.x, m.y});
        };
    }

    // A one-character label 0.55 × 300 by 1.2 × 300 twips (165 × 360).
    void Show(ScoreLabel& label, double left, double top) {
        // Font size 15 and caption "x" give the 165 × 360 twips size the hit points below rely on.
        label.SetFontSize(15);
        label.SetCaption("x");
        label.Move(left, top);
        label.SetVisible(true);
    }

    // Twips to widget pixels at the widget's DPI, so that each test's hit points land at the
    // intended twips.
    QPointF Pixel(double xTwips, double yTwips) const {
        const double dpi = WidgetDpi(&widget);
        return {TwipsToPixels(xTwips, dpi), TwipsToPixels(yTwips, dpi)};
    }

    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, mods);
        QApplication::sendEvent(&widget, &event);
    }

    // Widgets below need the application before they are built.
    struct App {
        App() { test::EnsureQtApplication(); }
    } app;
    FixedTextMetrics metrics;
    ScorePicture picture{metrics};
    LabelLayer labels{metrics};
    ScorePictureWidget widget{picture, labels};
    std::vector<Event> events;
};

TEST_F(ScorePictureWidgetTest, APressGoesToTheTopLabelWithItsIndex) {
    // L(57) and L(0) overlap completely, and the press must go to L(0), the one on top.
    Show(labels.L(57), 1500, 1500);
    Show(labels.L(0), 1500, 1500);
    Send(QEvent::MouseButtonPress, Pixel(1530, 1545), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].onLabel);
    EXPECT_EQ(events[0].index, 0);
    EXPECT_EQ(events[0].action, MouseAction::Down);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].shift, 1);
    // X and Y are relative to the label.
    EXPECT_NEAR(events[0].x, 30, 1e-6);
    EXPECT_NEAR(events[0].y, 45, 1e-6);

    // Releasing on the pressed label gives Up then Click, both to 0. Once L(0) is hidden, a right
    // press with Ctrl at the same point reaches L(57), reported as button 2 and shift 2.
    events.clear();
    Send(QEvent::MouseButtonRelease, Pixel(1530, 1545), Qt::LeftButton, Qt::NoButton);
    labels.L(0).SetVisible(false);
    Send(QEvent::MouseButtonPress, Pixel(1530, 1545), Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].index, 0);
    EXPECT_EQ(events[1].index, 0);
    EXPECT_EQ(events[1].action, MouseAction::Click);
    EXPECT_EQ(events[2].index, 57);
    EXPECT_EQ(events[2].button, 2);
    EXPECT_EQ(events[2].shift, 2);
}

TEST_F(ScorePictureWidgetTest, MeasureLabelsAndThePictureGetTheirOwnEvents) {
    // A measure label reports kind Measure with its own number. The middle press on empty picture
    // reports button 4 and picture coordinates in twips, not relative to any label.
    Show(labels.CreateMeasLabel(4), 3000, 300);
    Send(QEvent::MouseButtonPress, Pixel(3010, 310), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Pixel(3010, 310), Qt::LeftButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, Pixel(6000, 3000), Qt::MiddleButton, Qt::MiddleButton);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, LabelKind::Measure);
    EXPECT_EQ(events[0].index, 4);
    EXPECT_EQ(events[2].action, MouseAction::Click);
    EXPECT_FALSE(events[3].onLabel);
    EXPECT_EQ(events[3].button, 4);
    EXPECT_NEAR(events[3].x, 6000, 1e-6);
    EXPECT_NEAR(events[3].y, 3000, 1e-6);
}

TEST_F(ScorePictureWidgetTest, ReleaseAwayFromThePressedLabelMakesNoClick) {
    Show(labels.L(9), 1500, 1500);
    Send(QEvent::MouseButtonPress, Pixel(1510, 1510), Qt::LeftButton, Qt::LeftButton);
    // After the press, move and release far from the label still go to L(9), with the left button
    // reported during the move. The release brings Up but no Click.
    Send(QEvent::MouseMove, Pixel(5000, 5000), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Pixel(5000, 5000), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events) {
        EXPECT_TRUE(e.onLabel);
        EXPECT_EQ(e.index, 9);
    }
    EXPECT_EQ(events[1].action, MouseAction::Move);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[2].action, MouseAction::Up);
}

TEST_F(ScorePictureWidgetTest, DoubleClickSequence) {
    Show(labels.L(9), 1500, 1500);
    const QPointF at = Pixel(1510, 1510);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // The second press arrives as a double-click event, and the expected sequence has no Down for
    // it: Down, Up, Click, DblClick, Up.
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    std::vector<MouseAction> actions;
    for (const auto& e : events) {
        actions.push_back(e.action);
    }
    const std::vector<MouseAction> expected{MouseAction::Down, MouseAction::Up, MouseAction::Click,
                                            MouseAction::DblClick, MouseAction::Up};
    EXPECT_EQ(actions, expected);
}

TEST_F(ScorePictureWidgetTest, PaintsThePictureAndItsLabels) {
    picture.SetDrawWidth(2);
    // A line across the top, checked below by sampling a pixel on it for strong red and little
    // green.
    picture.Line(300, 750, 6000, 750, LegacyColor(255));
    ScoreLabel& label = labels.L(3);
    label.SetCaption("x");
    label.SetFontSize(15);
    // An opaque blue label, so a pixel inside it reads blue and not the white background sampled
    // far away.
    label.SetTransparent(false);
    label.SetBackColor(QColor(0, 0, 255));
    label.Move(1500, 3000);
    label.SetVisible(true);
    const QImage image = widget.grab().toImage();
    const QPointF onLine = Pixel(3000, 750);
    const QRgb linePixel = image.pixel(onLine.toPoint());
    EXPECT_GT(qRed(linePixel), 200);
    EXPECT_LT(qGreen(linePixel), 80);
    const QRgb labelPixel = image.pixel(Pixel(1510, 3010).toPoint());
    EXPECT_GT(qBlue(labelPixel), 200);
    EXPECT_LT(qRed(labelPixel), 80);
    const QRgb background = image.pixel(Pixel(5000, 5000).toPoint());
    EXPECT_EQ(QColor(background), QColor(Qt::white));
}

TEST_F(ScorePictureWidgetTest, KeysGoToTheHandlerTabIncluded) {
    std::vector<int> keys;
    widget.onKeyDown = [&](QKeyEvent* e) { keys.push_back(e->key()); };
    // Qt's QWidget::event usually consumes Tab for focus movement, so Tab must reach onKeyDown
    // just like a letter key.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&widget, &tab);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&widget, &a);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Tab, Qt::Key_A}));
}

}  // namespace
}  // namespace nuvelo
