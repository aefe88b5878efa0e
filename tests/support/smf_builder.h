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

}  // namespace nuvelo::test::smf
