// The full-window pictures of the tool pane and the clock label.
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/splash_clock.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "startup_fixture.h"

namespace nuvelo {
namespace {

// Fractions of a second are dropped, never rounded: 3599.5 s stays 0:59:59 and 86399.9 s stays
// 23:59:59. Minutes and seconds get two digits and the hour none, so 47279 = 13×3600 + 7×60 + 59
// reads 13:07:59.
TEST(ClockCaptionTest, HoursMinutesAndSecondsRoundedDown) {
    const std::pair<double, const char*> cases[] = {
        {5, "0:00:05"},      {47279, "13:07:59"}, {3599.5, "0:59:59"},
        {86399.9, "23:59:59"}, {32707, "9:05:07"}, {0, "0:00:00"},
    };
    for (const auto& [seconds, caption] : cases) {
        EXPECT_EQ(ClockCaption(seconds), caption) << seconds;
    }
}

// Only hours and minutes, neither one padded: 32740 s is 9 h 5 min 40 s and reads 9:5, with the 40
// s dropped; 36000 s reads 10:0.
TEST(ClockCaptionTest, StartUpShowsHoursAndMinutesWithoutZeros) {
    const std::pair<double, const char*> cases[] = {
        {32740, "9:5"}, {0, "0:0"}, {47279, "13:7"}, {3599.9, "0:59"}, {36000, "10:0"},
    };
    for (const auto& [seconds, caption] : cases) {
        EXPECT_EQ(StartupClockCaption(seconds), caption) << seconds;
    }
}

TEST(ClockCaptionTest, TimeOfDayCountsItsMilliseconds) {
    // The milliseconds become the fraction: 9×3600 + 5×60 + 7 = 32707, plus 0.5 for the 500 ms.
    EXPECT_DOUBLE_EQ(SecondsSinceMidnight(QTime(9, 5, 7, 500)), 32707.5);
    // A default-constructed QTime is null, and it counts as 0.
    EXPECT_DOUBLE_EQ(SecondsSinceMidnight(QTime()), 0.0);
}

// The application without the window wiring. Started uses EXPECT, not ASSERT, so the application
// is still returned when start-up ends some other way.
class SplashClockTest : public test::AppTest {
protected:
    Application& Started() {
        Application& a = Build();
        EXPECT_EQ(RunStartup(a), StartupOutcome::Running);
        return a;
    }

    // Press, then release, at (2, 2) in the widget, both sent synchronously, so the click handler
    // has run by the time Click returns.
    static void Click(QWidget* widget) {
        const QPointF inside(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
};

TEST_F(SplashClockTest, ClickingTheClockStartsItAndClickingAgainStopsIt) {
    Application& a = Started();
    Form1& f = a.Form();
    clock.SetTimeOfDay(QTime(13, 7, 50));

    Click(f.LblClock);
    EXPECT_EQ(a.ToolPane.ClockState, 1);
    EXPECT_TRUE(f.TClock->isActive());
    EXPECT_EQ(f.TClock->interval(), 1000);
    clock.Advance(2.5);  // 13:07:50 + the 6.48 s of start-up + 2.5 s
    // Emits the timer's signal at once, so one tick runs with no real time passing.
    ASSERT_TRUE(QMetaObject::invokeMethod(f.TClock, "timeout"));  // one tick
    // The tick reads 13:07:58.98, and the caption rounds it down to :58.
    EXPECT_EQ(f.LblClock->text(), "13:07:58");

    Click(f.LblClock);
    EXPECT_EQ(a.ToolPane.ClockState, 0);
    EXPECT_FALSE(f.TClock->isActive());
    // Stopping writes the blank placeholder, not the last time shown.
    EXPECT_EQ(f.LblClock->text(), "  :  :  ");
}

TEST_F(SplashClockTest, TheTitlePictureStaysThreeSecondsThenTheViewComesBack) {
    // Each mode gets a fresh Application; the app.reset() at the end of the loop lets the next
    // Started build a new one.
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Application& a = Started();
        Form1& f = a.Form();
        a.Edit.EditorMode = mode;
        const double before = clock.Now();
        const std::size_t pumps = pump.Log().size();

        Click(f.LblVer);
        // The wait moves the fake clock by exactly 3 s and lets events run exactly once.
        EXPECT_DOUBLE_EQ(clock.Now() - before, 3.0);
        EXPECT_EQ(pump.Log().size(), pumps + 1);
        EXPECT_FALSE(f.Zel31->isVisible());
        EXPECT_TRUE(f.Pic->isVisible());
        EXPECT_TRUE(f.PicScroll->isVisible());
        EXPECT_TRUE(f.ComPic->isVisible());
        EXPECT_EQ(f.EditorFrame->isVisible(), mode == 1);
        app.reset();
    }
}

TEST_F(SplashClockTest, TheLogoPictureDoesTheSame) {
    Application& a = Started();
    Form1& f = a.Form();
    const double before = clock.Now();
    // Emitted directly. Start-up left EditorMode at 0, so the editor frame must stay hidden
    // afterwards.
    emit f.Molvek1Image->clicked();
    EXPECT_DOUBLE_EQ(clock.Now() - before, 3.0);
    EXPECT_FALSE(f.ImgLogo->isVisible());
    EXPECT_TRUE(f.Pic->isVisible());
    EXPECT_FALSE(f.EditorFrame->isVisible());
}

TEST_F(SplashClockTest, APictureAlreadyShownIsOnlyTakenAway) {
    Application& a = Started();
    Form1& f = a.Form();
    f.Zel31->show();
    const double before = clock.Now();
    // Called directly while Zel31 is already shown: the clock does not move, so no wait ran, and
    // the tool pane stays in view.
    LblVer_Click(a);
    EXPECT_DOUBLE_EQ(clock.Now(), before);
    EXPECT_FALSE(f.Zel31->isVisible());
    EXPECT_TRUE(f.ComPic->isVisible());
}

}  // namespace
}  // namespace nuvelo
