/*
 * Checks how a score's path becomes its recording's name, and how that recording is found on disk.
 * The name drops only the file name's last extension, adds "-T" and the tempo as written, then
 * ".Wav". An empty path gives no name at all. Lookup matches the file without regard to case, and
 * finds nothing for another tempo, a missing folder or an empty path.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "playback/recording_name.h"
#include "support/test_env.h"

using namespace nuvelo;

namespace {

TEST(RecordingNameTest, PathWithoutExtensionThenTempoThenWav) {
    struct Case {
        QString path;
        double tempo;
        std::optional<QString> name;
    };
    // "/a/my.song.zel" keeps "my.song", and "/a.b/Song" has no extension, so the dot in its folder
    // stays.
    const Case cases[] = {
        {"/scores/Song.zel", 90, QString("/scores/Song-T90.Wav")},
        {"/m/Shur.ZEL", 120, QString("/m/Shur-T120.Wav")},
        {"/scores/v1.2/Song.zel", 90, QString("/scores/v1.2/Song-T90.Wav")},
        {"/a/x.zel.d/S.zel", 90, QString("/a/x.zel.d/S-T90.Wav")},
        {"/a/my.song.zel", 90, QString("/a/my.song-T90.Wav")},
        {"/a.b/Song", 90, QString("/a.b/Song-T90.Wav")},
        {"/x/Song.txt", 90, QString("/x/Song-T90.Wav")},
        {"/a/Song.zel", 60.5, QString("/a/Song-T60.5.Wav")},
        {"/a/Song.zel", -2, QString("/a/Song-T-2.Wav")},
        {"", 90, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ScoreRecordingWaveName(c.path, c.tempo), c.name);
    }
}

class FindRecordingTest : public test::PlatformTest {};

TEST_F(FindRecordingTest, FoundExactlyOrWithoutRegardToCase) {
    QDir().mkpath(TempPath("s"));
    // Only four bytes are written, so the file's name alone has to be enough for it to be found.
    ASSERT_TRUE(test::WriteFileBytes(TempPath("s/song-T90.wav"), "RIFF"));
    EXPECT_EQ(ExistingScoreRecording(TempPath("s/Song.zel"), 90), TempPath("s/song-T90.wav"));
    EXPECT_EQ(FindScoreRecording(TempPath("s/song-T90.wav")), TempPath("s/song-T90.wav"));
    // Tempo 91 asks for "Song-T91.Wav", which was never written.
    EXPECT_EQ(ExistingScoreRecording(TempPath("s/Song.zel"), 91), std::nullopt);
    EXPECT_EQ(ExistingScoreRecording(TempPath("missing/Song.zel"), 90), std::nullopt);
    EXPECT_EQ(ExistingScoreRecording(QString(), 90), std::nullopt);
}

}  // namespace
