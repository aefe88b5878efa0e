// The MIDI file of the found notes: its fixed bytes, the variable-length
// delta times at the window's tempo, and the file as the MIDI reader sees it.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "score/midi_file_reader.h"
#include "support/test_env.h"
#include "transcribe/found_notes_midi.h"

namespace nuvelo {
namespace {

// Turns a hex string into bytes; the spaces in the strings used below are ignored by
// QByteArray::fromHex.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(FoundNotesMidiTest, WithoutSegmentsTheFileHoldsOnlyTheFixedEvents) {
    const QByteArray image = FoundNotesMidiImage({}, 11025, 60);
    // The expected bytes are: the header (length 6, format 1, one track, 0x01E0 = 480 ticks per
    // quarter), a track of 0x21 = 33 bytes holding a name, a program change on channel 0, a tempo
    // of 0x0F4240 = 1,000,000 µs per quarter (tempo 60), a time signature, and the end of the
    // track.
    const QByteArray expected = QByteArray("MThd") + Hex("00000006 0001 0001 01E0") + "MTrk" + Hex("00000021") +
                                Hex("00FF0307") + "Track 1" + Hex("00C035") + Hex("00FF5103 0F4240") +
                                Hex("00FF5804 04021808") + Hex("00FF2F00");
    // 55 bytes is 22 bytes up to the end of the track-length field plus the track's 33.
    EXPECT_EQ(image.size(), 55);
    EXPECT_EQ(image, expected);
}

TEST(FoundNotesMidiTest, TheTempoBytesAreMicrosecondsPerQuarter) {
    // The three tempo bytes sit at offset 40. At 125 the tempo is 60,000,000 / 125 = 480,000 =
    // 0x075300; at 320 it is 187,500 = 0x02DC6C.
    EXPECT_EQ(FoundNotesMidiImage({}, 11025, 125).mid(40, 3), Hex("075300"));
    EXPECT_EQ(FoundNotesMidiImage({}, 11025, 320).mid(40, 3), Hex("02DC6C"));
}

TEST(FoundNotesMidiTest, VariableLengthQuantities) {
    struct Row {
        qint64 value;
        const char* hex;
    };
    // Each byte carries seven bits, with the high bit set on every byte except the last: for
    // example 128 is 0x81 0x00 and 1000 is 0x87 0x68. Negative values are written as the single
    // byte 00.
    const Row rows[] = {{0, "00"},          {127, "7F"},           {128, "8100"},        {1000, "8768"},
                        {16383, "FF7F"},    {16384, "818000"},     {2097151, "FFFF7F"},  {2097152, "81808000"},
                        {268435455, "FFFFFF7F"}, {268435456, "8180808000"}, {-1, "00"}, {-500000, "00"}};
    for (const Row& r : rows) {
        EXPECT_EQ(VariableLength(r.value), Hex(r.hex)) << r.value;
    }
}

TEST(FoundNotesMidiTest, MillisecondsBecomeTicksAtTheTempo) {
    // Ticks equal milliseconds × tempo × 480 / 60000: 1000 ms at 125 gives 1000 ticks, and 1000 ms
    // at 60 gives 480. Negative times and a zero tempo both give 0.
    EXPECT_EQ(MillisecondsToTicks(1000, 125), 1000);
    EXPECT_EQ(MillisecondsToTicks(1000, 60), 480);
    EXPECT_EQ(MillisecondsToTicks(500, 120), 480);
    EXPECT_EQ(MillisecondsToTicks(-20, 60), 0);
    EXPECT_EQ(MillisecondsToTicks(1000, 0), 0);
}

struct SegmentCase {
    double tempo;
    // The event bytes start at offset 51, after the 8-byte time signature, and run up to the final
    // 4-byte end-of-track.
    const char* firstEvents;  // after offset 51
};

class SegmentTable : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTable, TheFirstSegmentWaitsForItsStart) {
    // One second of silence, a quarter second of C, and a B flat at once after it.
    const std::vector<PitchSegment> segments{{11025, 13781.25, 261, 60.5}, {13781.25, 16537.5, 466, 69.5}};
    const QByteArray image = FoundNotesMidiImage(segments, 11025, GetParam().tempo);
    EXPECT_EQ(image.mid(51, image.size() - 55), Hex(GetParam().firstEvents));
    EXPECT_EQ(image.right(4), Hex("00FF2F00"));
    // Bytes 18 to 21 give the track length, which is the whole size minus the 22 bytes before the
    // track data.
    EXPECT_EQ(image.mid(18, 4), QByteArray::fromStdString(std::string{0, 0, 0, static_cast<char>(image.size() - 22)}));
}

// At 125, the 1000 ms wait is 0x87 0x68 and the 250 ms note is 0x81 0x7A (1 × 128 + 122). At 60
// they are 480 ticks (0x83 0x60) and 120 ticks (0x78). Note-ons carry velocity 0x40 and note-offs
// 0x20.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentTable,
                         ::testing::Values(
                             // 1000 ms and 250 ms: ticks are milliseconds at 125.
                             SegmentCase{125, "8768 903C40 817A 803C20 00 904640 817A 804620"},
                             // At 60 a second is 480 ticks.
                             SegmentCase{60, "8360 903C40 78 803C20 00 904640 78 804620"}));

TEST(FoundNotesMidiTest, ALongTrackHasAllFourLengthBytes) {
    std::vector<PitchSegment> segments;
    for (int i = 0; i < 10000; ++i) {
        segments.push_back({i * 100.0 + 50, i * 100.0 + 100, 0, 60});
    }
    const QByteArray image = FoundNotesMidiImage(segments, 11025, 60);
    const qint64 length = image.size() - 22;
    // Ten thousand segments push the track past 65535 bytes, so the upper two bytes of the length
    // field are no longer zero.
    ASSERT_GT(length, 65535);
    EXPECT_EQ(image.mid(18, 4), Hex(QByteArray::number(length, 16).rightJustified(8, '0').constData()));
}

class FoundNotesMidiFileTest : public test::PlatformTest {};

TEST_F(FoundNotesMidiFileTest, TheWrittenFileReadsBackAsTheFoundNotes) {
    const QString tmp2 = WorkPath("tmp2");
    // The second record's 62.5 goes to the even key 62; each record is one second, and so it comes
    // back as one quarter at tempo 60.
    ASSERT_TRUE(test::WriteFileBytes(tmp2, "11025,22050,261,60\r\n22050,33075,293,62.5\r\n"));
    const QString midi = WorkPath("TestMid.Mid");
    ASSERT_TRUE(WriteFoundNotesMidi(tmp2, midi, 11025, 60));

    MidiReaderState state;
    const MidiImportLog log;
    const MidiFile file = ScanMidiFile(midi, state, log);
    ASSERT_TRUE(file.Ok()) << file.Error.toStdString();
    EXPECT_EQ(file.Format, 1);
    EXPECT_EQ(file.TrackCount, 1);
    EXPECT_EQ(file.Division, 480);
    EXPECT_EQ(state.MidiImportBpm, 60);
    ASSERT_EQ(ConvertMidiTrack(file, 1, state, log), MidiTrackWalkEnd::EndOfTrack);
    std::vector<MidiNoteRecord> notes;
    for (const MidiNoteRecord& r : state.TrackNoteLists.at(1).Records) {
        // Records whose key is 0 are left out, leaving only the two found notes.
        if (r.Key != 0) {
            notes.push_back(r);
        }
    }
    // A second of wave is a quarter note at tempo 60.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Key, 60);
    EXPECT_EQ(notes[0].StartTick, 480);
    EXPECT_EQ(notes[0].LengthTicks, 480);
    EXPECT_EQ(notes[1].Key, 62);
    EXPECT_EQ(notes[1].StartTick, 960);
    EXPECT_EQ(notes[1].LengthTicks, 480);
}

TEST_F(FoundNotesMidiFileTest, NothingIsWrittenWithoutAnAnalysis) {
    const QString midi = WorkPath("TestMid.Mid");
    // Nothing is written when tmp2 is missing or when the rate is 0, and in neither case is the
    // MIDI file left behind.
    EXPECT_FALSE(WriteFoundNotesMidi(WorkPath("tmp2"), midi, 11025, 60));
    ASSERT_TRUE(test::WriteFileBytes(WorkPath("tmp2"), "0,11025,0,60\r\n"));
    EXPECT_FALSE(WriteFoundNotesMidi(WorkPath("tmp2"), midi, 0, 60));
    EXPECT_FALSE(QFile::exists(midi));
    // An unwritable place fails without a crash.
    EXPECT_FALSE(WriteFoundNotesMidi(WorkPath("tmp2"), WorkPath("missing/TestMid.Mid"), 11025, 60));
}

}  // namespace
}  // namespace nuvelo
