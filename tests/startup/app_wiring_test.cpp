// The running program's bindings: the render context over the window, the
// file commands, the exit command.
#include <QFile>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "startup_fixture.h"

namespace nuvelo {
namespace {

using Kind = ScriptedDialogs::Kind;

class AppWiringTest : public test::AppTest {
protected:
    Application& Started() {
        Application& a = Build();
        wiring = std::make_unique<AppWiring>(a, [this] { ++ends; });
        EXPECT_EQ(RunStartup(a), StartupOutcome::Running);
        port.ClearMessages();
        return a;
    }

    void TearDown() override {
        wiring.reset();
        AppTest::TearDown();
    }

    // Opens the fixture through the Open image as the user does.
    void OpenFixture(Application& a, const char* name = "score_two_notes.zel") {
        dialogs.QueueOpenFile(test::FixturePath(name));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
    }

    std::vector<QString> MessagesOfKind(Kind kind) const {
        std::vector<QString> out;
        for (const auto& shown : dialogs.History()) {
            if (shown.kind == kind) {
                out.push_back(shown.text);
            }
        }
        return out;
    }

    std::unique_ptr<AppWiring> wiring;
    int ends = 0;
};

TEST_F(AppWiringTest, OpeningAScoreDrawsItOnTheWindowsPicture) {
    Application& a = Started();
    Form1& f = a.Form();
    ASSERT_TRUE(f.Pic->isHidden());

    OpenFixture(a);

    EXPECT_EQ(a.Document.Description, "Two notes");
    const ScorePicture& pic = f.Picture();
    // One staff of five lines and its treble clef.
    EXPECT_GE(pic.Lines().size(), 5u);
    EXPECT_EQ(pic.TextsWithBytes("&").size(), 1u);
    EXPECT_FALSE(f.Pic->isHidden());
    // The render's geometry is shown on the window.
    EXPECT_DOUBLE_EQ(TwipsWidth(f.Pic), wiring->Chrome().PicWidth);
    EXPECT_DOUBLE_EQ(TwipsHeight(f.Pic), wiring->Chrome().PicHeight);
    EXPECT_DOUBLE_EQ(wiring->Chrome().FormWidth, TwipsWidth(&f));
}

TEST_F(AppWiringTest, EachFileImageRunsItsCommandOnce) {
    Application& a = Started();
    // Cancelling the first prompt of New: one prompt, not two.
    dialogs.QueueInput(std::nullopt);
    emit a.Form().NewImage->clicked();
    EXPECT_EQ(MessagesOfKind(Kind::Input).size(), 1u);

    dialogs.QueueOpenFile(std::nullopt);
    emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(MessagesOfKind(Kind::OpenFile).size(), 1u);
    EXPECT_TRUE(dialogs.Unexpected().empty());
}

TEST_F(AppWiringTest, TheViewSizeDrawsTheScoreAtItsScale) {
    Application& a = Started();
    OpenFixture(a);
    a.ScoreView.FontSizeSetting = 4;
    a.Commands.PrepareScoreView();
    EXPECT_DOUBLE_EQ(wiring->Render().State.ViewScale, 0.8);
    EXPECT_DOUBLE_EQ(a.Form().Picture().FontSize(), 40.0);
}

}  // namespace
}  // namespace nuvelo
