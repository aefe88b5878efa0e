#pragma once
#include <QString>
#include <QTime>

namespace nuvelo {

class Application;

// How long a full-window picture called up from the tool pane stays.
inline constexpr double FullWindowPictureSeconds = 3.0;

// The caption of the stopped clock.
inline constexpr char StoppedClockCaption[] = "  :  :  ";

// Seconds since midnight of a time of day, its milliseconds included.
double SecondsSinceMidnight(QTime time);

// The running clock: hours, then minutes and seconds with two digits, each
// rounded down ("9:05:07"; half a second before an hour still shows the old one).
QString ClockCaption(double secondsSinceMidnight);

// What start-up writes into the clock label: hours and minutes, rounded down,
// without leading zeros and without seconds ("9:5" at 09:05:40).
QString StartupClockCaption(double secondsSinceMidnight);

// LblVer.Click: the title picture Zel31 over the whole window for three
// seconds, then the score view and the tool pane again (and the edit-mode
// frame in edit mode).
void LblVer_Click(Application& app);

// Molvek1Image.Click: the same with the logo picture ImgLogo.
void Molvek1Image_Click(Application& app);

// LblClock.Click: starts the stopped clock; stops the running one and blanks it.
void LblClock_Click(Application& app);

// TClock.Timer, every second while the clock runs: the time of day.
void TClock_Timer(Application& app);

}  // namespace nuvelo
