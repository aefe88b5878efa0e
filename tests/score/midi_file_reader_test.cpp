/*
 * Tests the MIDI import reader on Standard MIDI File images built byte by byte in memory.
 * ReaderRun runs ScanMidiImage, which reads the header and track table into a MidiFile and fills
 * MidiReaderState with names, tempo and meter. It then runs ConvertMidiTrack per track; that walks
 * the events, logs one line per event with its tick and seconds, and builds note lists with rest
 * records. All log lines are collected in one vector. The tests cover the byte readers, the exact
 * log text, PPQN and SMPTE timing, damaged and truncated files, and the tempo timeline.
 * MidicsvPeer compares the normalized events with the midicsv tool when it is installed.
 */
#include "score/midi_file_reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/smf_builder.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// Readable failure messages for Qt strings.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Bytes print as spaced hex, so differences in binary payloads can be read in failure messages.
static void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << "bytes \"" << bytes.toHex(' ').toStdString() << '"';
}

namespace nuvelo {
namespace {

// ---- Building Standard MIDI Files byte by byte ----

QByteArray B(std::initializer_list<int> bytes) {
    // Each int keeps only its low eight bits, so 0xFD and -3 give the same byte.
    QByteArray out;
    for (int b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

// The last byte carries the lowest seven bits with the top bit clear, and each higher group is put
// in front of it with 0x80 set. For example, 128 gives 0x81 0x00 and 16383 gives 0xFF 0x7F.
QByteArray VarLen(quint32 value) {
    QByteArray out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        out.prepend(static_cast<char>((value & 0x7F) | 0x80));
    return out;
}

// Big-endian: 0x80000001 gives 80 00 00 01.
QByteArray U32(quint32 v) { return B({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}); }

// The header is 14 bytes when length is 6, so a single track's first event byte lies at offset 22.
// A larger length adds no bytes here; callers append the extra bytes themselves. Division is split
// into high and low bytes, so SMPTE values such as 0xE728 fit.
QByteArray Header(int format, int tracks, int division, quint32 length = 6) {
    return "MThd" + U32(length) +
           B({format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF, (division >> 8) & 0xFF, division & 0xFF});
}

// An explicit length lets a test declare a chunk size that disagrees with the bytes that follow
// it.
QByteArray Chunk(const QByteArray& data, std::optional<quint32> length = std::nullopt) {
    return "MTrk" + U32(length.value_or(static_cast<quint32>(data.size()))) + data;
}

// The track count in the header always equals the number of chunks appended.
QByteArray Smf(int format, int division, const std::vector<QByteArray>& tracks) {
    QByteArray out = Header(format, static_cast<int>(tracks.size()), division);
    for (const QByteArray& t : tracks)
        out += Chunk(t);
    return out;
}

// Event helpers: a delta time followed by the event's bytes.
QByteArray Ev(quint32 delta, std::initializer_list<int> bytes) { return VarLen(delta) + B(bytes); }
// The meta length is written as a variable-length number, so payloads of 128 bytes or more are
// also framed correctly.
QByteArray Meta(quint32 delta, int type, const QByteArray& data) {
    return VarLen(delta) + B({0xFF, type}) + VarLen(static_cast<quint32>(data.size())) + data;
}
// End of track is meta type 0x2F with an empty payload, at delta 0.
QByteArray EndOfTrack() { return Meta(0, 0x2F, {}); }

// ---- Running the reader ----

struct ReaderRun {
    MidiReaderState state;
    std::vector<QString> lines;
    // The callback captures this and appends to lines. A copied ReaderRun would therefore still
    // log into the original's vector.
    MidiImportLog log{[this](const QString& line) { lines.push_back(line); }, {}, {}};
    MidiFile file;

    // The scan runs in the constructor, so header lines and scan warnings are in lines before any
    // Convert call.
    explicit ReaderRun(const QByteArray& image) { file = ScanMidiImage(image, state, log); }

    // The convert pass of one track; returns its log lines only.
    std::vector<QString> Convert(int track) {
        // Lines before this index belong to the scan or to earlier conversions; only the new ones
        // are returned.
        const size_t before = lines.size();
        ConvertMidiTrack(file, track, state, log);
        return {lines.begin() + static_cast<long>(before), lines.end()};
    }
    // Tracks are numbered from 1 to TrackCount, and they are converted in that order.
    std::vector<QString> ConvertAll() {
        std::vector<QString> all;
        for (int t = 1; t <= file.TrackCount; ++t)
            for (const QString& line : Convert(t))
                all.push_back(line);
        return all;
    }
    bool HasLineStartingWith(const QString& prefix) const {
        for (const QString& line : lines)
            if (line.startsWith(prefix))
                return true;
        return false;
    }
};

std::vector<QString> Lines(std::initializer_list<const char*> texts) {
    std::vector<QString> out;
    for (const char* t : texts)
        out.push_back(QString::fromUtf8(t));
    return out;
}

// The default locale is set to C so that numbers in log lines have fixed separators, and the
// system locale is put back after each test because some tests change it.
class MidiFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// ---- Byte readers ----

TEST_F(MidiFileReaderTest, VarLenReadsAnyLengthWithinThirtyTwoBits) {
    struct Case {
        QByteArray bytes;
        std::optional<qint32> value;
    };
    // Values up to 2^31 - 1 are accepted; five bytes giving 2^31 are refused. Leading 0x80 groups
    // add nothing, so eight bytes can still give 128. A final byte that still has its top bit set,
    // and an empty input, both fail.
    const std::vector<Case> cases = {
        {B({0x00}), 0},
        {B({0x7F}), 127},
        {B({0x81, 0x00}), 128},
        {B({0xFF, 0x7F}), 16383},
        {B({0x81, 0x80, 0x80, 0x00}), 2097152},
        {B({0x81, 0x80, 0x80, 0x80, 0x00}), 268435456},
        {B({0x87, 0xFF, 0xFF, 0xFF, 0x7F}), 2147483647},
        {B({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x00}), 128},  // leading zero groups
        {B({0x88, 0x80, 0x80, 0x80, 0x00}), std::nullopt},           // 2^31
        {B({0x81, 0x80}), std::nullopt},                             // never ends
        {QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        qint64 pos = 0;
        const auto value = ReadVarLen(c.bytes, pos, c.bytes.size());
        EXPECT_EQ(value, c.value) << c.bytes.toHex().constData();
        // pos moves past the whole number only on success; on failure it stays at 0.
        EXPECT_EQ(pos, c.value ? c.bytes.size() : 0) << c.bytes.toHex().constData();
    }
}

TEST_F(MidiFileReaderTest, ByteReadersStopAtTheLimit) {
    // Seven bytes are read in order: a 32-bit value, a 16-bit value (0xE728 read signed is 59176 -
    // 65536 = -6360), then 0xFD as a signed byte, which is -3.
    const QByteArray image = B({0x80, 0x00, 0x00, 0x01, 0xE7, 0x28, 0xFD});
    qint64 pos = 0;
    EXPECT_EQ(ReadUInt32BE(image, pos, image.size()), 0x80000001u);
    EXPECT_EQ(ReadInt16BE(image, pos, image.size()), -6360);
    EXPECT_EQ(ReadSignedByte(image, pos, image.size()), -3);
    // At pos 7 nothing is left, and a failed read leaves pos at 7.
    EXPECT_EQ(ReadByte(image, pos, image.size()), std::nullopt);
    EXPECT_EQ(pos, 7);

    pos = 5;
    // Two bytes from 5 would need offset 7, but the limit is 6, so the read fails even though the
    // image has the bytes.
    EXPECT_EQ(ReadUInt16BE(image, pos, 6), std::nullopt);     // the limit cuts the value
    // Three bytes from 5 need offsets 5 to 7, but the image is only 7 bytes long, so a large limit
    // does not help.
    EXPECT_EQ(ReadUInt24BE(image, pos, 1000), std::nullopt);  // and so does the image
    EXPECT_EQ(pos, 5);
    // A read of 3 fails without moving pos; the read of 2 that follows then succeeds and leaves
    // pos at 7.
    EXPECT_EQ(ReadChars(image, pos, image.size(), 3), std::nullopt);
    EXPECT_EQ(ReadChars(image, pos, image.size(), 2), B({0x28, 0xFD}));
    EXPECT_EQ(pos, 7);

    // ReadAnsiString takes a start and a length and returns empty for a zero or negative length.
    // It also returns empty when start plus length passes the limit, as 5 + 3 = 8 > 7 does.
    EXPECT_EQ(ReadAnsiString(image, 1, 0, image.size()), QByteArray());
    EXPECT_EQ(ReadAnsiString(image, 1, -4, image.size()), QByteArray());
    EXPECT_EQ(ReadAnsiString(image, 5, 2, image.size()), B({0x28, 0xFD}));
    EXPECT_EQ(ReadAnsiString(image, 5, 3, image.size()), QByteArray());
    EXPECT_EQ(HexByte(0x7F), QStringLiteral("7F"));
    // Only the low byte is printed, so 0x10A gives "0A".
    EXPECT_EQ(HexByte(0x10A), QStringLiteral("0A"));
}

// ---- The event walk of one track ----

TEST_F(MidiFileReaderTest, EventWalkLogsEachEventAsGiven) {
    // bpm and rhythm are the values the state must hold after conversion; the defaults 120 and
    // "4/4" are what a track without tempo or meter events leaves.
    struct Case {
        const char* name;
        QByteArray events;
        std::vector<QString> lines;
        int bpm = 120;
        QByteArray rhythm = "4/4";
    };
    // Each line reads: tick, seconds at the current tempo, track, then the event. 480 ticks at 480
    // ticks a quarter and the default 120 BPM give 0.500s. A note-on with velocity 0 is logged as
    // NoteOff, channels print from 1, and pitch bend prints centred on 0: 0x3000 - 8192 = -2048.
    const std::vector<Case> cases = {
        {"running status after a note-on",
         Ev(0, {0x90, 60, 64}) + Ev(480, {60, 0}) + Ev(0, {62, 64}) + Ev(480, {62, 0}),
         Lines({"0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=64", "480t  0.500s  Tr1  NoteOff  ch=1 key=60 vel=0",
                "480t  0.500s  Tr1  NoteOn   ch=1 key=62 vel=64", "960t  1.000s  Tr1  NoteOff  ch=1 key=62 vel=0"})},
        {"running status across a text event and a sysex",
         Ev(0, {0x91, 60, 64}) + Meta(0, 0x01, "hi") + Ev(0, {60, 0}) + Ev(0, {0xF0, 2, 0x01, 0xF7}) + Ev(0, {62, 64}) +
             Ev(0, {0xF7, 1, 0x05}) + Ev(0, {62, 0}),
         Lines({"0t  0.000s  Tr1  NoteOn   ch=2 key=60 vel=64", "0t  0.000s  Tr1  Meta Text: hi",
                "0t  0.000s  Tr1  NoteOff  ch=2 key=60 vel=0", "0t  0.000s  Tr1  SysEx F0 len=2",
                "0t  0.000s  Tr1  NoteOn   ch=2 key=62 vel=64", "0t  0.000s  Tr1  SysEx F7 len=1",
                "0t  0.000s  Tr1  NoteOff  ch=2 key=62 vel=0"})},
        {"every channel event kind",
         Ev(0, {0x80, 60, 64}) + Ev(0, {0xA0, 60, 16}) + Ev(0, {0xB0, 7, 100}) + Ev(0, {0xC0, 5}) + Ev(0, {0xD0, 32}) +
             Ev(0, {0xE2, 0x00, 0x30}) + Ev(0, {0xEF, 0x7F, 0x7F}),
         Lines({"0t  0.000s  Tr1  NoteOff  ch=1 key=60 vel=64", "0t  0.000s  Tr1  PolyAT   ch=1 key=60 press=16",
                "0t  0.000s  Tr1  CC       ch=1 cc#=7 val=100", "0t  0.000s  Tr1  Program  ch=1 prog#=5",
                "0t  0.000s  Tr1  ChPress  ch=1 press=32", "0t  0.000s  Tr1  PitchBend ch=3 val=-2048",
                "0t  0.000s  Tr1  PitchBend ch=16 val=8191"})},
        {"text labels",
         Meta(0, 0x01, "a") + Meta(0, 0x02, "b") + Meta(0, 0x03, "c") + Meta(0, 0x04, "d") + Meta(0, 0x05, "e") +
             Meta(0, 0x06, "f") + Meta(0, 0x07, "g") + Meta(0, 0x03, ""),
         Lines({"0t  0.000s  Tr1  Meta Text: a", "0t  0.000s  Tr1  Meta Copyright: b",
                "0t  0.000s  Tr1  Meta TrackName: c", "0t  0.000s  Tr1  Meta Instrument: d",
                "0t  0.000s  Tr1  Meta Lyric: e", "0t  0.000s  Tr1  Meta Marker: f",
                "0t  0.000s  Tr1  Meta CuePoint: g", "0t  0.000s  Tr1  Meta TrackName: "})},
        {"tempo 500000", Meta(0, 0x51, B({0x07, 0xA1, 0x20})),
         Lines({"0t  0.000s  Tr1  Meta SetTempo: 500000 us/qn  (~120.000 BPM)"}), 120},
        {"tempo 62.5 rounds to the even 62", Meta(0, 0x51, B({0x0E, 0xA6, 0x00})),
         Lines({"0t  0.000s  Tr1  Meta SetTempo: 960000 us/qn  (~62.500 BPM)"}), 62},
        {"tempo 37.5 rounds to the even 38", Meta(0, 0x51, B({0x18, 0x6A, 0x00})),
         Lines({"0t  0.000s  Tr1  Meta SetTempo: 1600000 us/qn  (~37.500 BPM)"}), 38},
        {"tempo 0 changes nothing", Meta(0, 0x51, B({0x0E, 0xA6, 0x00})) + Meta(0, 0x51, B({0, 0, 0})),
         Lines({"0t  0.000s  Tr1  Meta SetTempo: 960000 us/qn  (~62.500 BPM)",
                "0t  0.000s  Tr1  Meta SetTempo: 0 us/qn  (~0.000 BPM)"}),
         62},
        {"tempo 400 is logged and capped", Meta(0, 0x51, B({0x02, 0x49, 0xF0})),
         Lines({"0t  0.000s  Tr1  Meta SetTempo: 150000 us/qn  (~400.000 BPM)"}), 320},
        {"tempo of four bytes, then a note", Meta(0, 0x51, B({0x0F, 0x42, 0x40, 0x99})) + Ev(0, {0x90, 60, 1}),
         Lines({"0t  0.000s  Tr1  Meta SetTempo: 1000000 us/qn  (~60.000 BPM)",
                "0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=1"}),
         60},
        {"tempo of two bytes, then a note", Meta(0, 0x51, B({0x0F, 0x42})) + Ev(0, {0x90, 60, 1}),
         Lines({"0t  0.000s  Tr1  Meta 0x51 len=2", "0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=1"})},
        {"time signature 6/8", Meta(0, 0x58, B({6, 3, 24, 8})),
         Lines({"0t  0.000s  Tr1  Meta TimeSig: 6/8  (clks/beat=24, 32nds/24clks=8)"}), 120, "6/8"},
        {"time signature of five bytes, then a note", Meta(0, 0x58, B({3, 2, 24, 8, 0x7F})) + Ev(0, {0x90, 60, 1}),
         Lines({"0t  0.000s  Tr1  Meta TimeSig: 3/4  (clks/beat=24, 32nds/24clks=8)",
                "0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=1"}),
         120, "3/4"},
        {"time signature of three bytes", Meta(0, 0x58, B({3, 2, 24})) + Ev(0, {0x90, 60, 1}),
         Lines({"0t  0.000s  Tr1  Meta 0x58 len=3", "0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=1"})},
        {"denominator 2^9 leaves the rhythm", Meta(0, 0x58, B({4, 9, 24, 8})),
         Lines({"0t  0.000s  Tr1  Meta TimeSig: 4/2^9  (clks/beat=24, 32nds/24clks=8)"})},
        {"key signatures", Meta(0, 0x59, B({0xFD, 0x01})) + Meta(0, 0x59, B({0x02, 0x00})) + Meta(0, 0x59, B({1})),
         Lines({"0t  0.000s  Tr1  Meta KeySig: -3  minor", "0t  0.000s  Tr1  Meta KeySig: 2  major",
                "0t  0.000s  Tr1  Meta 0x59 len=1"})},
        {"other meta events", Meta(0, 0x7F, "abc") + Meta(0, 0x21, B({0})),
         Lines({"0t  0.000s  Tr1  Meta 0x7F len=3", "0t  0.000s  Tr1  Meta 0x21 len=1"})},
        {"the walk ends at the end of track", EndOfTrack() + Ev(0, {0x90, 60, 64}),
         Lines({"0t  0.000s  Tr1  Meta EndOfTrack"})},
        {"system bytes carry nothing and keep the running status",
         Ev(0, {0x90, 60, 64}) + Ev(0, {0xF8}) + Ev(0, {60, 0}),
         Lines({"0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=64", "0t  0.000s  Tr1  NoteOff  ch=1 key=60 vel=0"})},
        // The first event byte of the only track lies at 22: 14 header bytes and 8 of the chunk.
        {"data byte without a running status", Ev(0, {60, 64}) + Ev(0, {0x90, 60, 64}),
         Lines({"[WARN] Track 1: data byte without a running status at byte 23; the rest of the track is skipped."})},
        {"delta time that never ends", Ev(0, {0x90, 60, 64}) + B({0x81, 0x80}),
         Lines({"0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=64",
                "[WARN] Track 1: delta time cut off by the end of the track at byte 26; the rest of the track is "
                "skipped."})},
        {"delta time beyond 32 bits", B({0x88, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 64}),
         Lines({"[WARN] Track 1: delta time beyond 32 bits at byte 22; the rest of the track is skipped."})},
        {"sysex longer than the track", Ev(0, {0xF0, 0x10, 0x01}),
         Lines({"[WARN] Track 1: event cut off by the end of the track at byte 23; the rest of the track is "
                "skipped."})},
        {"text longer than the track", Ev(0, {0xFF, 0x01, 0x05}) + "ab",
         Lines({"[WARN] Track 1: event cut off by the end of the track at byte 23; the rest of the track is "
                "skipped."})},
        {"note cut after its key", Ev(0, {0x90, 60}),
         Lines({"[WARN] Track 1: event cut off by the end of the track at byte 23; the rest of the track is "
                "skipped."})},
    };
    // Each case is a format-0 file with one track at 480 ticks a quarter, so the offsets in the
    // warning lines count from the 22-byte preamble. The delta byte of the first event lies at 22,
    // and its status or data byte at 23.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run(Smf(0, 480, {c.events}));
        ASSERT_TRUE(run.file.Ok());
        EXPECT_EQ(run.Convert(1), c.lines);
        EXPECT_EQ(run.state.MidiImportBpm, c.bpm);
        EXPECT_EQ(run.state.MidiImportRhythm, c.rhythm);
    }
}

TEST_F(MidiFileReaderTest, TempoUsesTheUsersNumberFormat) {
    // The tempo's BPM is printed with the default locale's group and decimal separators. 16 us a
    // quarter is 60,000,000 / 16 = 3,750,000 BPM, shown with German separators.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ReaderRun run(Smf(0, 480, {Meta(0, 0x51, B({0, 0, 16}))}));
    EXPECT_EQ(run.Convert(1), Lines({"0t  0.000s  Tr1  Meta SetTempo: 16 us/qn  (~3.750.000,000 BPM)"}));
}

TEST_F(MidiFileReaderTest, TextEventsKeepTheirBytes) {
    // Track names keep the raw bytes after a "TrN - " prefix. Only the log text goes through
    // DecodeText, which the test replaces with a hex dump to show that the bytes arrive unchanged.
    const QByteArray persian = B({0xC7, 0xED, 0x98});
    ReaderRun run(Smf(0, 480, {Meta(0, 0x03, persian)}));
    EXPECT_EQ(run.state.MidiTrackNames.at(1), "Tr1 - " + persian);
    run.log.DecodeText = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); };
    EXPECT_EQ(run.Convert(1), Lines({"0t  0.000s  Tr1  Meta TrackName: c7ed98"}));
}

// ---- Header and track table ----

TEST_F(MidiFileReaderTest, HeaderLinesAndTiming) {
    {
        // A header length of 10 means four bytes past the usual six, which must be skipped before
        // the first MTrk. The note at 96 ticks, with 96 a quarter at 120 BPM, comes out at 0.500s.
        SCOPED_TRACE("header length 10 skips four bytes");
        const QByteArray image =
            Header(0, 1, 96, 10) + B({0xDE, 0xAD, 0xBE, 0xEF}) + Chunk(Ev(96, {0x90, 60, 64}) + EndOfTrack());
        ReaderRun run(image);
        ASSERT_TRUE(run.file.Ok());
        EXPECT_EQ(run.lines,
                  Lines({"===== MIDI Header =====", "Format: 0, Tracks: 1, Division: 96", "Timing: PPQN = 96"}));
        EXPECT_EQ(run.Convert(1).at(2), QStringLiteral("96t  0.500s  Tr1  NoteOn   ch=1 key=60 vel=64"));
    }
    {
        // Division 0xE728 splits into a high byte of 0xE7, which is -25 read signed and so 25 fps,
        // and a low byte of 0x28, which is 40 ticks a frame. That gives 1,000,000 / (25 * 40) =
        // 1000 us a tick, so 1000 ticks take 1.000s whatever the tempo.
        SCOPED_TRACE("SMPTE 25 fps, 40 ticks a frame");
        ReaderRun run(
            Smf(0, 0xE728, {Meta(0, 0x03, "name") + Meta(0, 0x51, B({0x0F, 0x42, 0x40})) + Ev(1000, {0x90, 60, 64})}));
        EXPECT_EQ(run.lines, Lines({"===== MIDI Header =====", "Format: 0, Tracks: 1, Division: -6360",
                                    "Timing: SMPTE 25 fps, 40 ticks/frame"}));
        EXPECT_TRUE(run.state.MidiIsSmpte);
        EXPECT_EQ(run.state.MidiSmpteFps, 25);
        EXPECT_EQ(run.state.MidiSmpteTicksPerFrame, 40);
        EXPECT_DOUBLE_EQ(run.state.MidiUsPerTick, 1000.0);
        EXPECT_EQ(run.state.MidiPpqn, 480);
        // No scan pass: neither the name nor the tempo is taken before conversion.
        EXPECT_EQ(run.state.MidiTrackNames.at(1), QByteArray());
        EXPECT_EQ(run.state.MidiImportBpm, 120);
        EXPECT_FALSE(run.state.TempoTimeline.has_value());
        const auto converted = run.Convert(1);
        EXPECT_EQ(converted.back(), QStringLiteral("1000t  1.000s  Tr1  NoteOn   ch=1 key=60 vel=64"));
        EXPECT_EQ(run.state.MidiImportBpm, 60);
    }
    {
        // 0 ticks a frame only warns. The import continues, and every time then comes out as
        // 0.000s.
        SCOPED_TRACE("SMPTE with no ticks a frame");
        ReaderRun run(Smf(0, 0xE700, {Ev(1000, {0x90, 60, 64})}));
        EXPECT_EQ(run.lines, Lines({"===== MIDI Header =====", "Format: 0, Tracks: 1, Division: -6400",
                                    "[WARN] Invalid SMPTE division; timing may be incorrect.",
                                    "Timing: SMPTE 25 fps, 0 ticks/frame"}));
        EXPECT_EQ(run.Convert(1).back(), QStringLiteral("1000t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=64"));
    }
    {
        // Division 0 only warns, and no tempo timeline is built. Every time is then 0.000s, and no
        // rest is made for the 5-tick gap before the note.
        SCOPED_TRACE("division 0 with a tempo event");
        ReaderRun run(Smf(0, 0, {Meta(0, 0x51, B({0x07, 0xA1, 0x20})) + Ev(5, {0x90, 60, 64}) + Ev(7, {60, 0})}));
        ASSERT_TRUE(run.file.Ok());
        EXPECT_EQ(run.lines, Lines({"===== MIDI Header =====", "Format: 0, Tracks: 1, Division: 0",
                                    "[WARN] Invalid PPQN division; timing may be incorrect.", "Timing: PPQN = 0"}));
        EXPECT_FALSE(run.state.TempoTimeline.has_value());
        EXPECT_EQ(run.Convert(1), Lines({"0t  0.000s  Tr1  Meta SetTempo: 500000 us/qn  (~120.000 BPM)",
                                         "5t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=64",
                                         "12t  0.000s  Tr1  NoteOff  ch=1 key=60 vel=0"}));
        ASSERT_EQ(run.state.TrackNoteLists.at(1).Records.size(), 1u);  // no rests at 0 ticks a quarter
    }
}

// An empty file, a path that does not exist, and a directory all fail the same way. There is one
// error line, and MidiFile::Error holds the same text as that line.
TEST_F(MidiFileReaderTest, FilesThatEndTheImport) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath("empty.mid");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath("missing.mid");

    for (const QString& path : {empty, missing, dir.path()}) {
        MidiReaderState state;
        std::vector<QString> lines;
        const MidiFile file = ScanMidiFile(path, state, {[&](const QString& l) { lines.push_back(l); }, {}, {}});
        EXPECT_FALSE(file.Ok());
        EXPECT_EQ(lines, std::vector<QString>{QStringLiteral("[ERROR] Cannot read file: ") + path});
        EXPECT_EQ(file.Error, lines.back());
    }

    struct Case {
        const char* name;
        QByteArray image;
        QString error;
    };
    // Any file shorter than the 14-byte header, or one whose first four bytes are not "MThd",
    // gives this same error.
    const QString noMThd = QStringLiteral("[ERROR] Not a standard MIDI file (missing MThd)");
    const QByteArray notes = Ev(0, {0x90, 60, 64}) + Ev(96, {60, 0}) + EndOfTrack();
    // A chunk of another kind is not skipped: where an MTrk is expected, any other tag counts as a
    // missing track. A wrong length on a track that is not the last declared one is reported as a
    // bad chunk length on that track. A huge header length moves the scan past the end.
    const std::vector<Case> cases = {
        {"wrong signature", "MThx" + Header(0, 1, 96).mid(4) + Chunk(EndOfTrack()), noMThd},
        {"header cut short", Header(0, 1, 96).left(13), noMThd},
        {"just the tag", "MThd", noMThd},
        {"unknown chunk before the track", Header(0, 1, 96) + "XFIL" + U32(0) + Chunk(EndOfTrack()),
         QStringLiteral("[ERROR] Missing MTrk at track 1")},
        {"three tracks declared, two present", Header(1, 3, 96) + Chunk(EndOfTrack()) + Chunk(EndOfTrack()),
         QStringLiteral("[ERROR] Missing MTrk at track 3")},
        {"chunk header cut short", Header(1, 2, 96) + Chunk(EndOfTrack()) + "MTrk" + B({0, 0}),
         QStringLiteral("[ERROR] Missing MTrk at track 2")},
        {"header length past the end", Header(0, 1, 96, 0x80000000u) + Chunk(EndOfTrack()),
         QStringLiteral("[ERROR] Missing MTrk at track 1")},
        // A wrong length on track 2 is track 2's fault, not a missing track 3.
        {"track 2 shorter than its length says",
         Header(1, 3, 96) + Chunk(EndOfTrack()) + Chunk(notes, quint32(notes.size() - 5)) + Chunk(EndOfTrack()),
         QStringLiteral("[ERROR] Bad chunk length at track 2")},
        {"track 2 longer than its length says",
         Header(1, 3, 96) + Chunk(EndOfTrack()) + Chunk(notes, quint32(notes.size() + 6)) + Chunk(EndOfTrack()),
         QStringLiteral("[ERROR] Bad chunk length at track 2")},
        {"track 2 running past the end",
         Header(1, 3, 96) + Chunk(EndOfTrack()) + Chunk(notes, quint32(notes.size() + 1000)),
         QStringLiteral("[ERROR] Bad chunk length at track 2")},
        {"another kind of chunk after track 2",
         Header(1, 3, 96) + Chunk(EndOfTrack()) + Chunk(notes) + "XFIL" + U32(0) + Chunk(EndOfTrack()),
         QStringLiteral("[ERROR] Missing MTrk at track 3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run(c.image);
        EXPECT_FALSE(run.file.Ok());
        EXPECT_EQ(run.lines.back(), c.error);
        EXPECT_EQ(run.file.Error, c.error);
        // Conversion of a file whose scan failed returns nullopt instead of walking any track.
        EXPECT_EQ(ConvertMidiTrack(run.file, 1, run.state, run.log), std::nullopt);
    }
}

// When the only track's declared length, up to 0xFFFFFFFF, runs past the file, the scan only
// warns. It reads the bytes that are present, and conversion still returns every event.
TEST_F(MidiFileReaderTest, ChunkLengthPastTheEndKeepsTheEventsThatArePresent) {
    const QByteArray events = Ev(0, {0x90, 60, 64}) + Ev(480, {60, 0}) + EndOfTrack();
    for (quint32 length : {static_cast<quint32>(events.size()) + 1000u, 0xFFFFFFFFu}) {
        ReaderRun run(Header(0, 1, 480) + Chunk(events, length));
        ASSERT_TRUE(run.file.Ok());
        EXPECT_EQ(run.lines.back(), QStringLiteral("[WARN] Track 1: chunk length %1 runs past the end of the file; "
                                                   "only %2 bytes are read.")
                                        .arg(length)
                                        .arg(events.size()));
        EXPECT_EQ(run.Convert(1),
                  Lines({"0t  0.000s  Tr1  NoteOn   ch=1 key=60 vel=64",
                         "480t  0.500s  Tr1  NoteOff  ch=1 key=60 vel=0", "480t  0.500s  Tr1  Meta EndOfTrack"}));
    }
}

// Twenty tracks check that the name table is indexed from 1 with slot 0 unused, giving 21 entries.
// A later Lyric replaces the TrackName, and the tempo of 1,000,000 us gives 60 BPM.
TEST_F(MidiFileReaderTest, ScanTakesNamesTempoAndMeterAndASecondImportStartsAfresh) {
    std::vector<QByteArray> tracks;
    for (int t = 1; t <= 20; ++t)
        tracks.push_back(Meta(0, 0x03, "n" + QByteArray::number(t)) + EndOfTrack());
    tracks[0] = Meta(0, 0x03, "Melody") + Meta(0, 0x05, "la la") + Meta(0, 0x51, B({0x0F, 0x42, 0x40})) +
                Meta(0, 0x58, B({3, 2, 24, 8})) + EndOfTrack();

    MidiReaderState state;
    const MidiImportLog quiet{};
    MidiFile file = ScanMidiImage(Smf(1, 96, tracks), state, quiet);
    ASSERT_TRUE(file.Ok());
    ASSERT_EQ(state.MidiTrackNames.size(), 21u);
    EXPECT_EQ(state.MidiTrackNames[1], "Tr1 - la la");  // the last text event of the track wins
    EXPECT_EQ(state.MidiTrackNames[19], "Tr19 - n19");
    EXPECT_EQ(state.MidiTrackNames[20], "Tr20 - n20");
    EXPECT_EQ(state.MidiImportBpm, 60);
    EXPECT_EQ(state.MidiImportRhythm, "3/4");

    // A second scan into the same state must reset names, tempo, rhythm and the tempo map. The
    // tempo map is left with only the default 500,000 us entry.
    file = ScanMidiImage(Smf(0, 96, {Ev(0, {0x90, 60, 64}) + EndOfTrack()}), state, quiet);
    ASSERT_TRUE(file.Ok());
    EXPECT_EQ(state.MidiTrackNames, std::vector<QByteArray>(2));
    EXPECT_EQ(state.MidiImportBpm, 120);
    EXPECT_EQ(state.MidiImportRhythm, "4/4");
    ASSERT_EQ(state.TempoMap.size(), 1u);
    EXPECT_EQ(state.TempoMap[0].MicrosPerQuarter, 500000);
}

// ---- Note lists, rests and time ----

std::vector<std::tuple<int, qint64, qint64>> Records(const MidiReaderState& state, int track) {
    std::vector<std::tuple<int, qint64, qint64>> out;
    for (const MidiNoteRecord& r : state.TrackNoteLists.at(track).Records)
        out.emplace_back(r.Key, r.StartTick, r.LengthTicks);
    return out;
}

// Rests are records with key 0, cut into pieces of at most one quarter (480 ticks). A gap of 1200
// therefore gives rests of 480, 480 and 240. A note-off closes the key on any channel, and a
// note-off at the note's own start tick leaves it open for a later one.
TEST_F(MidiFileReaderTest, NoteListsWithRests) {
    using R = std::vector<std::tuple<int, qint64, qint64>>;
    struct Case {
        const char* name;
        QByteArray events;
        R records;
    };
    const std::vector<Case> cases = {
        {"note, rest of a quarter, note",
         Ev(0, {0x90, 60, 90}) + Ev(480, {0x80, 60, 0}) + Ev(480, {0x90, 62, 90}) + Ev(480, {0x80, 62, 0}),
         {{60, 0, 480}, {0, 480, 480}, {62, 960, 480}}},
        {"first note at 1200",
         Ev(1200, {0x90, 60, 90}) + Ev(480, {60, 0}),
         {{0, 0, 480}, {0, 480, 480}, {0, 960, 240}, {60, 1200, 480}}},
        {"overlapping notes in note-on order",
         Ev(0, {0x90, 60, 90}) + Ev(0, {64, 90}) + Ev(480, {60, 0}) + Ev(480, {64, 0}),
         {{60, 0, 480}, {64, 0, 960}}},
        {"a note never closed keeps length 0",
         Ev(0, {0x90, 60, 90}) + Ev(480, {0x91, 60, 0}) + Ev(0, {0x90, 62, 90}),
         {{60, 0, 480}, {62, 480, 0}}},
        {"a note-off on another channel closes the key",
         Ev(0, {0x90, 60, 90}) + Ev(240, {0x8F, 60, 0}),
         {{60, 0, 240}}},
        {"a stray note-off moves the last note end", Ev(960, {0x80, 70, 0}) + Ev(0, {0x90, 60, 90}), {{60, 960, 0}}},
        {"a note closed where it starts stays open for the next note-off",
         Ev(0, {0x90, 60, 90}) + Ev(0, {60, 0}) + Ev(480, {0x80, 60, 0}),
         {{60, 0, 480}}},
        {"the same key struck twice closes the newer first",
         Ev(0, {0x90, 60, 90}) + Ev(100, {60, 91}) + Ev(100, {60, 0}) + Ev(100, {60, 0}),
         {{60, 0, 300}, {0, 0, 100}, {60, 100, 100}}},
        {"other events between notes change nothing",
         Ev(0, {0x90, 60, 90}) + Ev(480, {60, 0}) + Ev(0, {0xB0, 7, 100}) + Ev(0, {0xE0, 0, 64}) +
             Ev(0, {0x90, 62, 90}),
         {{60, 0, 480}, {62, 480, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run(Smf(0, 480, {c.events}));
        run.Convert(1);
        EXPECT_EQ(Records(run.state, 1), c.records);
        EXPECT_FALSE(run.state.TrackNoteLists[1].Truncated);
    }
}

// Times are in milliseconds rounded to three decimals, with an exact half rounded away from zero.
// At 500,000 us a quarter, 300 ticks at 480 a quarter are 312.5 ms, giving 0.313s. 39999 ticks at
// 2000 a quarter are 9999.75 ms, giving 10.000s. 16015 ticks at 8 a quarter are 1,000,937.5 ms,
// giving 1000.938s.
TEST_F(MidiFileReaderTest, TimesRoundAnExactHalfAwayFromZero) {
    MidiReaderState state;
    state.TempoMap = {TempoMapEntry{0, 500000}};
    BuildTempoTimeline(state, 480);
    EXPECT_EQ(FormatMidiTime(state, 300, 480), "300t  0.313s");  // 312.5 ms
    EXPECT_EQ(FormatMidiTime(state, 1, 480), "1t  0.001s");      // 1.04 ms
    EXPECT_EQ(FormatMidiTime(state, 1920, 480), "1920t  2.000s");
    BuildTempoTimeline(state, 2000);
    EXPECT_EQ(FormatMidiTime(state, 39999, 2000), "39999t  10.000s");  // 9999.75 ms
    EXPECT_EQ(FormatMidiTime(state, 39997, 2000), "39997t  9.999s");   // 9999.25 ms
    BuildTempoTimeline(state, 1);
    EXPECT_EQ(FormatMidiTime(state, 3, 1), "3t  1.500s");
    BuildTempoTimeline(state, 8);
    EXPECT_EQ(FormatMidiTime(state, 1, 8), "1t  0.063s");    // 62.5 ms
    EXPECT_EQ(FormatMidiTime(state, 15, 8), "15t  0.938s");  // 937.5 ms
    EXPECT_EQ(FormatMidiTime(state, 16015, 8), "16015t  1000.938s");
}

// The rest between 480 and 960 is logged as a key-0 NoteOn/NoteOff pair. It carries channel 3 and
// velocity 77, which come from the note-on that ends the gap.
TEST_F(MidiFileReaderTest, RestRowsCarryTheNoteOnsChannelAndVelocity) {
    ReaderRun run(Smf(0, 480, {Ev(0, {0x92, 60, 90}) + Ev(480, {60, 0}) + Ev(480, {62, 77})}));
    EXPECT_EQ(run.Convert(1),
              Lines({"0t  0.000s  Tr1  NoteOn   ch=3 key=60 vel=90", "480t  0.500s  Tr1  NoteOff  ch=3 key=60 vel=0",
                     "480t  0.500s  Tr1  NoteOn   ch=3 key=0 vel=77", "960t  1.000s  Tr1  NoteOff  ch=3 key=0 vel=77",
                     "960t  1.000s  Tr1  NoteOn   ch=3 key=62 vel=77"}));
}

// Every key pairs its note-offs with its note-ons alike: a data byte above
// 127, and keys no data byte can carry, as an ordinary key.
TEST_F(MidiFileReaderTest, AnyKeyPairsItsNotesAlike) {
    // Keys outside 0..127, and -1, are paired like any key. Trace for each key: starts at 0 and
    // 100; the end at 100 equals the newer note's start, so both stay open. The end at 300 closes
    // the newer note (length 200) and the end at 400 closes the older (length 400). The note
    // started and ended at 500 stays open with length 0.
    for (const int key : {60, 128, 200, 255, 256, 300, -1}) {
        SCOPED_TRACE(key);
        MidiReaderState state;
        state.TrackNoteLists.resize(2);
        NoteListStart(state, 1, key, 0);
        NoteListStart(state, 1, key, 100);
        NoteListEnd(state, 1, key, 100);  // ends where it starts: stays open
        NoteListEnd(state, 1, key, 300);
        NoteListStart(state, 1, 61, 350);
        NoteListEnd(state, 1, key, 400);
        NoteListStart(state, 1, key, 500);
        NoteListEnd(state, 1, key, 500);
        NoteListEnd(state, 1, 61, 600);
        using R = std::vector<std::tuple<int, qint64, qint64>>;
        EXPECT_EQ(Records(state, 1), (R{{key, 0, 400}, {key, 100, 200}, {61, 350, 250}, {key, 500, 0}}));
    }
    // Key 200 sits in a data byte here. Its two note-ons are closed newest first: the one at the
    // third event ends at 480 and the first ends at 960.
    ReaderRun run(Smf(0, 480,
                      {Ev(0, {0x90, 200, 90}) + Ev(0, {0x90, 60, 90}) + Ev(0, {0x90, 200, 90}) +
                       Ev(480, {0x80, 200, 0}) + Ev(0, {0x80, 60, 0}) + Ev(480, {0x80, 200, 0})}));
    run.Convert(1);
    using R = std::vector<std::tuple<int, qint64, qint64>>;
    EXPECT_EQ(Records(run.state, 1), (R{{200, 0, 960}, {60, 0, 480}, {200, 0, 480}}));
}

// Unlogged, the rests of a gap are added together; the lists must be those
// of the logged walk, including a key-0 note open across the rests, a last
// rest shorter than a quarter, and the cut at the lists' capacity.
TEST_F(MidiFileReaderTest, RestsAreTheSameWithoutALog) {
    // Each file is converted twice, once with a collecting log and once with an empty
    // MidiImportLog. The records, Truncated and OpenBefore must match between the two runs.
    const struct {
        const char* name;
        int division;
        QByteArray events;
    } cases[] = {
        {"a gap of two quarters and a bit", 480, Ev(1000, {0x90, 60, 90}) + Ev(480, {60, 0}) + Ev(100, {62, 90})},
        {"a key-0 note open across a gap", 480,
         Ev(0, {0x90, 0, 90}) + Ev(960, {0x80, 60, 0}) + Ev(700, {0x90, 61, 90}) + Ev(10, {0x80, 0, 0}) +
             Ev(0, {0x80, 61, 0})},
        {"a gap beyond the capacity", 1, Ev(10000000, {0x90, 60, 90}) + Ev(10, {60, 0})},
        {"two gaps, the second cut", 2, Ev(3000, {0x90, 60, 90}) + Ev(1, {60, 0}) + Ev(5000, {0x90, 62, 90})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun logged(Smf(0, c.division, {c.events}));
        logged.Convert(1);
        MidiReaderState state;
        const MidiFile file = ScanMidiImage(Smf(0, c.division, {c.events}), state, MidiImportLog{});
        ConvertMidiTrack(file, 1, state, MidiImportLog{});
        const MidiNoteList& quiet = state.TrackNoteLists.at(1);
        const MidiNoteList& loud = logged.state.TrackNoteLists.at(1);
        EXPECT_EQ(Records(state, 1), Records(logged.state, 1));
        EXPECT_EQ(quiet.Truncated, loud.Truncated);
        EXPECT_EQ(quiet.OpenBefore, loud.OpenBefore);
    }
}

// With 1 tick a quarter, a 10,000,000-tick gap is split into 1-tick rests until the list reaches
// MidiNoteListCapacity, where Truncated is set. Events after the cut are still logged: the
// controller at 10,000,010 ticks, at 500 ms a tick, comes out at 5,000,005.000s.
TEST_F(MidiFileReaderTest, LongGapStopsAtTheListsCapacity) {
    ReaderRun run(Smf(0, 1, {Ev(10000000, {0x90, 60, 90}) + Ev(10, {60, 0}) + Ev(0, {0xB0, 7, 1})}));
    const auto lines = run.Convert(1);
    const MidiNoteList& list = run.state.TrackNoteLists.at(1);
    EXPECT_EQ(list.Records.size(), static_cast<size_t>(MidiNoteListCapacity));
    EXPECT_TRUE(list.Truncated);
    for (const MidiNoteRecord& r : list.Records)
        EXPECT_EQ(r.LengthTicks, 1);
    // Two rows for each rest, then the note-on, its note-off and the controller.
    ASSERT_EQ(lines.size(), 2u * MidiNoteListCapacity + 3);
    EXPECT_EQ(lines.back(), QStringLiteral("10000010t  5000005.000s  Tr1  CC       ch=1 cc#=7 val=1"));
}

TEST_F(MidiFileReaderTest, TempoChangesOfTrackOneTimeTrackTwo) {
    // Tempo 500,000 us at tick 0, then 1,000,000 us at tick 960. With 480 ticks a quarter, tick
    // 960 starts at 1000 ms.
    const QByteArray tempoTrack =
        Meta(0, 0x51, B({0x07, 0xA1, 0x20})) + Meta(960, 0x51, B({0x0F, 0x42, 0x40})) + EndOfTrack();
    const QByteArray melody = Ev(480, {0x90, 60, 64}) + Ev(1440, {60, 0}) + Ev(480, {0xB0, 1, 1});
    ReaderRun run(Smf(1, 480, {tempoTrack, melody}));
    // The scan pass builds the timeline from track 1 before any track is converted, so track 2's
    // times already follow track 1's tempo changes.
    ASSERT_TRUE(run.state.TempoTimeline.has_value());
    ASSERT_EQ(run.state.TempoTimeline->size(), 3u);
    EXPECT_EQ(run.state.TempoTimeline->at(0).Tick, 0);  // the reset entry stays first
    EXPECT_DOUBLE_EQ(run.state.TempoTimeline->at(2).StartMs, 1000.0);
    EXPECT_EQ(run.state.MidiImportBpm, 60);

    const auto lines = run.Convert(2);
    EXPECT_EQ(lines.at(2), QStringLiteral("480t  0.500s  Tr2  NoteOn   ch=1 key=60 vel=64"));
    // 1920 ticks is 1000 ms up to tick 960 plus 960 ticks at 1000 ms a quarter, which is 2000 ms
    // more, giving 3.000s. The CC at 2400 is 1000 + 1440 / 480 * 1000 = 4000 ms.
    EXPECT_EQ(lines.at(3), QStringLiteral("1920t  3.000s  Tr2  NoteOff  ch=1 key=60 vel=0"));
    EXPECT_EQ(lines.at(4), QStringLiteral("2400t  4.000s  Tr2  CC       ch=1 cc#=1 val=1"));
}

TEST_F(MidiFileReaderTest, TimelineSortsTempoChangesOfAllTracks) {
    MidiReaderState state;
    // The reset leaves a default entry at tick 0 and no timeline. The changes are then added out
    // of tick order.
    ResetTempoMap(state);
    AddTempoChange(state, 960, 1000000);
    AddTempoChange(state, 480, 250000);
    AddTempoChange(state, 0, 1000000);
    BuildTempoTimeline(state, 480);
    ASSERT_TRUE(state.TempoTimeline);
    std::vector<std::pair<qint64, double>> got;
    for (const TempoTimelineEntry& e : *state.TempoTimeline)
        got.emplace_back(e.Tick, e.StartMs);
    // The timeline sorts by tick and keeps the reset entry ahead of the tempo added later at tick
    // 0. From 0 to 480 at 1 s a quarter is 1000 ms, and from 480 to 960 at 250,000 us is 250 ms
    // more, giving 1250.
    const std::vector<std::pair<qint64, double>> want = {{0, 0}, {0, 0}, {480, 1000}, {960, 1250}};
    EXPECT_EQ(got, want);
    // 240 ticks use the later tick-0 entry of 1,000,000 us, giving 500 ms. 1200 ticks give 1250 +
    // 240 ticks at 1 s a quarter, which is 1750. Division 0 always gives 0.
    EXPECT_DOUBLE_EQ(TicksToMilliseconds(state, 240, 480), 500);
    EXPECT_DOUBLE_EQ(TicksToMilliseconds(state, 960, 480), 1250);
    EXPECT_DOUBLE_EQ(TicksToMilliseconds(state, 1200, 480), 1750);
    EXPECT_DOUBLE_EQ(TicksToMilliseconds(state, 1200, 0), 0);

    // After a reset the timeline is gone, and times fall back to the default tempo: 960 ticks at
    // 500,000 us with 480 ticks a quarter give 1000 ms.
    ResetTempoMap(state);
    EXPECT_FALSE(state.TempoTimeline);
    EXPECT_DOUBLE_EQ(TicksToMilliseconds(state, 960, 480), 1000);
}

// ---- Truncated and damaged files ----

QByteArray TwoTrackFile() {
    // The file mixes running status, a sysex, text, pitch bend, key signature and a second tempo,
    // so that cuts land inside events of many kinds.
    const QByteArray conductor = Meta(0, 0x03, "Tempo") + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) +
                                 Meta(0, 0x58, B({6, 3, 24, 8})) + Meta(960, 0x51, B({0x0B, 0x71, 0xB0})) +
                                 EndOfTrack();
    const QByteArray melody = Meta(0, 0x03, "Melody") + Ev(0, {0xC1, 40}) + Ev(0, {0x91, 60, 80}) + Ev(240, {60, 0}) +
                              Ev(0, {0xF0, 3, 1, 2, 0xF7}) + Ev(240, {62, 80}) + Meta(0, 0x01, "x") + Ev(480, {62, 0}) +
                              Ev(0, {0xE1, 0, 0x40}) + Ev(120, {0x81, 64, 0}) + Meta(0, 0x59, B({1, 0})) + EndOfTrack();
    return Smf(1, 480, {conductor, melody});
}

// Event lines of each track, keyed by track number.
std::map<int, std::vector<QString>> EventsByTrack(const std::vector<QString>& lines) {
    // Only event lines match: header, warning and error lines do not start with a tick. The
    // captured group is the track number.
    static const QRegularExpression event(QStringLiteral("^\\d+t  \\S+  Tr(\\d+)  "));
    std::map<int, std::vector<QString>> out;
    for (const QString& line : lines) {
        const auto m = event.match(line);
        if (m.hasMatch())
            out[m.captured(1).toInt()].push_back(line);
    }
    return out;
}

template <typename T>
bool IsPrefix(const std::vector<T>& part, const std::vector<T>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Every length from 0 bytes up to one byte short of the whole file is tried. Each cut must log at
// least one error or warning, and for each track the event lines it still yields must be the first
// lines of that track in the full conversion.
TEST_F(MidiFileReaderTest, EveryCutOfAValidFileEndsInALogLineAndKeepsAPrefix) {
    const QByteArray full = TwoTrackFile();
    ReaderRun whole(full);
    const auto fullEvents = EventsByTrack(whole.ConvertAll());
    ASSERT_EQ(fullEvents.size(), 2u);
    EXPECT_FALSE(whole.HasLineStartingWith("[WARN]"));

    for (qsizetype n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        ReaderRun cut(full.left(n));
        const auto events = EventsByTrack(cut.ConvertAll());
        EXPECT_TRUE(cut.HasLineStartingWith("[ERROR]") || cut.HasLineStartingWith("[WARN]"));
        for (const auto& [track, lines] : events)
            EXPECT_TRUE(IsPrefix(lines, fullEvents.at(track))) << track;
    }
}

// ---- Agreement with midicsv ----

// An event as both tools see it: track, tick, kind and data, channels from 0.
using PeerEvent = std::string;

// Turns one of our log lines into the neutral form "track tick kind data", with channels counted
// from 0 to match midicsv. Lines that are not events give nullopt.
std::optional<PeerEvent> FromOurLine(const QString& line) {
    static const QRegularExpression row(QStringLiteral("^(\\d+)t  \\S+  Tr(\\d+)  (.*)$"));
    const auto m = row.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QString where = m.captured(2) + " " + m.captured(1) + " ";
    const QString text = m.captured(3);
    struct Pattern {
        const char* regex;
        const char* kind;
    };
    static const Pattern patterns[] = {
        {"^NoteOn   ch=(\\d+) key=(\\d+) vel=(\\d+)$", "on"},
        {"^NoteOff  ch=(\\d+) key=(\\d+) vel=(\\d+)$", "off"},
        {"^PolyAT   ch=(\\d+) key=(\\d+) press=(\\d+)$", "polyat"},
        {"^CC       ch=(\\d+) cc#=(\\d+) val=(\\d+)$", "cc"},
        {"^Program  ch=(\\d+) prog#=(\\d+)$", "program"},
        {"^ChPress  ch=(\\d+) press=(\\d+)$", "chpress"},
        {"^PitchBend ch=(\\d+) val=(-?\\d+)$", "bend"},
    };
    static const std::vector<QRegularExpression> compiled = [] {
        std::vector<QRegularExpression> out;
        for (const Pattern& p : patterns)
            out.emplace_back(QString::fromLatin1(p.regex));
        return out;
    }();
    for (size_t i = 0; i < std::size(patterns); ++i) {
        const Pattern& p = patterns[i];
        const auto e = compiled[i].match(text);
        if (!e.hasMatch())
            continue;
        QString out = where + p.kind + " " + QString::number(e.captured(1).toInt() - 1);
        // Key-0 note rows are dropped here because they are the rests the import adds, and midicsv
        // has no such rows.
        if ((QByteArray(p.kind) == "on" || QByteArray(p.kind) == "off") && e.captured(2) == "0")
            return std::nullopt;  // a rest row, made by the import
        if (QByteArray(p.kind) == "bend")
            return (out + " " + QString::number(e.captured(2).toInt() + 8192)).toStdString();
        for (int i = 2; i <= e.lastCapturedIndex(); ++i)
            out += " " + e.captured(i);
        return out.toStdString();
    }
    static const QRegularExpression sysex(QStringLiteral("^SysEx (F0|F7) len=(\\d+)$"));
    static const QRegularExpression text7(QStringLiteral("^Meta (\\w+): (.*)$"));
    static const QRegularExpression tempo(QStringLiteral("^Meta SetTempo: (\\d+) us/qn  \\(~[\\d.]+ BPM\\)$"));
    static const QRegularExpression meter(
        QStringLiteral("^Meta TimeSig: (\\d+)/(\\d+)  \\(clks/beat=(\\d+), 32nds/24clks=(\\d+)\\)$"));
    static const QRegularExpression key(QStringLiteral("^Meta KeySig: (-?\\d+)  (major|minor)$"));
    static const QRegularExpression other(QStringLiteral("^Meta 0x([0-9A-F]{2}) len=(\\d+)$"));
    QRegularExpressionMatch e;
    // The specific meta patterns are tried before text7, because text7's "Meta word: anything"
    // would also match SetTempo, TimeSig and KeySig lines.
    if ((e = tempo.match(text)).hasMatch())
        return (where + "tempo " + e.captured(1)).toStdString();
    if ((e = meter.match(text)).hasMatch())
        return (where + "meter " + e.captured(1) + " " + e.captured(2) + " " + e.captured(3) + " " + e.captured(4))
            .toStdString();
    if ((e = key.match(text)).hasMatch())
        return (where + "key " + e.captured(1) + " " + e.captured(2)).toStdString();
    if ((e = other.match(text)).hasMatch())
        return (where + "meta " + e.captured(1) + " " + e.captured(2)).toStdString();
    if ((e = sysex.match(text)).hasMatch())
        return (where + "sysex " + e.captured(1) + " " + e.captured(2)).toStdString();
    if (text == "Meta EndOfTrack")
        return (where + "end").toStdString();
    if ((e = text7.match(text)).hasMatch())
        return (where + "text " + e.captured(1) + " " + e.captured(2)).toStdString();
    // A line in no known form is an error in the test, so it fails loudly instead of being left
    // out of the comparison.
    ADD_FAILURE() << "unknown log line: " << line.toStdString();
    return std::nullopt;
}

// Turns one midicsv row into the same neutral form as FromOurLine. midicsv uses fields separated
// by ", "; track 0 (the header and end of file) and short rows give nullopt.
std::optional<PeerEvent> FromMidicsvRow(const QString& row) {
    QStringList f = row.split(QStringLiteral(", "));
    if (f.size() < 3 || f[0] == "0")
        return std::nullopt;
    const QString where = f[0] + " " + f[1] + " ";
    const QString type = f[2];
    const auto arg = [&](int i) { return i + 3 < f.size() ? f[i + 3] : QString(); };
    // Drops the first and last character, the quotes midicsv puts around strings.
    const auto unquote = [](QString s) { return s.mid(1, s.size() - 2); };
    static const std::map<QString, QString> channel = {
        {"Note_off_c", "off"},    {"Poly_aftertouch_c", "polyat"},     {"Control_c", "cc"},
        {"Program_c", "program"}, {"Channel_aftertouch_c", "chpress"}, {"Pitch_bend_c", "bend"},
    };
    static const std::map<QString, QString> texts = {
        {"Text_t", "Text"},          {"Copyright_t", "Copyright"},
        {"Title_t", "TrackName"},    {"Instrument_name_t", "Instrument"},
        {"Lyric_t", "Lyric"},        {"Marker_t", "Marker"},
        {"Cue_point_t", "CuePoint"},
    };
    if (type == "Note_on_c")
        return (where + (arg(2) == "0" ? "off " : "on ") + arg(0) + " " + arg(1) + " " + arg(2)).toStdString();
    if (channel.count(type)) {
        QString out = where + channel.at(type);
        for (int i = 3; i < f.size(); ++i)
            out += " " + f[i];
        return out.toStdString();
    }
    if (texts.count(type))
        return (where + "text " + texts.at(type) + " " + unquote(f.mid(3).join(", "))).toStdString();
    if (type == "Tempo")
        return (where + "tempo " + arg(0)).toStdString();
    if (type == "Time_signature")
        return (where + "meter " + arg(0) + " " + QString::number(1 << arg(1).toInt()) + " " + arg(2) + " " + arg(3))
            .toStdString();
    if (type == "Key_signature")
        return (where + "key " + arg(0) + " " + unquote(arg(1))).toStdString();
    if (type == "End_track")
        return (where + "end").toStdString();
    if (type == "System_exclusive")
        return (where + "sysex F0 " + arg(0)).toStdString();
    if (type == "System_exclusive_packet")
        return (where + "sysex F7 " + arg(0)).toStdString();
    if (type == "Sequencer_specific")
        return (where + "meta 7F " + arg(0)).toStdString();
    // Our log shows a port meta as "0x21 len=1", and midicsv gives only the port number, so the
    // length is fixed at 1 here.
    if (type == "MIDI_port")
        return (where + "meta 21 1").toStdString();
    if (type == "Unknown_meta_event")
        return (where + "meta " + HexByte(arg(0).toInt()) + " " + arg(1)).toStdString();
    return std::nullopt;  // Start_track, End_of_file and kinds the fixtures do not use
}

class MidicsvPeer : public MidiFileReaderTest {
protected:
    // The comparison tests are skipped when midicsv is not installed. stdbuf is optional; without
    // it the output is only unbuffered if midicsv itself flushes.
    void SetUp() override {
        MidiFileReaderTest::SetUp();
        midicsv_ = QStandardPaths::findExecutable(QStringLiteral("midicsv"));
        if (midicsv_.isEmpty())
            GTEST_SKIP() << "midicsv is not on PATH (Debian package midicsv); the comparison is skipped";
        stdbuf_ = QStandardPaths::findExecutable(QStringLiteral("stdbuf"));
        ASSERT_TRUE(dir_.isValid());
    }

    // midicsv's rows for a file. Past the end of a cut file it reads whatever
    // lies in memory, so its output is capped and its exit status ignored.
    std::vector<PeerEvent> Theirs(const QByteArray& image, QString* header = nullptr, qsizetype cap = 1 << 20) {
        const QString path = dir_.filePath(QStringLiteral("peer.mid"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(image);
        file.close();

        QProcess process;
        // Line-buffered, so rows written before a crash are not lost.
        if (!stdbuf_.isEmpty())
            process.start(stdbuf_, {QStringLiteral("-oL"), midicsv_, path});
        else
            process.start(midicsv_, {path});
        EXPECT_TRUE(process.waitForStarted(10000));
        QByteArray out;
        const qsizetype Cap = cap;
        QElapsedTimer clock;
        clock.start();
        // Reading stops at the cap, when the process ends, or after 20 seconds, so a midicsv that
        // runs on past the end of a cut file cannot hang the test.
        while (out.size() < Cap && process.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            process.waitForReadyRead(10000);
            out += process.readAllStandardOutput();
        }
        out += process.readAllStandardOutput();
        // A process still running after the loop is killed and waited for, so the temporary
        // directory can be removed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
        out = out.left(Cap);

        std::vector<PeerEvent> events;
        for (const QByteArray& row : out.split('\n')) {
            const QString text = QString::fromLatin1(row);
            // What follows "0, 0, Header, " (14 characters) is "format, tracks, division", the
            // same shape Ours makes from our Format line.
            if (header && text.startsWith(QStringLiteral("0, 0, Header, ")))
                *header = text.mid(14);
            if (const auto e = FromMidicsvRow(text))
                events.push_back(*e);
        }
        return events;
    }

    static std::vector<PeerEvent> Ours(const QByteArray& image, QString* header = nullptr) {
        ReaderRun run(image);
        std::vector<PeerEvent> events;
        for (const QString& line : run.ConvertAll())
            if (const auto e = FromOurLine(line))
                events.push_back(*e);
        for (const QString& line : run.lines)
            if (header && line.startsWith(QStringLiteral("Format: ")))
                *header = QString(line).remove(QRegularExpression(QStringLiteral("[A-Za-z:]+ ")));
        return events;
    }

    static std::vector<PeerEvent> OfTrack(const std::vector<PeerEvent>& events, int track) {
        // The trailing space keeps track 1 from matching events of track 10 or later.
        const std::string prefix = std::to_string(track) + " ";
        std::vector<PeerEvent> out;
        for (const PeerEvent& e : events)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }

    QString midicsv_;
    QString stdbuf_;
    QTemporaryDir dir_;
};

struct PeerFixture {
    const char* name;
    QByteArray image;
};

std::vector<PeerFixture> PeerFixtures() {
    // One format-0 file with every channel event kind, a sysex, text, meter, key and tempo
    // changes, and channel 16. The format-1 file adds a conductor track, a port meta, running
    // status across tracks, and an F7 packet.
    const QByteArray format0 =
        Smf(0, 96,
            {Meta(0, 0x03, "Solo") + Meta(0, 0x51, B({0x09, 0x27, 0xC0})) + Meta(0, 0x58, B({3, 2, 24, 8})) +
             Meta(0, 0x59, B({0xFE, 0})) + Ev(0, {0xC0, 73}) + Ev(0, {0xB0, 7, 100}) + Ev(0, {0x90, 67, 80}) +
             Ev(96, {67, 0}) + Ev(0, {69, 81}) + Ev(48, {0xA0, 69, 30}) + Ev(48, {0x80, 69, 64}) +
             Ev(0, {0x90, 71, 82}) + Meta(0, 0x05, "la") + Ev(96, {71, 0}) + Ev(0, {0xD0, 12}) +
             Ev(0, {0xE0, 0x00, 0x40}) + Ev(10, {0xE0, 0x7F, 0x7F}) + Ev(0, {0xF0, 3, 0x7E, 0x00, 0xF7}) +
             Ev(0, {0xE0, 0x00, 0x00}) + Meta(200, 0x58, B({6, 3, 24, 8})) + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) +
             Ev(0, {0x9F, 36, 100}) + Ev(1000, {0x8F, 36, 0}) + Meta(0, 0x7F, "seq") + EndOfTrack()});

    const QByteArray conductor = Meta(0, 0x03, "Conductor") + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) +
                                 Meta(0, 0x58, B({4, 2, 24, 8})) + Meta(1920, 0x51, B({0x0F, 0x42, 0x40})) +
                                 Meta(0, 0x58, B({2, 1, 24, 8})) + Meta(0, 0x06, "B") + EndOfTrack();
    const QByteArray upper = Meta(0, 0x03, "Upper") + Meta(0, 0x21, B({0})) + Ev(0, {0xC0, 0}) + Ev(0, {0x90, 72, 90}) +
                             Ev(480, {72, 0}) + Ev(0, {74, 90}) + Ev(480, {74, 0}) + Ev(960, {76, 90}) +
                             Meta(0, 0x01, "hold") + Ev(960, {76, 0}) + EndOfTrack();
    const QByteArray lower = Meta(0, 0x03, "Lower") + Ev(0, {0x91, 48, 70}) + Ev(0, {52, 70}) + Ev(960, {0x81, 48, 0}) +
                             Ev(0, {52, 0}) + Ev(0, {0xB1, 64, 127}) + Ev(240, {64, 0}) + Ev(0, {0xF7, 2, 0x43, 0x12}) +
                             Ev(0, {0xB1, 10, 20}) + Ev(720, {0x91, 55, 64}) + Ev(1920, {0x81, 55, 64}) + EndOfTrack();
    const QByteArray format1 = Smf(1, 480, {conductor, upper, lower});
    return {{"format 0", format0}, {"format 1 with a conductor track", format1}};
}

TEST_F(MidicsvPeer, WellFormedFilesAgree) {
    for (const PeerFixture& fixture : PeerFixtures()) {
        SCOPED_TRACE(fixture.name);
        QString ourHeader, theirHeader;
        const auto ours = Ours(fixture.image, &ourHeader);
        const auto theirs = Theirs(fixture.image, &theirHeader);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ourHeader, theirHeader);
        // The lower bound catches both tools returning almost nothing and still agreeing.
        EXPECT_GT(ours.size(), 15u);
    }
}

TEST_F(MidicsvPeer, ALargeRecordingAgreesEventForEvent) {
    const QByteArray image = test::smf::PerformanceFile(7500, 3);
    QString ourHeader, theirHeader;
    const auto ours = Ours(image, &ourHeader);
    // A 64 MiB cap instead of the 1 MiB default, so midicsv's full output for the large file is
    // kept.
    const auto theirs = Theirs(image, &theirHeader, 64 << 20);
    EXPECT_EQ(ourHeader, theirHeader);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_GT(ours.size(), 60000u);
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], theirs[i]) << "event " << i;
}

TEST_F(MidicsvPeer, CutCopiesAgreeAsFarAsTheyGo) {
    for (const PeerFixture& fixture : PeerFixtures()) {
        SCOPED_TRACE(fixture.name);
        const QByteArray& full = fixture.image;
        ReaderRun whole(full);
        const int last = whole.file.TrackCount;
        // Cuts start at the last track's Start offset, so every earlier track is complete for both
        // tools and must match exactly.
        const qint64 lastStart = whole.file.Tracks.back().Start;
        const auto fullOurs = Ours(full);
        // Cuts inside the last track: what precedes it is whole for both tools.
        for (qint64 n = lastStart; n < full.size(); ++n) {
            SCOPED_TRACE(n);
            const QByteArray cut = full.left(n);
            const auto ours = Ours(cut);
            const auto theirs = Theirs(cut);
            for (int track = 1; track < last; ++track)
                EXPECT_EQ(OfTrack(ours, track), OfTrack(theirs, track));
            // Inside the last track, our events must be a prefix of both midicsv's events and our
            // own events from the full file. Past the cut midicsv may go on reading bytes that are
            // not part of the file.
            EXPECT_TRUE(IsPrefix(OfTrack(ours, last), OfTrack(theirs, last)));
            EXPECT_TRUE(IsPrefix(OfTrack(ours, last), OfTrack(fullOurs, last)));
        }
    }
}

}  // namespace
}  // namespace nuvelo
