/*
 * Tests the main form built on its own, with no wired application: window attributes, the twips
 * geometry of the tool pane's controls, lookup by name and index, captions and starting states,
 * which controls show after show(), tool pane placement, exact twips storage and the close hook.
 * Geometry is checked two ways: the stored twips must match exactly, and the pixel position must
 * equal the rounded twips-to-pixels conversion at the widget's dpi.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/twips.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApplication(); }

    // Widgets below need the application before they are built.
    struct App {
        // Members are built in declaration order, before SetUp runs, so this member creates the
        // application before the form below is built.
        App() { test::EnsureQtApplication(); }
    } app;
    FixedTextMetrics metrics;
    // Declared after app and metrics, so both exist when the form is constructed with them.
    Form1 form{Edition{"B Nazanin"}, metrics};
};

TEST_F(Form1Test, WindowAsDefined) {
    EXPECT_EQ(form.windowTitle(), "Nuvelo 6");
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // An ordinary window, not a tool window, so it keeps its taskbar entry.
    EXPECT_EQ(form.windowType(), Qt::Window);
    // The background colour is set in the form's palette.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(255, 255, 192));
    EXPECT_EQ(form.font().family(), "Arial");
    EXPECT_EQ(form.font().pointSizeF(), 12.0);
    EXPECT_EQ(form.GetEdition().defaultTextFont, "B Nazanin");
}

TEST_F(Form1Test, ToolPaneGroupsArePlacedInTwips) {
    struct Case {
        const char* name;
        const char* parent;
        double left, top, width, height;
    };
    // Each entry gives a control's name, its parent's object name, and the left, top, width and
    // height in twips.
    const Case cases[] = {
        {"FrameInsImage", "ComPic", 20, 20, 990, 6450},  {"Frame2", "ComPic", 1260, 435, 630, 1905},
        {"Frame1", "ComPic", 1290, 2580, 645, 2350},     {"ExitImage", "ComPic", 1200, 5280, 675, 720},
        {"Frame3", "ComPic", 45, 6480, 960, 1620},       {"FrameExit", "ComPic", 105, 8250, 705, 2160},
        {"LblVer", "ComPic", 795, 8280, 1335, 720},      {"Molvek1Image", "ComPic", 900, 8895, 1125, 795},
        {"MinimizedCMD", "ComPic", 1185, 9765, 705, 630}, {"MM3", "ComPic", 105, 10485, 420, 540},
        {"LblClock", "ComPic", 585, 10665, 930, 300},    {"FrMidiTrk", "Form1", 5310, 1800, 3615, 5535},
    };
    for (const auto& c : cases) {
        // ASSERT_NE ends the whole test at the first missing control, skipping the rest of the
        // table.
        QWidget* w = form.Control(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->parentWidget()->objectName(), c.parent) << c.name;
        // The twips are read back as stored, so exact equality holds with no pixel rounding.
        const TwipsRect r = TwipsGeometry(w);
        EXPECT_DOUBLE_EQ(r.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(r.top, c.top) << c.name;
        EXPECT_DOUBLE_EQ(r.width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(r.height, c.height) << c.name;
        const double dpi = WidgetDpi(w);
        // Pixel positions are the stored twips converted at the control's dpi and rounded.
        EXPECT_EQ(w->x(), std::lround(TwipsToPixels(c.left, dpi))) << c.name;
        EXPECT_EQ(w->y(), std::lround(TwipsToPixels(c.top, dpi))) << c.name;
    }
    EXPECT_DOUBLE_EQ(TwipsWidth(form.ComPic), 2130);
    EXPECT_DOUBLE_EQ(TwipsHeight(form.ComPic), 11430);
    EXPECT_EQ(form.ComPic->palette().color(QPalette::Window), QColor(255, 255, 192));
}

TEST_F(Form1Test, ControlsCarryTheirNamesCaptionsAndStates) {
    for (int i : {0, 7, 10}) {
        // Lookup by name and index returns the same pointer as the form's array element.
        ASSERT_NE(form.Control("InsImage", i), nullptr) << i;
        EXPECT_EQ(form.Control("InsImage", i), form.InsImage[static_cast<std::size_t>(i)]);
    }
    for (int i : {0, 72}) {
        EXPECT_NE(form.Control("MarkImage", i), nullptr);
        // Checked against EditorFrame, so the result does not depend on whether the frame itself
        // is shown.
        EXPECT_FALSE(form.MIR[static_cast<std::size_t>(i)]->isVisibleTo(form.EditorFrame));
    }
    // Font-size buttons 3..5 share caption, tooltip, symbol font and width; only 4 starts checked,
    // and their point sizes differ.
    for (int i = 3; i <= 5; ++i) {
        QToolButton* b = form.ViewFont[static_cast<std::size_t>(i)];
        EXPECT_EQ(b->text(), "%");
        EXPECT_EQ(b->toolTip(), "Change Font Size");
        EXPECT_EQ(b->font().family(), "ZelF31");
        EXPECT_DOUBLE_EQ(TwipsWidth(b), 540);
        EXPECT_EQ(b->isChecked(), i == 4);
    }
    EXPECT_EQ(form.ViewFont[3]->font().pointSizeF(), 8.0);
    EXPECT_EQ(form.ViewFont[5]->font().pointSizeF(), 20.0);
    EXPECT_EQ(form.MinimizedCMD->text(), "_  ");
    EXPECT_EQ(form.MinimizedCMD->toolTip(), "Minimized");
    EXPECT_EQ(form.MicInCmd->text(), "Mic In");
    EXPECT_EQ(form.ChMidiIn->text(), "Midi In");
    EXPECT_EQ(form.LblVer->text(), "Ver 6.02 1405/07/17");
    EXPECT_EQ(form.LbLPause->text(), "Pause");
    EXPECT_EQ(form.LbLPause->font().pointSizeF(), 140.25);
    EXPECT_EQ(form.ChLoop->toolTip(), "Loop");
    EXPECT_EQ(form.CmdOKMidi->text(), "Ok");
    EXPECT_EQ(form.CmdCancelMidi->text(), "Cancel");
    ASSERT_EQ(form.RecentList->count(), 1);
    EXPECT_EQ(form.RecentList->item(0)->text(), "--Back--");
    EXPECT_FALSE(form.SaveImage->isEnabled());
    EXPECT_FALSE(form.TimerResizing->isActive());
    EXPECT_FALSE(form.TClock->isActive());
    EXPECT_EQ(form.TClock->interval(), 1000);
    EXPECT_EQ(form.VScroll1->value(), -16);
    EXPECT_EQ(form.VScroll2->value(), 16);
    EXPECT_EQ(form.VScroll3->minimum(), 20);
    EXPECT_EQ(form.VScroll3->maximum(), 320);
    EXPECT_EQ(form.HScroll1->value(), 24);
    EXPECT_EQ(form.VolScr->value(), 30);
    // The form's own name returns the form itself, and an unknown name returns null.
    EXPECT_EQ(form.Control("Form1"), &form);
    EXPECT_EQ(form.Control("NoSuchControl"), nullptr);

    // Visibility is only meaningful once the form is shown: hidden controls are checked with
    // isVisibleTo, shown ones with isVisible.
    form.show();
    // Hidden as defined.
    for (QWidget* w : std::initializer_list<QWidget*>{form.Pic, form.EditorFrame, form.EditorCh, form.MicInCmd,
                                                      form.ChMidiIn, form.FrMidiTrk, form.RecentList, form.HpLb,
                                                      form.PicJpg, form.pw, form.InsList, form.LbLPause,
                                                      form.DescriptText, form.ImgLogo, form.Attention}) {
        EXPECT_FALSE(w->isVisibleTo(&form)) << w->objectName().toStdString();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form.ComPic, form.PicScroll, form.ViewFont[4], form.LblClock,
                                                      form.MM3, form.ExitImage}) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
}

TEST_F(Form1Test, ToolPaneStandsAtTheRightEdgeAndOffersSlideOutFirst) {
    form.resize(1200, 900);
    // After a resize the tool pane is placed from the new size: 20 twips in from the right edge
    // and centred vertically.
    form.PlaceToolPane();
    const TwipsRect window = TwipsGeometry(&form);
    EXPECT_DOUBLE_EQ(TwipsLeft(form.ComPic), window.width - 2130 - 20);
    // At 96 dpi the 900-pixel height is 13500 twips, so the top is 6750 - 5715 = 1035.
    EXPECT_DOUBLE_EQ(TwipsTop(form.ComPic), window.height / 2 - 11430 / 2.0);
    EXPECT_DOUBLE_EQ(TwipsLeft(form.EditorFrame), 1);

    // MM3 starts offering slide-out; OfferSlideIn flips it, disabling the slide-out button and
    // enabling the slide-in one.
    EXPECT_TRUE(form.MM3->OffersSlideOut());
    form.MM3->OfferSlideIn();
    EXPECT_FALSE(form.MM3->OffersSlideOut());
    EXPECT_FALSE(form.MM3->SlideOutButton()->isEnabled());
    EXPECT_TRUE(form.MM3->SlideInButton()->isEnabled());
}

TEST_F(Form1Test, TwipsAreKeptExactlyAsSet) {
    // A fractional left of 360.4 is kept as set, not rounded.
    SetTwipsLeft(form.Pic, 360.4);
    SetTwipsHeight(form.Pic, 200000);  // taller than any screen; no cap
    EXPECT_DOUBLE_EQ(TwipsLeft(form.Pic), 360.4);
    EXPECT_DOUBLE_EQ(TwipsHeight(form.Pic), 200000);
    // The pixel height is the rounded bottom edge less the rounded top edge (top at 150 twips),
    // not a rounded height, so both edges land where rounding puts them.
    EXPECT_EQ(form.Pic->height(), std::lround(TwipsToPixels(150 + 200000, WidgetDpi(form.Pic))) -
                                      std::lround(TwipsToPixels(150, WidgetDpi(form.Pic))));
}

TEST_F(Form1Test, CloseAsksTheHook) {
    bool allow = false;
    int asked = 0;
    // The hook runs on every close request; its result decides whether the window closes.
    form.onCloseRequest = [&] {
        ++asked;
        return allow;
    };
    form.show();
    // A false answer keeps the window open; the second request is allowed, and the count shows the
    // hook ran both times.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    allow = true;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace nuvelo
