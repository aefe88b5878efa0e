/*
 * Builds a Standard MIDI File image from pitch segments and writes it to disk. FoundNotesMidiImage
 * assembles the track body first: name, program, tempo and time-signature events, then one
 * note-on/note-off pair per segment. The header is built after the body, because the MTrk chunk
 * needs the track's byte length. Segment byte positions become milliseconds over the bit rate,
 * then ticks at the tempo, then variable-length delta times. WriteFoundNotesMidi reads the segment
 * file and hands the whole image to WriteFileWhole.
 */
#include "transcribe/found_notes_midi.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include "platform/file_commit.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// Appends the low `bytes` bytes of value, most significant first; for example, 480 with 2 bytes
// appends 0x01 0xE0.
void AppendBigEndian(QByteArray& out, quint64 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void AppendBytes(QByteArray& out, std::initializer_list<int> bytes) {
    for (int b : bytes) {
        out.append(static_cast<char>(b));
    }
}

// A non-finite note becomes key 0; other notes are rounded with RoundHalfEven and clamped into
// 0..127.
int Key(double note) {
    if (!std::isfinite(note)) {
        return 0;
    }
    return std::clamp(RoundHalfEven(note), 0, 127);
}

// Milliseconds of a stretch of bytes, truncated as the analysis times them.
qint64 Milliseconds(double bytes, double bitRate) {
    // Example: 22050 bytes at a bit rate of 44100 give floor(500) = 500 ms. A zero rate or a
    // negative span yields 0, and the cap keeps the cast to qint64 defined.
    const double ms = std::floor(1000 * bytes / bitRate);
    if (!std::isfinite(ms) || ms < 0) {
        return 0;
    }
    return static_cast<qint64>(std::min(ms, 1.0e15));
}

}  // namespace

QByteArray VariableLength(qint64 value) {
    quint64 v = value < 0 ? 0 : static_cast<quint64>(value);
    // The lowest seven bits go in first, and each higher group is prepended with its top bit set;
    // for example, 200 gives 0x81 0x48.
    QByteArray groups(1, static_cast<char>(v & 0x7F));
    while ((v >>= 7) != 0) {
        groups.prepend(static_cast<char>(0x80 | (v & 0x7F)));
    }
    return groups;
}

qint64 MillisecondsToTicks(qint64 ms, double tempo) {
    if (ms <= 0 || !(tempo > 0)) {
        return 0;
    }
    // Example: 500 ms at tempo 120 is 500·480·120/60000 = 480 ticks, one quarter note.
    const double ticks = std::nearbyint(static_cast<double>(ms) * FoundNotesTicksPerQuarter * tempo / 60000.0);
    return static_cast<qint64>(std::min(ticks, 1.0e15));
}

QByteArray FoundNotesMidiImage(const std::vector<PitchSegment>& segments, double bitRate, double tempo) {
    QByteArray track;
    AppendBytes(track, {0x00, 0xFF, 0x03, 0x07});
    track.append("Track 1");
    AppendBytes(track, {0x00, 0xC0, 0x35});
    AppendBytes(track, {0x00, 0xFF, 0x51, 0x03});
    // The set-tempo event holds microseconds per quarter note. A non-positive tempo falls back to
    // 500000, and the clamp keeps the value inside the event's three bytes.
    const double micros = tempo > 0 ? std::floor(60000000.0 / tempo) : 500000.0;
    AppendBigEndian(track, static_cast<quint64>(std::clamp(micros, 0.0, 16777215.0)), 3);
    AppendBytes(track, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    double previousEnd = 0;
    for (const PitchSegment& s : segments) {
        const int key = Key(s.Note);
        // Each delta is the gap since the previous segment's end, so an overlapping segment
        // (negative gap) gets a zero delta.
        track += VariableLength(MillisecondsToTicks(Milliseconds(s.Start - previousEnd, bitRate), tempo));
        AppendBytes(track, {0x90, key, 0x40});
        track += VariableLength(MillisecondsToTicks(Milliseconds(s.End - s.Start, bitRate), tempo));
        AppendBytes(track, {0x80, key, 0x20});
        previousEnd = s.End;
    }
    AppendBytes(track, {0x00, 0xFF, 0x2F, 0x00});

    // The header is format 1 with one track, followed by the division of FoundNotesTicksPerQuarter
    // ticks per quarter note.
    QByteArray file("MThd");
    AppendBytes(file, {0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01});
    AppendBigEndian(file, FoundNotesTicksPerQuarter, 2);
    file.append("MTrk");
    AppendBigEndian(file, static_cast<quint64>(track.size()), 4);
    return file + track;
}

bool WriteFoundNotesMidi(const QString& segmentFile, const QString& midiFile, double bitRate, double tempo) {
    // A bit rate below 1 would make every delta meaningless, so nothing is written.
    if (bitRate < 1 || !QFile::exists(segmentFile)) {
        return false;
    }
    const std::optional<std::vector<PitchSegment>> segments = ReadPitchRecords(segmentFile);
    if (!segments) {
        return false;
    }
    return WriteFileWhole(midiFile, FoundNotesMidiImage(*segments, bitRate, tempo));
}

}  // namespace nuvelo
