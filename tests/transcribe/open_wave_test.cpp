// The open-wave command apart from its dialog: when the found notes of the
// last wave go, and which file the chosen wave is read from.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "support/test_env.h"
#include "transcribe/open_wave.h"
#include "transcribe/wave_file.h"
#include "wave_maker.h"

namespace nuvelo {
namespace {

// The copy and the found-notes file sit in the test's temp folder. The found notes are filled
// before each test, so emptying them by Open can be seen.
class OpenWaveTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        files.Copy = TempPath("TmpOpen.Wav");
        files.FoundNotes = TempPath("tmp2");
        FillFoundNotes();
    }
    void FillFoundNotes() { ASSERT_TRUE(test::WriteFileBytes(files.FoundNotes, "0,100,440,69\r\n")); }
    // Kept means the found-notes file is not empty; Open empties it for another wave.
    bool FoundNotesKept() const { return QFileInfo(files.FoundNotes).size() > 0; }
    // Reads the whole file and asks InspectAnalysisWave whether the analysis can read its header.
    bool Usable(const QString& path) const {
        const QByteArray bytes = test::ReadFileBytes(path);
        return InspectAnalysisWave(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()).Usable;
    }

    OpenWaveFiles files;
    WaveOpening opening;
};

struct SameWaveCase {
    const char* name;
    const char* openedBefore;  // the file of the last open; empty for none
    const char* current;       // "copy" stands for the copy's path
    const char* chosen;
    bool same;
};

void PrintTo(const SameWaveCase& c, std::ostream* os) { *os << c.name; }

class SameWaveTest : public OpenWaveTest, public ::testing::WithParamInterface<SameWaveCase> {};

// SameWave and Open must agree: the found notes survive the open exactly when SameWave reports the
// same wave.
TEST_P(SameWaveTest, OnlyAnotherWaveEmptiesTheFoundNotes) {
    const SameWaveCase& c = GetParam();
    const auto path = [this](const char* name) {
        return QString::fromLatin1(name) == "copy" ? files.Copy : TempPath(QString::fromLatin1(name));
    };
    // A prior Open of openedBefore makes that file the one whose copy is in use. The notes are
    // refilled afterwards, because that open may have emptied them.
    if (*c.openedBefore) {
        opening.Open(path(c.openedBefore), QString(), files);
        FillFoundNotes();
    }
    const QString current = *c.current ? path(c.current) : QString();
    // In "TheCopyOfTheChosenFile" the current wave is the copy of a.wav, so choosing a.wav counts
    // as the same. In "TheTakeAfterAnOpen" the current wave is a take, Tmp.Wav, so it does not.
    EXPECT_EQ(opening.SameWave(path(c.chosen), current, files.Copy), c.same);
    opening.Open(path(c.chosen), current, files);
    EXPECT_EQ(FoundNotesKept(), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameWaveTest,
    ::testing::Values(SameWaveCase{"NoWaveYet", "", "", "a.wav", false},
                      SameWaveCase{"TheCurrentFile", "", "a.wav", "a.wav", true},
                      SameWaveCase{"AnotherFile", "", "b.wav", "a.wav", false},
                      SameWaveCase{"TheCopyOfTheChosenFile", "a.wav", "copy", "a.wav", true},
                      SameWaveCase{"TheCopyOfAnotherFile", "b.wav", "copy", "a.wav", false},
                      SameWaveCase{"TheTakeAfterAnOpen", "a.wav", "Tmp.Wav", "a.wav", false}),
    [](const auto& info) { return std::string(info.param.name); });

// An unsigned 8-bit wave is returned as it is, and no copy file is written.
TEST_F(OpenWaveTest, AWaveTheAnalysisReadsIsUsedItself) {
    const QString wave = TempPath("u8.wav");
    ASSERT_TRUE(test::WriteU8Wave(wave, test::Samples({{440, 0.2}})));
    EXPECT_EQ(opening.Open(wave, QString(), files), wave);
    EXPECT_FALSE(QFile::exists(files.Copy));
}

// A 16-bit stereo wave is returned as its copy, which the analysis can read.
TEST_F(OpenWaveTest, AnotherFormatIsReadThroughItsCopyOrItselfWhenNoCopyCanBeMade) {
    const QString stereo = TempPath("stereo.wav");
    ASSERT_TRUE(test::WriteStereo16Wave(stereo, test::Samples({{440, 0.2}})));
    EXPECT_EQ(opening.Open(stereo, QString(), files), files.Copy);
    EXPECT_TRUE(Usable(files.Copy));

    // A copy in a folder that does not exist cannot be written, so Open returns the chosen file
    // itself.
    files.Copy = TempPath("missing folder/TmpOpen.Wav");
    EXPECT_EQ(opening.Open(stereo, QString(), files), stereo);
}

}  // namespace
}  // namespace nuvelo
