// The transcription window in the running program: "Mic In" shows it, its
// load takes the tempo at the cursor, its settings reach the MIDI output and
// the wave view, and closing it brings its controls back to their defaults.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "forms/form1.h"
#include "forms/twips_geometry.h"
#include "forms/wave_picture.h"
#include "startup/startup_fixture.h"
#include "support/unusual_files.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

class FMeterWindowTest : public test::WiredAppTest {
protected:
    // Every helper goes through the application's one transcription window, so a state change made
    // through Meter() is seen by the next call and survives Reopen().
    FMeter& Meter() { return app->FMeterWindow(); }
    // Closes the window and opens it again with the score as it stands.
    void Reopen() {
        // Unload followed by ShowTranscriptionWindow runs the window's load again, so whatever the
        // load reads from the score (the tempo at the cursor, the MIDI output) is read afresh, and
        // the controls start from their defaults.
        Meter().Unload();
        ShowTranscriptionWindow(*app);
    }
    // Pitch-bend messages as (channel, msb).
    std::vector<std::pair<int, int>> Bends() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : port.Messages()) {
            // Pitch-bend statuses are 0xE0 to 0xEF: the low nibble is the channel and data2 holds
            // the most significant seven bits of the bend.
            if ((m.status & 0xF0) == 0xE0) {
                out.emplace_back(m.status & 0x0F, m.data2);
            }
        }
        return out;
    }
    void Mouse(QEvent::Type type, double pixelX) {
        // The event is sent straight to the wave picture P at height 10; a press or move holds the
        // left button, while a release reports no button held, as after a real release.
        QMouseEvent event(type, QPointF(pixelX, 10), QPointF(pixelX, 10), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Meter().P, &event);
    }
};

TEST_F(FMeterWindowTest, MicInShowsTheWindowWithItsControls) {
    Application& a = Started();
    FMeter& m = a.FMeterWindow();
    // Started has already loaded the window but left it hidden; only the Mic In button on the main
    // form shows it.
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_FALSE(m.isVisible());
    a.Form().MicInCmd->click();
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.windowTitle(), "Recording Voice");
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(m.minimumSize(), m.maximumSize());
    // The reserved panel lies wholly below what the window shows.
    EXPECT_EQ(m.ReservedFr->title(), "Reserved");
    // Being placed below the window's height keeps the reserved panel out of view while it stays
    // loaded.
    EXPECT_GT(m.ReservedFr->y(), m.height());
    const std::pair<QPushButton*, const char*> captions[] = {
        {m.CMOpenWave, "OPen Wave"}, {m.MidiCMD, "Craete Midi"}, {m.Command3, "Midi Code"},
        {m.Command4, "Wave Code"},   {m.ScaleCMD, "Scale"},      {m.ZoomIn, "Zoom In"},
        {m.ZoomOut, "Zoom Out"},     {m.GotoLeft, "<"},          {m.GotoRight, ">"},
        {m.CmdStopNotes, "StopNotes"}, {m.ChPlay, " TimingPlay"}, {m.ChTempoToSheet, "==>>>"},
        {m.ChExactNote, "Exact"},
    };
    for (const auto& [button, caption] : captions) {
        EXPECT_EQ(button->text(), caption) << caption;
    }
    EXPECT_EQ(m.InsertImage->text(), "Insert to Note Sheet");
    EXPECT_EQ(m.Label1->text(), "Bars");
    EXPECT_EQ(m.FrameQuan->title(), "Duration Quantized");
    EXPECT_EQ(m.FrameScTr->title(), "Choose Note");
    EXPECT_EQ(m.OptScTr[0]->text(), "7 # < b !");
    EXPECT_EQ(m.Method[1]->text(), "Women");
    EXPECT_EQ(m.FrameOctave->title(), "Octave");
    // Defaults.
    EXPECT_EQ(m.HSTempo->value(), 60);
    EXPECT_EQ(m.LabelTempo->text(), "60");
    EXPECT_EQ(m.HSBaseF->value(), 440);
    EXPECT_EQ(m.LabelBaseF->text(), "440");
    EXPECT_EQ(m.CutOff->value(), 2);
    EXPECT_EQ(m.VSMinDur->value(), 1);
    EXPECT_EQ(m.OctIns->value(), 2);
    EXPECT_EQ(m.ComboMeas->currentText(), "2");
    EXPECT_EQ(m.Combo1to9->currentText(), "4");
    EXPECT_TRUE(m.OptQuan[0]->isChecked());
    EXPECT_TRUE(m.OptionOctave[3]->isChecked());
    EXPECT_TRUE(m.ChTempoToSheet->isChecked());
    EXPECT_FALSE(m.ChSel->isChecked());
    EXPECT_TRUE(m.ChPlay->isChecked());
    EXPECT_EQ(m.ErrorTxt->text(), "ErrorTxt");
    EXPECT_TRUE(m.LblCounter->isHidden());
    EXPECT_EQ(m.LblCounter->text(), "3");
    EXPECT_TRUE(m.VSMinDur->isHidden());
    EXPECT_FALSE(m.Timer1->isActive());
}

TEST_F(FMeterWindowTest, TheLoadTakesTheTempoAtTheCursor) {
    Application& a = Started();
    EXPECT_EQ(Meter().HSTempo->value(), 60);
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> lines;
        int cursor;
        double fileTempo;
        double shown;
        int slider;
    };
    const Case cases[] = {
        {"below 10", {{2, "TEMPO-2"}}, 5, 60, 20, 20},
        {"later before the cursor wins", {{2, "TEMPO 90"}, {5, "TEMPO100"}, {8, "TEMPO 130"}}, 6, 60, 100, 100},
        {"a half goes to even", {{2, "tempo72.5"}}, 4, 60, 72, 72},
        {"too slow for the slider", {{2, "TEMPO15"}}, 4, 60, 20, 20},
        {"too fast for the slider", {{2, "TEMPO400"}}, 4, 60, 320, 320},
        {"not a number", {{2, "TEMPOabc"}}, 4, 60, 20, 20},
        {"cursor at 1 keeps the file's tempo", {{2, "TEMPO 90"}}, 1, 75, 75, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 2; i <= 10; ++i) {
            a.Document.ScoreLines[i] = "A";
        }
        for (const auto& [index, text] : c.lines) {
            a.Document.ScoreLines[index] = text;
        }
        a.Edit.CursorIndex = c.cursor;
        a.Playback.Tempo.FileTempo = c.fileTempo;
        Reopen();
        EXPECT_EQ(a.Playback.Tempo.ShownTempo, c.shown);
        EXPECT_EQ(Meter().HSTempo->value(), c.slider);
        EXPECT_EQ(Meter().LabelTempo->text(), QString::number(c.slider));
        // The measure length comes out the same, 16, whatever tempo is found.
        EXPECT_EQ(a.Playback.Player.MeasureLength, 16);
    }
    // With no cursor the shown tempo is the file's and the slider stays put.
    a.Edit.CursorIndex = 0;
    a.Playback.Tempo.FileTempo = 90;
    // The loop's last case left the slider at 75, yet after this reopen it reads 60: with no
    // cursor the load keeps the slider at its default and only copies the file's tempo into the
    // shown tempo.
    Reopen();
    EXPECT_EQ(a.Playback.Tempo.ShownTempo, 90);
    EXPECT_EQ(Meter().HSTempo->value(), 60);
}

TEST_F(FMeterWindowTest, TheReferencePitchBendsTheThreeNoteChannels) {
    Started();
    ShowTranscriptionWindow(*app);
    struct Case {
        int hz;
        std::vector<std::pair<int, int>> bends;
    };
    // Within 407 to 466 Hz each setting bends channels 2, 3 and 4, and each channel's msb is 16
    // above the one before; 440 and 441 give the same bends; at 406 and at 467 no bend is sent at
    // all.
    const Case cases[] = {
        {406, {}},
        {407, {{2, 3}, {3, 19}, {4, 35}}},
        {420, {{2, 20}, {3, 36}, {4, 52}}},
        {439, {{2, 47}, {3, 63}, {4, 79}}},
        {440, {{2, 48}, {3, 64}, {4, 80}}},
        {441, {{2, 48}, {3, 64}, {4, 80}}},
        {450, {{2, 60}, {3, 76}, {4, 92}}},
        {466, {{2, 80}, {3, 96}, {4, 112}}},
        {467, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        port.ClearMessages();
        Meter().HSBaseF->setValue(c.hz);
        EXPECT_EQ(Bends(), c.bends);
        EXPECT_EQ(Meter().LabelBaseF->text(), QString::number(c.hz));
        // The label and the stored setting follow the slider even where no bend is sent.
        EXPECT_EQ(Meter().Settings.HSBaseF, c.hz);
    }
}

TEST_F(FMeterWindowTest, TheLoadOpensTheMidiOutputOnlyWhenItIsClosed) {
    // Build is used instead of Started, so the MIDI output is still closed when the window loads;
    // the empty callback wires the app without doing anything further.
    Application& a = Build();
    wiring = std::make_unique<AppWiring>(a, [] {});
    port.ClearMessages();
    ShowTranscriptionWindow(a);
    EXPECT_NE(a.Midi.MidiOutHandle, 0u);
    std::vector<std::vector<std::uint8_t>> programs;
    for (const auto& m : port.Messages()) {
        if ((m.status & 0xF0) == 0xC0) {
            programs.push_back(m.Bytes());
        }
    }
    // Opening the output sends exactly one program change: program 17 on channel 1.
    EXPECT_EQ(programs, (std::vector<std::vector<std::uint8_t>>{{0xC1, 17}}));
    for (const auto& m : port.Messages()) {
        // No message may carry status 0xD8 (channel pressure on channel 8) or 0xE8 (pitch bend on
        // channel 8).
        EXPECT_NE(m.status, 0xD8);
        EXPECT_NE(m.status, 0xE8);
    }
    // Open already: a new load selects nothing.
    port.ClearMessages();
    Reopen();
    // Because the output is already open, the second load sends nothing at all, not even a program
    // change.
    EXPECT_TRUE(port.Messages().empty());
}

TEST_F(FMeterWindowTest, TheQuantumOptionsSetTheQuantum) {
    Started();
    ShowTranscriptionWindow(*app);
    // The expected quantum is indexed by option: options 0 to 4 give 1, 2, 4, 8 and 1, so the last
    // option brings back the first one's quantum. The options are clicked out of order, 3 first
    // and 0 last.
    const int expected[] = {1, 2, 4, 8, 1};
    for (int i : {3, 1, 2, 4, 0}) {
        SCOPED_TRACE(i);
        Meter().OptQuan[static_cast<std::size_t>(i)]->click();
        EXPECT_EQ(Meter().VSMinDur->value(), expected[i]);
        EXPECT_EQ(Meter().Settings.VSMinDur, expected[i]);
        EXPECT_EQ(Meter().Settings.OptQuan, i);
    }
}

TEST_F(FMeterWindowTest, TheTempoSliderSetsTheShownTempoAlone) {
    Application& a = Started();
    ShowTranscriptionWindow(a);
    // The main form's speed bar is read before the slider moves, to show that the slider changes
    // the shown tempo without touching it.
    const int speedBar = a.Form().VScroll3->value();
    Meter().HSTempo->setValue(120);
    EXPECT_EQ(a.Playback.Tempo.ShownTempo, 120);
    EXPECT_EQ(Meter().LabelTempo->text(), "120");
    EXPECT_EQ(a.Form().VScroll3->value(), speedBar);
    // Two bars of 2/4 at 120: 66.666 units of 30 ms.
    EXPECT_EQ(Meter().SampleTime->value(), 67);
    EXPECT_EQ(Meter().TimerInterval->text(), "2010 ms");
    EXPECT_EQ(Meter().Timer1->interval(), 2010);
}

TEST_F(FMeterWindowTest, CloseAndReopenResetsTheControlsAndKeepsTheVariables) {
    Application& a = Started();
    ShowTranscriptionWindow(a);
    FMeter& m = Meter();
    m.ChSel->click();
    m.TextWaveFile->setText("/somewhere/else.wav");
    m.HSBaseF->setValue(450);
    m.CutOff->setValue(7);
    m.OptQuan[3]->click();
    m.OptionOctave[6]->click();
    m.ComboMeas->setEditText("5");
    // The analysis state, the drag positions and the Tmp.Wav file are set here so that the reopen
    // can show which of them survive and which are reset.
    m.State.BitRate = 8000;
    m.State.Lenf97 = 1234;
    m.Drag.WaveFrom = 5;
    m.Drag.WaveTo = 6;
    ASSERT_TRUE(test::WriteFileBytes(WorkPath("Tmp.Wav"), "RIFF"));
    // A count-in is running when the window closes.
    a.Midi.CountInFlag = true;
    m.TimerCounter->start(1000);
    // A note is left sounding (key 69 on channel 6) so the close has something to release.
    a.Midi.MidiNoteOn(69, 127, 6);
    port.ClearMessages();
    m.close();
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_FALSE(a.Midi.CountInFlag);
    EXPECT_FALSE(m.TimerCounter->isActive());
    ASSERT_EQ(port.Messages().size(), 1u);
    // Closing sends exactly one message, a note-off (0x86) for key 69 on channel 6, and ends the
    // count-in flag and its timer.
    EXPECT_EQ(port.Messages()[0].Bytes(), (std::vector<std::uint8_t>{0x86, 69, 0}));

    ShowTranscriptionWindow(a);
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(m.ChSel->isChecked());
    EXPECT_FALSE(m.Settings.ChSel);
    EXPECT_EQ(m.TextWaveFile->text(), "");
    EXPECT_EQ(m.HSBaseF->value(), 440);
    EXPECT_EQ(m.CutOff->value(), 2);
    EXPECT_TRUE(m.OptQuan[0]->isChecked());
    EXPECT_EQ(m.VSMinDur->value(), 1);
    EXPECT_TRUE(m.OptionOctave[3]->isChecked());
    EXPECT_EQ(m.OctaveOption, 3);
    EXPECT_EQ(m.ComboMeas->currentText(), "2");
    // The State and Drag fields keep their values across the close; only the controls and their
    // settings go back to their defaults.
    EXPECT_EQ(m.State.BitRate, 8000);
    EXPECT_EQ(m.State.Lenf97, 1234);
    EXPECT_EQ(m.Drag.WaveFrom, 5);
    EXPECT_EQ(m.Drag.WaveTo, 6);
    // The close deleted the temporary recording Tmp.Wav.
    EXPECT_FALSE(QFile::exists(WorkPath("Tmp.Wav")));
    // The reference bends sent before stay on the channels.
    EXPECT_TRUE(Bends().empty());
}

// A wave chosen with "OPen Wave" that is no regular file (a named pipe would
// hold the window until something wrote to it) is one that cannot be read:
// the view shows no wave and the analysis finds nothing, at once.
TEST_F(FMeterWindowTest, AChosenWaveThatIsNoRegularFileIsReadAsNoWave) {
    Application& a = Started();
    ShowTranscriptionWindow(a);
    FMeter& m = Meter();
    const QString pipe = TempPath("pipe.in");
    // Every special file is tried except the one whose path ends in huge.in. Lenf97 is set to 99
    // before each try so the test can see that opening the file sets it to 0.
    for (const test::SpecialFile& special : test::MakeSpecialFiles(TempPath(""), "RIFF", 1 << 20)) {
        if (special.path.endsWith("huge.in")) {
            continue;
        }
        SCOPED_TRACE(special.name);
        m.State.Lenf97 = 99;
        dialogs.QueueOpenFile(special.path);
        // The click has to return within five seconds; the pipe's path is also handed to
        // EndsWithin along with the time limit.
        EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(5), pipe, [&] { m.CMOpenWave->click(); }))
            << "the open waited";
        EXPECT_EQ(m.TextWaveFile->text(), special.path);
        EXPECT_EQ(m.State.Lenf97, 0);
        EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(5), pipe, [&] { m.CmTranslate->click(); }))
            << "the analysis waited";
    }
}

TEST_F(FMeterWindowTest, AWaveIsDrawnAnalysedSelectedScrolledAndZoomed) {
    Application& a = Started();
    ShowTranscriptionWindow(a);
    FMeter& m = Meter();
    const QString wave = TempPath("la.wav");
    // The wave holds 0.2 s of silence, one second of 440 Hz, then 0.2 s of silence, and the view's
    // scale starts at position 50 and spans the file's byte length.
    ASSERT_TRUE(test::WriteU8Wave(wave, test::Samples({{0, 0.2}, {440, 1.0}, {0, 0.2}})));
    m.TextWaveFile->setText(wave);
    m.State.Lenf97 = QFileInfo(wave).size();
    SetWaveViewScale(m.Settings, 50, static_cast<double>(m.State.Lenf97));
    m.ViewWave();
    EXPECT_FALSE(m.P->Drawing().Items.empty());

    m.CmTranslate->click();
    // The analysis reads the wave's rate, 11025, and draws the name "A " for the 440 Hz note.
    EXPECT_EQ(m.State.BitRate, 11025);
    bool named = false;
    for (const WavePrimitive& item : m.P->Drawing().Items) {
        named |= item.Shape == WavePrimitive::Kind::Text && item.Text == "A ";
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(m.CmTranslate->isEnabled());

    // A drag over the picture, in pixels of the widget.
    const double w = m.P->width();
    Mouse(QEvent::MouseButtonPress, w / 4);
    Mouse(QEvent::MouseMove, w / 2);
    Mouse(QEvent::MouseButtonRelease, w / 2);
    const double len = static_cast<double>(m.State.Lenf97);
    EXPECT_TRUE(m.Settings.ImgSel.Visible);
    // A drag from a quarter to a half of the widget's width selects from 50 + len/4 over a width
    // of len/4 positions. The drag ends become milliseconds as 1000 × position / 11025.
    EXPECT_NEAR(m.Settings.ImgSel.Left, 50 + len / 4, 1);
    EXPECT_NEAR(m.Settings.ImgSel.Width, len / 4, 1);
    EXPECT_NEAR(m.Drag.WaveFrom, 1000 * (50 + len / 4) / 11025, 1);
    EXPECT_NEAR(m.Drag.WaveTo, 1000 * (50 + len / 2) / 11025, 1);

    m.ZoomIn->click();
    EXPECT_NEAR(m.Settings.PScaleLeft, 50 + len / 4, 1);
    EXPECT_NEAR(m.Settings.PScaleWidth, len / 4, 1);
    m.GotoRight->click();
    // Each scroll moves the view by a tenth of its width, rounded half to even, so GotoLeft undoes
    // what GotoRight did.
    const double t = RoundHalfEven(len / 4) / 10;
    EXPECT_NEAR(m.Settings.PScaleLeft, 50 + len / 4 + t, 1);
    m.GotoLeft->click();
    EXPECT_NEAR(m.Settings.PScaleLeft, 50 + len / 4, 1);
    // The scrolls' redraws left no selection: Zoom Out widens by a tenth.
    m.ZoomOut->click();
    EXPECT_NEAR(m.Settings.PScaleLeft, 50 + len / 4, 1);
    // With no selection left to zoom out of, Zoom Out keeps the left edge and multiplies the width
    // by 1.1, and the picture's scale takes on that same width.
    EXPECT_NEAR(m.Settings.PScaleWidth, 1.1 * len / 4, 1);
    EXPECT_EQ(m.P->Drawing().ScaleWidth, m.Settings.PScaleWidth);

    // The found-notes marker lies over the picture, not in it.
    const size_t items = m.P->Drawing().Items.size();
    m.P->ShowMarker(100, 200, 47);
    EXPECT_TRUE(m.P->CurrentMarker().has_value());
    // Showing the marker leaves the count of drawn items unchanged, because the marker is held
    // apart from the drawing.
    EXPECT_EQ(m.P->Drawing().Items.size(), items);
    m.P->HideMarker();
    EXPECT_FALSE(m.P->CurrentMarker().has_value());
    m.P->grab();  // paints without failing
}

}  // namespace
}  // namespace nuvelo
