// What the Application binds: the sound controls, the player's view of the
// window, the commands others provide and the window's pictures.
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/startup.h"
#include "forms/form1.h"
#include "startup_fixture.h"

namespace nuvelo {
namespace {

// Fixture adding Started, which builds the Application, expects startup to reach Running and then
// clears the recording port, so each test sees only the messages its own actions send.
class ApplicationTest : public test::AppTest {
protected:
    Application& Started() {
        Application& a = Build();
        EXPECT_EQ(RunStartup(a), StartupOutcome::Running);
        port.ClearMessages();
        return a;
    }
};

TEST_F(ApplicationTest, SoundControlsReachTheirHandlers) {
    Application& a = Started();
    Form1& f = a.Form();

    f.VScroll3->setValue(144);
    // Moving the tempo scroll bar updates both the playback tempo and the label beside it, so the
    // value must pass through the bound handler rather than stay in the widget.
    EXPECT_EQ(a.Playback.Tempo.ShownTempo, 144);
    EXPECT_EQ(f.Label4->text(), "144");

    f.VolScr->setValue(50);
    EXPECT_EQ(a.Host.VolumeBar, 50);

    f.HScroll1->setValue(26);
    // The transpose scroll value 26 is shown as "2", and the note map read back through NoteKey
    // reflects the same setting.
    EXPECT_EQ(f.TransposeLabel->text(), "2");
    EXPECT_EQ(a.Midi.NoteKey(7 * 3 + 1), 62);

    // Emitting the button's signal directly runs the bound handler, as a click would.
    emit f.InsImage[3]->clicked();
    EXPECT_EQ(a.Playback.Instruments.InstrumentIndex, 1);
    // Only the chosen instrument button gets border style 1; the earlier choice falls back to 0.
    EXPECT_EQ(f.InsImage[3]->BorderStyle(), 1);
    EXPECT_EQ(f.InsImage[0]->BorderStyle(), 0);
    const std::vector<std::string> piano{"0 B1 21 00", "0 C1 00", "0 B2 21 00", "0 C2 00", "0 B3 21 00",
                                         "0 C3 00",    "0 B4 21 00", "0 C4 00", "0 B5 21 00", "0 C5 00"};
    std::vector<std::string> sent = test::Timeline(port);
    // Each sent line starts with a timestamp field; replacing everything before the first space
    // with "0" makes the comparison ignore timing and check only the messages and their order.
    for (auto& line : sent) {
        line = "0" + line.substr(line.find(' '));
    }
    EXPECT_EQ(sent, piano);

    emit f.ImgSpOff->clicked();
    // The speaker-off button resets the volume scroll to 90.
    EXPECT_EQ(f.VolScr->value(), 90);
}

TEST_F(ApplicationTest, ThePlayerMarksLabelsOfTheScorePicture) {
    Application& a = Started();
    ASSERT_NE(a.Host.View, nullptr);
    // The view is the player's handle on the window, so marks made through it must show on the
    // form's own labels.
    a.Host.View->SetLabelBorder(5, 1);
    a.Host.View->ShowLabel(5);
    EXPECT_EQ(a.Form().Labels().L(5).BorderStyle(), 1);
    EXPECT_TRUE(a.Form().Labels().L(5).Visible());
    // A label past the layer is ignored, not a crash.
    a.Host.View->SetLabelBorder(99999, 1);
}

TEST_F(ApplicationTest, ControlsRunTheCommandsBoundToThem) {
    Application& a = Started();
    Form1& f = a.Form();
    std::vector<std::string> ran;
    a.Commands.NewScore = [&] { ran.push_back("new"); };
    a.Commands.OpenMouseDown = [&](int button, int shift) {
        ran.push_back("open " + std::to_string(button) + " " + std::to_string(shift));
    };
    a.Commands.SaveScore = [&] { ran.push_back("save"); };
    a.Commands.ImportMidi = [&] { ran.push_back("import"); };
    a.Commands.Exit = [&] { ran.push_back("exit"); };

    emit f.NewImage->clicked();
    emit f.LoadFile->mouseDown(1, 2, 0, 0);
    emit f.SaveImage->clicked();
    f.ChMidiIn->click();
    emit f.ExitImage->clicked();
    EXPECT_EQ(ran, (std::vector<std::string>{"new", "open 1 2", "save", "import", "exit"}));

    // The window manager's close asks the exit command, and the window stays
    // unless that command ends the program.
    ran.clear();
    // close() returns false because the bound exit command only records its call and does not end
    // the program, so the close is refused.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(ran, (std::vector<std::string>{"exit"}));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(ApplicationTest, UnboundCommandsDoNothing) {
    Application& a = Started();
    Form1& f = a.Form();
    emit f.NewImage->clicked();
    emit f.ExitImage->clicked();
    EXPECT_TRUE(f.isVisible());
    // With no commands bound, these clicks neither close the window nor send any MIDI message.
    EXPECT_TRUE(port.Messages().empty());
}

TEST_F(ApplicationTest, TheWindowShowsThePicturesOfTheDataFolder) {
    // Only Build is called, so the pictures must already be loaded when the window is built,
    // before any startup runs.
    Application& a = Build();
    Form1& f = a.Form();
    for (ToggleImage* image : {f.Zel31, f.ImgLogo, f.InsImage[0], f.InsImage[7], f.InsImage[10], f.LoadFile}) {
        EXPECT_FALSE(image->pixmap().isNull()) << image->objectName().toStdString();
    }
    // Every palette button and overlay has its picture, and a lit overlay
    // never looks like the button it lies over.
    for (std::size_t i = 0; i < f.MarkImage.size(); ++i) {
        const QImage button = f.MarkImage[i]->pixmap().toImage();
        const QImage lit = f.MIR[i]->pixmap().toImage();
        ASSERT_FALSE(button.isNull()) << i;
        ASSERT_FALSE(lit.isNull()) << i;
        EXPECT_NE(button, lit) << i;
        // Samples the pixel two columns in from the left edge on the middle row of each picture;
        // the summed difference in brightness and hue must exceed 60 for the lit overlay to stand
        // out.
        const QColor buttonCentre = button.pixelColor(2, button.height() / 2);
        const QColor litCentre = lit.pixelColor(2, lit.height() / 2);
        EXPECT_GT(std::abs(buttonCentre.value() - litCentre.value()) + std::abs(buttonCentre.hue() - litCentre.hue()),
                  60)
            << i;
    }
}

}  // namespace
}  // namespace nuvelo
