// The transport on the main window: its images and the "Pause" label show the
// sound controls' values, and the buttons play an opened score.
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>

#include "app/app_wiring.h"
#include "app/startup.h"
#include "app/window_playback_view.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "playback/transport.h"
#include "picture/picture_text.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

// Builds a Form1 and a WindowPlaybackView over a bare PlaybackHost without the wired application,
// so each test drives the view or the host directly and reads the result back from the form's
// widgets.
class TransportWindowTest : public test::PlatformTest {
protected:
    // The Qt application must exist before any widget is made. The view is built over the form and
    // the host, and host.View is set only once the view exists. The first test changes the host
    // alone and then reads the form's buttons.
    void SetUp() override {
        PlatformTest::SetUp();
        test::EnsureQtApplication();
        form = std::make_unique<Form1>(Edition{"B Nazanin"}, metrics);
        view = std::make_unique<WindowPlaybackView>(*form, host);
        host.View = view.get();
    }

    FixedTextMetrics metrics;
    PlaybackHost host;
    // Members are destroyed in reverse order of declaration, so the view goes before the form it
    // was built over, and both go before host and metrics.
    std::unique_ptr<Form1> form;
    std::unique_ptr<WindowPlaybackView> view;
};

TEST_F(TransportWindowTest, ImagesShowTheStateOfTheTransport) {
    // Each case pairs a state function with the enabled flags it should leave on the Play, Pause
    // and Stop buttons. The name labels any failure through SCOPED_TRACE.
    struct Case {
        const char* name;
        void (*state)(PlaybackHost&);
        bool play, pause, stop;
    };
    const Case cases[] = {
        {"stopped", SetTransportStoppedState, true, false, false},
        {"playing", SetTransportPlayingState, false, true, true},
        {"paused", SetTransportPausedState, true, false, true},
    };
    // The cases run one after another on the same host, so a button that a state does not set
    // would keep the value left by the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.state(host);
        EXPECT_EQ(form->PlayCmd->isEnabled(), c.play);
        EXPECT_EQ(form->PauseCmd->isEnabled(), c.pause);
        EXPECT_EQ(form->StopCmd->isEnabled(), c.stop);
    }
    // The border fields are copied to the form by the explicit ControlsChanged call. PlayCmd's
    // border is not set here and must read 0.
    host.PauseCmd.Border = 1;
    host.CountInBorder = 1;
    host.LoopBorder = 1;
    view->ControlsChanged();
    EXPECT_EQ(form->PauseCmd->BorderStyle(), 1);
    EXPECT_EQ(form->PlayCmd->BorderStyle(), 0);
    EXPECT_EQ(form->ZarbAval->BorderStyle(), 1);
    EXPECT_EQ(form->ChLoop->BorderStyle(), 1);
}

// Geometry is in twips: a window 9000 high over a picture 30000 high whose top is at -7500. The
// label should stand at 9000/2 + 0.25 * 30000 = 12000 in picture coordinates, which is half a
// window below the visible top.
TEST_F(TransportWindowTest, PauseLabelStandsHalfAWindowBelowTheVisibleTop) {
    SetTwipsHeight(form.get(), 9000);
    SetTwipsHeight(form->Pic, 30000);
    // Value 250 over a range of 0..900 plus a page of 100 is 250 / 1000 = 0.25 of the picture,
    // which gives the top of -0.25 * 30000 = -7500 set below.
    form->PicScroll->setRange(0, 900);
    form->PicScroll->setPageStep(100);
    form->PicScroll->setValue(250);
    // Where the scroll handler leaves the picture for that value.
    SetTwipsTop(form->Pic, -7500);
    // Open left its own caption in the label.
    form->LbLPause->setText("Opening");

    // Showing the label also replaces whatever caption it held with "Pause".
    view->ShowPauseLabel(true);
    EXPECT_FALSE(form->LbLPause->isHidden());
    EXPECT_EQ(form->LbLPause->text(), "Pause");
    // A tolerance of 15 twips is one pixel at 96 dpi.
    EXPECT_NEAR(TwipsTop(form->LbLPause), TwipsHeight(form.get()) / 2 + 0.25 * TwipsHeight(form->Pic), 15);

    view->ShowPauseLabel(false);
    EXPECT_TRUE(form->LbLPause->isHidden());
}

class TransportButtonsTest : public test::WiredAppTest {
protected:
    // Opens the two-note fixture through the LoadFile button, with the file dialog answered in
    // advance. The port is then cleared, so NoteOns counts only what the test itself plays.
    Application& StartedWithScore() {
        Application& a = Started();
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        port.ClearMessages();
        return a;
    }
};

TEST_F(TransportButtonsTest, PlayButtonPlaysTheOpenedScore) {
    Application& a = StartedWithScore();
    Form1& f = a.Form();
    // Playback runs inside the emitted click. When it returns, both notes have sounded and the
    // buttons are back in their stopped state.
    emit f.PlayCmd->clicked();
    EXPECT_EQ(NoteOns(), 2);
    EXPECT_TRUE(a.Host.PlayEnabled);
    EXPECT_TRUE(f.PlayCmd->isEnabled());
    EXPECT_FALSE(f.StopCmd->isEnabled());
    EXPECT_FALSE(a.Playback.Transport.PlayerActive);
}

TEST_F(TransportButtonsTest, PauseShowsTheLabelAndStopEndsThePlayback) {
    Application& a = StartedWithScore();
    Form1& f = a.Form();
    bool labelShown = false;
    bool pauseDisabled = false;
    // The first hook pauses at the first sounded note. The second fires inside the pause loop,
    // where the label is up, and presses Stop so that the Play click can return.
    pump.At([](int, PumpPoint point) { return point == PumpPoint::SoundNote; },
            [&] { emit f.PauseCmd->clicked(); });
    pump.At([](int, PumpPoint point) { return point == PumpPoint::PauseLoop; },
            [&] {
                labelShown = !f.LbLPause->isHidden();
                pauseDisabled = !f.PauseCmd->isEnabled();
                emit f.StopCmd->clicked();
            });
    emit f.PlayCmd->clicked();

    EXPECT_TRUE(labelShown);
    EXPECT_TRUE(pauseDisabled);
    EXPECT_TRUE(f.LbLPause->isHidden());
    EXPECT_EQ(NoteOns(), 1);
    EXPECT_FALSE(a.Playback.Transport.PlayerActive);
    EXPECT_TRUE(f.PlayCmd->isEnabled());
}

TEST_F(TransportButtonsTest, LoopImagePlaysTheScoreAgainUntilStop) {
    Application& a = StartedWithScore();
    Form1& f = a.Form();
    emit f.ChLoop->clicked();
    EXPECT_EQ(f.ChLoop->BorderStyle(), 1);
    int notes = 0;
    // The counter advances only at SoundNote points, thanks to the short-circuit. The fifth note
    // falls in the third pass of the two-note score, so at least two full passes, four note-ons,
    // must have sounded before Stop.
    pump.At([&](int, PumpPoint point) { return point == PumpPoint::SoundNote && ++notes == 5; },
            [&] { emit f.StopCmd->clicked(); });
    emit f.PlayCmd->clicked();
    // The score's two notes, then again and again.
    EXPECT_GE(NoteOns(), 4);
    EXPECT_FALSE(a.Playback.Transport.PlayerActive);

    // A second click turns looping off again. The cleared port then sees exactly one pass of two
    // notes.
    emit f.ChLoop->clicked();
    EXPECT_EQ(f.ChLoop->BorderStyle(), 0);
    port.ClearMessages();
    emit f.PlayCmd->clicked();
    EXPECT_EQ(NoteOns(), 2);
}

TEST_F(TransportButtonsTest, PedalAndCountInImagesToggle) {
    Application& a = StartedWithScore();
    Form1& f = a.Form();
    emit f.ZarbAval->clicked();
    EXPECT_EQ(f.ZarbAval->BorderStyle(), 1);
    emit f.PedalCh->clicked();
    EXPECT_EQ(f.PedalCh->BorderStyle(), 1);
    EXPECT_TRUE(port.Messages().empty());
    // Switching the pedal on sends nothing. Switching it off is expected to send exactly 640
    // messages.
    emit f.PedalCh->clicked();
    EXPECT_EQ(port.Messages().size(), 640u);
}

}  // namespace
}  // namespace nuvelo
