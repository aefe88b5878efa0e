// Which label a double click and a press after a lost release reach.
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/twips.h"
#include "picture/picture_text.h"
#include "picture/score_picture.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

class LabelGestureTest : public ::testing::Test {
protected:
    // Two one-character labels, L(9) and L(14), are placed 3000 twips apart on the same row, so
    // each press lands on exactly one of them.
    void SetUp() override {
        widget.resize(600, 400);
        // Only the action and the label index are kept, which is all these tests compare.
        widget.onLabelMouse = [this](LabelKind, int index, const PictureMouse& m) {
            events.emplace_back(m.action, index);
        };
        for (ScoreLabel* label : {&labels.L(9), &labels.L(14)}) {
            label->SetFontSize(15);
            label->SetCaption("x");
            label->SetVisible(true);
        }
        labels.L(9).Move(1500, 1500);
        labels.L(14).Move(4500, 1500);
    }
    // Converts twips to widget pixels at the widget's own DPI, so the aimed point tracks the label
    // placement whatever the screen.
    QPointF At(double x, double y) const {
        const double dpi = WidgetDpi(&widget);
        return {TwipsToPixels(x, dpi), TwipsToPixels(y, dpi)};
    }
    void Send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // The changing button is always the left one, and the caller passes the buttons still held
        // after the event.
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    struct App {
        App() { test::EnsureQtApplication(); }
    } app;
    FixedTextMetrics metrics;
    ScorePicture picture{metrics};
    LabelLayer labels{metrics};
    ScorePictureWidget widget{picture, labels};
    std::vector<std::pair<MouseAction, int>> events;
};

TEST_F(LabelGestureTest, ADoubleClickGoesToTheLabelOfItsFirstPressNotToThePenMarker) {
    const QPointF at = At(1510, 1510);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // The press put the pen marker over the pressed label.
    labels.L(0).SetFontSize(15);
    labels.L(0).SetCaption("x");
    labels.L(0).Move(1500, 1500);
    labels.L(0).SetVisible(true);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    // Three events in all, and the third is the double click. It must name 9, the label of the
    // first press, even though L(0) now covers the point.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], std::make_pair(MouseAction::DblClick, 9));
}

TEST_F(LabelGestureTest, APressAfterAReleaseLostToAPromptGoesWhereItIsAimed) {
    const QPointF at = At(1510, 1510);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // After the double click no release arrives, so a gesture is left open. The next press
    // elsewhere must hit-test afresh and go to L(14), not to L(9).
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    // No release: a modal prompt took it.
    events.clear();
    Send(QEvent::MouseButtonPress, At(4510, 1510), Qt::LeftButton);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(MouseAction::Down, 14));
}

}  // namespace
}  // namespace nuvelo
