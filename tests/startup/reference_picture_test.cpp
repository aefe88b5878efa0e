// The reference picture above the score: its choice, zoom limits, drag and
// its place in edit mode.
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "forms/reference_picture.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "startup_fixture.h"

namespace nuvelo {
namespace {

// Each zoom-in step widens the box by a tenth; with a score width of 2.0, the step that first
// reaches 3.0 is the last one taken.
TEST(ReferencePictureGeometry, ZoomInStopsAfterTheStepThatPassesOneAndAHalfScoreWidths) {
    PictureBox box{0, 0, 1.0, 2.0};
    int steps = 0;
    // A step that leaves the width unchanged marks the limit; the bound of 50 keeps the loop
    // finite.
    for (int i = 0; i < 50; ++i) {
        const PictureBox next = ZoomPicture(box, false, 2.0);
        if (next.Width == box.Width) {
            break;
        }
        box = next;
        ++steps;
    }
    // 1.1^n passes 3.0 at n = 12 (2.853 → 3.138).
    EXPECT_EQ(steps, 12);
    EXPECT_GE(box.Width, 3.0);
    EXPECT_LT(box.Width / 1.1, 3.0);
}

TEST(ReferencePictureGeometry, ZoomOutKeepsTheCentreAndStopsBelowHalfTheScoreWidth) {
    const PictureBox box{10, 20, 1.1, 2.2};
    // Zooming out from 1.1 gives 1.0 with the same centre, while 0.9, already below half of the
    // 2.0 score width, is left as it is.
    const PictureBox out = ZoomPicture(box, true, 2.0);
    EXPECT_NEAR(out.Width, 1.0, 1e-12);
    EXPECT_NEAR(out.Left + out.Width / 2, box.Left + box.Width / 2, 1e-12);
    EXPECT_NEAR(out.Top + out.Height / 2, box.Top + box.Height / 2, 1e-12);

    const PictureBox narrow{0, 0, 0.9, 1.0};
    const PictureBox same = ZoomPicture(narrow, true, 2.0);
    EXPECT_EQ(same.Width, narrow.Width);
    EXPECT_EQ(same.Left, narrow.Left);
}

TEST(ReferencePictureGeometry, ADragMovesAShareOfThePointersMove) {
    // Traced: the pointer moves 120 across and 130 down, and the box moves 100 and 10, five sixths
    // and one thirteenth of that.
    const PictureBox moved = DragPicture(PictureBox{5, 5, 1, 1}, 10, 10, 130, 140);
    EXPECT_DOUBLE_EQ(moved.Left, 105);
    EXPECT_DOUBLE_EQ(moved.Top, 15);
}

class ReferencePictureTest : public test::WiredAppTest {
protected:
    // Writes a plain dark green JPEG of the given size into the temporary folder and returns its
    // path.
    QString WritePicture(const char* name, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = TempPath(name);
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }
};

TEST_F(ReferencePictureTest, ChosenPictureStandsAboveTheScoreAndTheButtonHidesIt) {
    Application& a = Started();
    Form1& f = a.Form();
    const QString path = WritePicture("sheet.JPG", 120, 80);
    dialogs.QueueOpenFile(path);
    f.CmdJpg->click();

    ASSERT_FALSE(f.PicJpg->isHidden());
    EXPECT_EQ(wiring->Reference().ReferencePicturePath(), path);
    const auto& shown = dialogs.History().back();
    EXPECT_EQ(shown.title, "JPG Files |*.jpg;*.JPG;*.jpeg;*.JPEG");
    EXPECT_EQ(f.Jmg->size(), QSize(120, 80));  // the picture's own size
    // Pic sits 150 twips below PicJpg, and PicJpg takes Pic's width.
    EXPECT_DOUBLE_EQ(TwipsTop(f.Pic), TwipsHeight(f.PicJpg) + 150);
    EXPECT_DOUBLE_EQ(TwipsWidth(f.PicJpg), TwipsWidth(f.Pic));

    // Shown: the button hides it without a dialog.
    const auto dialogsBefore = dialogs.History().size();
    f.CmdJpg->click();
    EXPECT_TRUE(f.PicJpg->isHidden());
    // With PicJpg hidden, Pic goes back to 150 twips from the top.
    EXPECT_DOUBLE_EQ(TwipsTop(f.Pic), 150);
    EXPECT_EQ(dialogs.History().size(), dialogsBefore);

    // Pressed again, the dialog offers the previous picture.
    dialogs.QueueOpenFile(std::nullopt);
    f.CmdJpg->click();
    EXPECT_EQ(dialogs.History().back().defaultText, path);
    EXPECT_TRUE(dialogs.Unexpected().empty());
}

TEST_F(ReferencePictureTest, CancelOrAFileThatIsNoPictureLeavesNothingShown) {
    Application& a = Started();
    Form1& f = a.Form();
    const QString notPicture = TempPath("notes.jpg");
    ASSERT_TRUE(test::WriteFileBytes(notPicture, "not a picture"));
    for (const std::optional<QString>& answer : {std::optional<QString>{}, std::optional<QString>{notPicture}}) {
        // Moving Pic to 999 first shows that each failure puts it back at 150.
        SetTwipsTop(f.Pic, 999);
        dialogs.QueueOpenFile(answer);
        f.CmdJpg->click();
        EXPECT_TRUE(f.PicJpg->isHidden());
        EXPECT_TRUE(wiring->Reference().ReferencePicturePath().isEmpty());
        EXPECT_DOUBLE_EQ(TwipsTop(f.Pic), 150);
    }
    EXPECT_TRUE(dialogs.Unexpected().empty());
}

TEST_F(ReferencePictureTest, LeavingEditModeHidesItAndEnteringShowsItAgain) {
    Application& a = Started();
    Form1& f = a.Form();
    dialogs.QueueOpenFile(WritePicture("sheet.jpg", 60, 40));
    f.CmdJpg->click();
    ASSERT_FALSE(f.PicJpg->isHidden());

    // Leaving edit mode hides the picture but keeps its path, so entering again shows it and
    // pushes Pic down once more.
    wiring->Reference().EditModeChanged(0);
    EXPECT_TRUE(f.PicJpg->isHidden());
    EXPECT_FALSE(wiring->Reference().ReferencePicturePath().isEmpty());
    wiring->Reference().EditModeChanged(1);
    EXPECT_FALSE(f.PicJpg->isHidden());
    EXPECT_DOUBLE_EQ(TwipsTop(f.Pic), TwipsHeight(f.PicJpg) + 150);
}

TEST_F(ReferencePictureTest, RightClickZoomsAndMiddleClickResets) {
    Application& a = Started();
    Form1& f = a.Form();
    dialogs.QueueOpenFile(WritePicture("sheet.jpg", 500, 250));
    f.CmdJpg->click();
    ReferencePicture& picture = wiring->Reference();
    const PictureBox own = picture.Box();
    // Wide enough to zoom both ways.
    ASSERT_GT(own.Width, 0.5 * picture.ScorePictureWidthInHolderUnits());

    // Button 2 zooms in by a tenth; with shift 1 it zooms back out.
    picture.JmgMouseDown(2, 0, 0, 0);
    EXPECT_NEAR(picture.Box().Width, own.Width * 1.1, 1e-9);
    picture.JmgMouseDown(2, 1, 0, 0);
    EXPECT_NEAR(picture.Box().Width, own.Width, 1e-9);
    const PictureBox beforeDrag = picture.Box();
    // A drag of 0.12 across and 13 down moves the box 0.1 and 1, the same shares DragPicture
    // applies.
    picture.JmgMouseDown(1, 0, 0.2, 3);
    picture.JmgMouseUp(1, 0, 0.32, 16);
    EXPECT_NEAR(picture.Box().Left, beforeDrag.Left + 0.1, 1e-6);
    EXPECT_NEAR(picture.Box().Top, beforeDrag.Top + 1, 1e-6);
    // Resets the box to left 0 and the picture's own width.
    picture.PicJpgMouseDown(4);
    EXPECT_NEAR(picture.Box().Left, 0, 1e-9);
    EXPECT_NEAR(picture.Box().Width, own.Width, 1e-9);
    // After the reset, the image widget has the picture's own pixel size.
    EXPECT_EQ(f.Jmg->size(), QSize(500, 250));
}

}  // namespace
}  // namespace nuvelo
