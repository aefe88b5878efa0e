/*
 * Drives the tool pane's clock label and the full-window title and logo pictures. Whether the
 * clock runs is kept in app.ToolPane.ClockState beside the TClock timer, and each caption splits
 * the application clock's time of day into whole hours, minutes and seconds. A picture click hides
 * the score view, holds the picture for FullWindowPictureSeconds and then restores the view.
 */
#include "app/splash_clock.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "app/application.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "platform/clock.h"
#include "platform/event_pump.h"

namespace nuvelo {

namespace {

struct HoursMinutesSeconds {
    long long h;
    long long m;
    long long s;
};

HoursMinutesSeconds Split(double seconds) {
    // Negative seconds count as zero and fractions are dropped: 3599.5 gives 0:59:59 and -2 gives
    // 0:00:00.
    const long long whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    return {whole / 3600, whole % 3600 / 60, whole % 60};
}

QString TwoDigits(long long n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

// Shows the clock's state: a sunken panel while it runs, a plain box while it stands.
void ShowClockState(QLabel* label, int state) {
    label->setFrameStyle(state != 0 ? (QFrame::Panel | QFrame::Sunken) : QFrame::Box);
}

void ShowFullWindowPicture(Application& app, ToggleImage* picture) {
    Form1& f = app.Form();
    // When the picture is already showing, it is only hidden again, with no wait, and the view
    // comes back at once.
    if (picture->isHidden()) {
        f.pw->hide();
        picture->show();
        picture->raise();
        f.Pic->hide();
        f.ComPic->hide();
        f.PicScroll->hide();
        f.EditorFrame->hide();
        // Once, so that the picture is painted; the wait itself takes no input.
        app.Pump.PumpOnce(PumpPoint::Other);
        app.clock.WaitUntil(app.clock.Now() + FullWindowPictureSeconds);
    }
    picture->hide();
    f.Pic->show();
    f.ComPic->show();
    f.PicScroll->show();
    f.Pic->setFocus();
    // The edit frame returns only in edit mode; otherwise it stays hidden.
    if (InEditMode(app.Edit)) {
        f.EditorFrame->show();
    }
}

}  // namespace

// An invalid time reads as midnight.
double SecondsSinceMidnight(QTime time) { return time.isValid() ? time.msecsSinceStartOfDay() / 1000.0 : 0.0; }

QString ClockCaption(double secondsSinceMidnight) {
    const HoursMinutesSeconds t = Split(secondsSinceMidnight);
    return QString::number(t.h) + ":" + TwoDigits(t.m) + ":" + TwoDigits(t.s);
}

QString StartupClockCaption(double secondsSinceMidnight) {
    const HoursMinutesSeconds t = Split(secondsSinceMidnight);
    return QString::number(t.h) + ":" + QString::number(t.m);
}

void LblVer_Click(Application& app) { ShowFullWindowPicture(app, app.Form().Zel31); }

void Molvek1Image_Click(Application& app) { ShowFullWindowPicture(app, app.Form().ImgLogo); }

void LblClock_Click(Application& app) {
    Form1& f = app.Form();
    // Any nonzero state counts as running and is set back to 0.
    if (app.ToolPane.ClockState == 0) {
        app.ToolPane.ClockState = 1;
        f.TClock->start();
    } else {
        app.ToolPane.ClockState = 0;
        f.TClock->stop();
        f.LblClock->setText(QString::fromLatin1(StoppedClockCaption));
    }
    ShowClockState(f.LblClock, app.ToolPane.ClockState);
}

void TClock_Timer(Application& app) {
    app.Form().LblClock->setText(ClockCaption(SecondsSinceMidnight(app.clock.TimeOfDay())));
}

}  // namespace nuvelo
