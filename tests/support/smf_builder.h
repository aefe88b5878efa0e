#pragma once
// Small Standard MIDI Files written byte by byte for the tests.
#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>
#include <vector>

namespace nuvelo::test::smf {

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

inline QByteArray VarLen(quint32 value) {
    QByteArray out(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) {
        out.prepend(static_cast<char>((value & 0x7F) | 0x80));
    }
    return out;
}

inline QByteArray U32(quint32 v) {
    return Bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}

// Events: a delta time, then the event's bytes.
inline QByteArray NoteOn(quint32 delta, int key, int velocity = 100) {
    return VarLen(delta) + Bytes({0x90, key, velocity});
}
inline QByteArray NoteOff(quint32 delta, int key) { return VarLen(delta) + Bytes({0x80, key, 0}); }
inline QByteArray Meta(quint32 delta, int type, const QByteArray& data) {
    return VarLen(delta) + Bytes({0xFF, type}) + VarLen(static_cast<quint32>(data.size())) + data;
}
inline QByteArray TrackName(const QByteArray& name) { return Meta(0, 0x03, name); }
inline QByteArray SetTempo(quint32 microsPerQuarter) {
    return Meta(0, 0x51, Bytes({int(microsPerQuarter >> 16), int((microsPerQuarter >> 8) & 0xFF),
                                int(microsPerQuarter & 0xFF)}));
}
// numerator / 2^exponent
inline QByteArray TimeSignature(int numerator, int exponent) {
    return Meta(0, 0x58, Bytes({numerator, exponent, 24, 8}));
}
inline QByteArray EndOfTrack() { return Meta(0, 0x2F, {}); }

// A whole file: the header chunk, then one track chunk per entry (each gets
// its end-of-track event appended).
inline QByteArray File(int format, int division, const std::vector<QByteArray>& tracks) {
    const int count = static_cast<int>(tracks.size());
    QByteArray out = "MThd" + U32(6) +
                     Bytes({format >> 8, format & 0xFF, count >> 8, count & 0xFF, (division >> 8) & 0xFF,
                            division & 0xFF});
    for (const QByteArray& data : tracks) {
        const QByteArray body = data + EndOfTrack();
        out += "MTrk" + U32(static_cast<quint32>(body.size())) + body;
    }
    return out;
}

// A file of two tracks: a tempo track, then "Melody" with one quarter note
// (key 61); the track list shows "Melody" in its second row.
inline QByteArray TempoAndMelodyFile() {
    return File(1, 480, {SetTempo(1000000), TrackName("Melody") + NoteOn(0, 61) + NoteOff(480, 61)});
}

}  // namespace nuvelo::test::smf

namespace nuvelo::test::smf {

// A performance-sized file: a conductor track with tempo, meter and key, then
// `tracks` - 1 played tracks sharing `notes` notes between them. Each note
// comes with a controller, a swell of pitch bends written with running status
// and now and then a lyric, as a played recording has, so that every kind of
// event the reader logs is walked many times.
inline QByteArray PerformanceFile(int notes = 7500, int tracks = 3) {
    std::vector<QByteArray> chunks;
    QByteArray conductor = TrackName("Conductor") + SetTempo(500000) + TimeSignature(4, 2) +
                           Meta(0, 0x59, Bytes({0xFE, 0}));
    conductor += Meta(1920, 0x51, Bytes({0x07, 0xA1, 0x20}));
    chunks.push_back(conductor);
    const int played = tracks > 1 ? tracks - 1 : 1;
    for (int t = 0; t < played; ++t) {
        const int channel = t % 16;
        QByteArray data = TrackName("Voice " + QByteArray::number(t + 1));
        data += VarLen(0) + Bytes({0xC0 | channel, 40 + t});
        const int count = notes / played + (t < notes % played ? 1 : 0);
        for (int n = 0; n < count; ++n) {
            const int key = 48 + (n * 7 + t * 5) % 36;
            data += VarLen(n % 4 == 0 ? 0 : 60) + Bytes({0xB0 | channel, 11, 64 + n % 64});
            data += VarLen(0) + Bytes({0x90 | channel, key, 70 + n % 50});
            data += VarLen(10) + Bytes({0xE0 | channel, n % 128, 64});
            for (int b = 1; b < 6; ++b) {
                data += VarLen(20) + Bytes({(n + b) % 128, 64 + b});
            }
            if (n % 8 == 0) {
                data += Meta(0, 0x05, "la-" + QByteArray::number(n));
            }
            data += VarLen(130) + Bytes({0x80 | channel, key, 64});
        }
        chunks.push_back(data);
    }
    return File(1, 480, chunks);
}

}  // namespace nuvelo::test::smf
