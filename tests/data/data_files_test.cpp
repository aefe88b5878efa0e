// The data files the build lays down beside the executables.
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/paths.h"

namespace {

using nuvelo::AppFile;

// Reads the calibration file from the application folder and takes the first whitespace-separated
// item as the loop count.
TEST(DataFilesTest, CalibrationHoldsTheBuiltInLoopCountAsItsFirstItem) {
    QFile file(AppFile("initialize.vel"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    // simplified() turns newlines and runs of blanks into single spaces, so the first item is
    // found whatever follows it; on an empty file value(0) gives an empty array.
    const QByteArray first = file.readAll().simplified().split(' ').value(0);
    bool ok = false;
    // An empty or non-numeric item leaves ok false, which stops the test at the next assertion.
    const qint32 turns = first.toInt(&ok);
    ASSERT_TRUE(ok) << first.toStdString();
    // The same number the program takes when the file is missing, so that both
    // ways of starting behave alike.
    EXPECT_EQ(turns, 80000000);
}

TEST(DataFilesTest, MusicFontHasItsLicenceBesideIt) {
    EXPECT_TRUE(QFile::exists(AppFile("ZELF31_.TTF")));
    QFile licence(AppFile("ZELF31_OFL.txt"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    const QByteArray text = licence.readAll();
    // Both checks are exact, case-sensitive substring matches on the raw bytes.
    EXPECT_TRUE(text.contains("SIL OPEN FONT LICENSE Version 1.1"));
    EXPECT_TRUE(text.contains("Reserved Font Name \"Bravura\""));
}

TEST(DataFilesTest, EveryPictureIsAReadableImage) {
    const char* const pictures[] = {
        "Zel31.png", "ImgLogo.png", "Molvek1Image.png", "Attention.png",
        "InsImage0.png", "InsImage1.png", "InsImage2.png", "InsImage3.png", "InsImage4.png",
        "InsImage5.png", "InsImage6.png", "InsImage7.png", "InsImage10.png",
        "ImgSpOn.png", "ImgSpOff.png", "PedalCh.png", "ChLoop.png", "PlayCmd.png", "PauseCmd.png",
        "StopCmd.png", "NewImage.png", "LoadFile.png", "SaveImage.png", "EditorCh.png",
        "ExitImage.png", "ZarbAval.png", "Image1.png", "Image2.png", "CmdJpg.png",
    };
    for (const char* name : pictures) {
        const QString path = AppFile(QString("pictures/") + name);
        // A missing file or one QImage cannot decode yields a null image.
        const QImage image(path);
        // EXPECT rather than ASSERT keeps the loop going, so every unreadable picture is reported
        // by its path.
        EXPECT_FALSE(image.isNull()) << path.toStdString();
    }
}

}  // namespace
