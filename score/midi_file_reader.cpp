#include "score/midi_file_reader.h"

#include "platform/regular_file.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <cmath>
#include <limits>

namespace nuvelo {

namespace {

// The readable limit: never past the image, whatever the caller asks.
qint64 Limit(const QByteArray& image, qint64 end) { return std::clamp<qint64>(end, 0, image.size()); }

bool Fits(const QByteArray& image, qint64 pos, qint64 end, qint64 count) {
    return pos >= 0 && count >= 0 && count <= Limit(image, end) - pos;
}

quint8 At(const QByteArray& image, qint64 pos) { return static_cast<quint8>(image[pos]); }

const char* const TextEventLabels[] = {"Text", "Copyright", "TrackName", "Instrument", "Lyric", "Marker", "CuePoint"};

// The line for a track chunk that is not where track `track` should begin.
// When the chunk before it ran past the end of the file, or something follows
// it that is not a track although it does not close with its end-of-track
// event, that chunk's length is wrong, and the fault lies in its track.
QString MissingTrackLine(const QByteArray& image, const std::vector<MidiTrackChunk>& tracks, qint64 pos, int track) {
    if (!tracks.empty()) {
        const MidiTrackChunk& before = tracks.back();
        const bool ranPast = before.End < before.Start + before.Length;
        const bool closed = before.End - before.Start >= 3 && At(image, before.End - 3) == 0xFF &&
                            At(image, before.End - 2) == 0x2F && At(image, before.End - 1) == 0x00;
        if (ranPast || (!closed && pos < image.size()))
            return QStringLiteral("[ERROR] Bad chunk length at track ") + QString::number(track - 1);
    }
    return QStringLiteral("[ERROR] Missing MTrk at track ") + QString::number(track);
}

// Whether a variable-length quantity at pos has its last byte before end.
bool QuantityEnds(const QByteArray& image, qint64 pos, qint64 end) {
    for (qint64 at = pos; at < Limit(image, end); ++at)
        if ((At(image, at) & 0x80) == 0)
            return true;
    return false;
}

// Overwrites bytes in place, keeping their memory when nothing else shares it.
void SetBytes(QByteArray& bytes, std::string_view value) {
    bytes.resize(0);
    bytes.append(value.data(), static_cast<qsizetype>(value.size()));
}

// Names, tempo and meter start from the file format's defaults at every import,
// so a file that sets none of them does not inherit the previous file's.
void ResetImportState(MidiReaderState& state) {
    for (QByteArray& name : state.MidiTrackNames) {
        name.resize(0);
        state.SpareTrackNames.push_back(std::move(name));
    }
    state.MidiTrackNames.clear();
    state.MidiImportBpm = 120;
    SetBytes(state.MidiImportRhythm, "4/4");
    // Emptied but kept, with their memory: the next import reuses it.
    for (MidiNoteList& list : state.TrackNoteLists) {
        list.Records.clear();
        list.Truncated = false;
        // All bytes 0xFF: -1 for every key, in one call.
        if (!list.NewestOpen.empty())
            std::memset(list.NewestOpen.data(), 0xFF, list.NewestOpen.size() * sizeof(int));
        list.OpenBefore.clear();
    }
    ResetTempoMap(state);
}

// Keys with an index of open notes: all a data byte can hold, so that a walk
// never searches; keys beyond come only from callers of NoteListStart.
constexpr int IndexedKeyCount = 256;

// Whether anyone takes the log's lines: without a sink none is formatted.
bool Logs(const MidiImportLog& log) { return static_cast<bool>(log.AddLine) || static_cast<bool>(log.AddBytes); }

MidiNoteList* NoteList(MidiReaderState& state, int track) {
    if (track < 1 || track >= static_cast<int>(state.TrackNoteLists.size()))
        return nullptr;
    return &state.TrackNoteLists[track];
}

// The first record of a list: the list is capped, so it takes its full size
// at once instead of being copied a dozen times as it grows.
void ReserveNoteList(MidiNoteList& list) {
    list.Records.reserve(MidiNoteListCapacity);
    list.OpenBefore.reserve(MidiNoteListCapacity);
}

// `count` rests from `start`, `step` ticks each but the last, which ends at
// `end` at the latest. Each is opened and closed at once, as NoteListStart
// and NoteListEnd with key 0 leave it: the key-0 note open before them stays
// the newest one open. A long gap makes two thousand of these, so they skip
// the open-note bookkeeping.
void AddRests(MidiNoteList& list, qint64 start, qint64 step, qint64 end, qint64 count) {
    if (count <= 0)
        return;
    if (list.Records.empty())
        ReserveNoteList(list);
    const int openBefore = list.NewestOpen.empty() ? -1 : list.NewestOpen[0];
    // Appended one by one: the room is reserved, and each record is written once.
    qint64 at = start;
    for (qint64 k = 0; k < count; ++k, at += step) {
        list.Records.push_back(MidiNoteRecord{0, at, std::min(step, end - at)});
        list.OpenBefore.push_back(openBefore);
    }
}

// Builds the log lines of a walk in one reused buffer: numbers are written
// straight into it and a line becomes a QString only for a sink that takes
// one, so a long file logs without an allocation per event. The buffers are
// the state's, kept from walk to walk; one walk writes at a time.
class LineWriter {
public:
    LineWriter(const MidiImportLog& log, MidiReaderState& state)
        : log_(log), line_(state.LogLineBuffer), time_(state.LogTimeBuffer) {}

    bool Wanted() const { return Logs(log_); }

    // The start of an event line: its time and track.
    LineWriter& Begin(const MidiReaderState& state, qint64 tick, int ticksPerQuarter, int track) {
        // Events often share a tick; its time is worked out once. The timing
        // does not change during a walk.
        if (tick != timeTick_ || ticksPerQuarter != timeQuarter_ || track != timeTrack_ || !timeValid_) {
            time_.clear();
            AppendMidiTime(time_, state, tick, ticksPerQuarter);
            time_.append("  Tr");
            char digits[16];
            time_.append(digits, std::to_chars(std::begin(digits), std::end(digits), track).ptr);
            time_.append("  ");
            timeTick_ = tick;
            timeQuarter_ = ticksPerQuarter;
            timeTrack_ = track;
            timeValid_ = true;
        }
        length_ = 0;
        return Add(time_);
    }
    // The start of a line that belongs to no event.
    LineWriter& Plain() {
        length_ = 0;
        return *this;
    }
    // The line's bytes are the first length_ of line_, which only grows: a
    // piece is copied in with one bounds check instead of a string append.
    LineWriter& Add(std::string_view text) {
        Room(text.size());
        std::memcpy(line_.data() + length_, text.data(), text.size());
        length_ += text.size();
        return *this;
    }
    LineWriter& Add(qint64 number) {
        char digits[24];
        const auto done = std::to_chars(std::begin(digits), std::end(digits), number);
        return Add(std::string_view(digits, static_cast<size_t>(done.ptr - digits)));
    }
    LineWriter& Add(int number) { return Add(static_cast<qint64>(number)); }
    LineWriter& Hex(int value) {
        static const char Digits[] = "0123456789ABCDEF";
        const char pair[2] = {Digits[(value >> 4) & 0x0F], Digits[value & 0x0F]};
        return Add(std::string_view(pair, 2));
    }
    // Emits the line; `text` (a text event's own bytes) ends it.
    void End(QByteArrayView text = {}) {
        if (log_.AddBytes) {
            const size_t textSize = static_cast<size_t>(text.size());
            Room(textSize);
            if (textSize > 0)
                std::memcpy(line_.data() + length_, text.data(), textSize);
            log_.AddBytes(std::string_view(line_.data(), length_ + textSize));
        }
        if (log_.AddLine) {
            // ASCII but for a tempo in the user's number format, which is UTF-8.
            QString line = QString::fromUtf8(line_.data(), static_cast<qsizetype>(length_));
            if (!text.isEmpty())
                line += log_.DecodeText ? log_.DecodeText(text.toByteArray()) : QString::fromLatin1(text);
            log_.AddLine(line);
        }
    }

private:
    void Room(size_t more) {
        if (line_.size() - length_ < more)
            line_.resize(std::max<size_t>(2 * line_.size(), std::max<size_t>(length_ + more, 256)));
    }

    const MidiImportLog& log_;
    std::string& line_;
    size_t length_ = 0;
    std::string& time_;  // "1920t  2.000s  Tr2  " for timeTick_ and its track, once timeValid_
    qint64 timeTick_ = 0;
    int timeQuarter_ = 0;
    int timeTrack_ = 0;
    bool timeValid_ = false;
};

// Walk of one track. Holds the position, the tick and the running status.
class TrackWalk {
public:
    TrackWalk(const QByteArray& image, qint64 start, qint64 end, int q, MidiPass pass, MidiReaderState& state,
              const MidiImportLog& log, int track)
        : image_(image),
          end_(Limit(image, end)),
          pos_(std::clamp<qint64>(start, 0, end_)),
          q_(q),
          convert_(pass == MidiPass::Convert),
          state_(state),
          track_(track),
          writer_(log, state),
          logging_(convert_ && writer_.Wanted()) {}

    MidiTrackWalkEnd Run();

private:
    MidiTrackWalkEnd Stop(const char* reason, qint64 at);
    void ChannelEvent(int status, int data1, int data2);
    void FillRests(int channel, int velocity);
    // A meta event whose data (length bytes) starts at pos_; false at end of track.
    bool MetaEvent(int type, qint64 length);
    // The byte readers of the walk: as ReadByte and ReadVarLen at pos_, which
    // lies within the image, and inlined, as they run for every byte.
    std::optional<int> Byte() {
        if (pos_ >= end_)
            return std::nullopt;
        return static_cast<quint8>(data_[pos_++]);
    }
    std::optional<qint32> VarLen() {
        qint64 at = pos_;
        qint64 value = 0;
        for (;;) {
            if (at >= end_)
                return std::nullopt;
            const quint8 b = static_cast<quint8>(data_[at++]);
            value = value << 7 | (b & 0x7F);
            if (value > std::numeric_limits<qint32>::max())
                return std::nullopt;
            if ((b & 0x80) == 0)
                break;
        }
        pos_ = at;
        return static_cast<qint32>(value);
    }

    // An event line at `tick` (the current tick by default); finish it with End().
    LineWriter& Line(qint64 tick) { return writer_.Begin(state_, tick, q_, track_); }
    LineWriter& Line() { return Line(tick_); }
    void LogChannel(qint64 tick, int kind, int channel, int data1, int data2);

    const QByteArray& image_;
    const char* const data_ = image_.constData();
    const qint64 end_;
    qint64 pos_;
    const int q_;
    const bool convert_;
    MidiReaderState& state_;
    const int track_;
    qint64 tick_ = 0;
    int runningStatus_ = 0;
    qint64 lastNoteEnd_ = 0;
    LineWriter writer_;
    // The convert pass logs every event, when someone takes the lines.
    const bool logging_;
};

MidiTrackWalkEnd TrackWalk::Stop(const char* reason, qint64 at) {
    if (convert_ && writer_.Wanted())
        writer_.Plain()
            .Add("[WARN] Track ")
            .Add(track_)
            .Add(": ")
            .Add(reason)
            .Add(" at byte ")
            .Add(at)
            .Add("; the rest of the track is skipped.")
            .End();
    return MidiTrackWalkEnd::Stopped;
}

MidiTrackWalkEnd TrackWalk::Run() {
    static const char* const CutOff = "event cut off by the end of the track";
    while (pos_ < end_) {
        const qint64 deltaAt = pos_;
        const auto delta = VarLen();
        if (!delta)
            return Stop(QuantityEnds(image_, pos_, end_) ? "delta time beyond 32 bits"
                                                         : "delta time cut off by the end of the track",
                        deltaAt);
        tick_ += *delta;
        if (pos_ >= end_)
            break;

        const qint64 eventAt = pos_;
        const int lead = *Byte();
        int status = lead;
        int data1 = -1;
        if (lead < 0x80) {
            if (runningStatus_ == 0)
                return Stop("data byte without a running status", eventAt);
            status = runningStatus_;
            data1 = lead;
        } else if (lead < 0xF0) {
            // Only channel messages carry a running status; sysex and meta events
            // between them leave it in force.
            runningStatus_ = lead;
        }

        switch (status >> 4) {
            case 0x8:
            case 0x9:
            case 0xA:
            case 0xB:
            case 0xE: {
                if (data1 < 0) {
                    const auto b = Byte();
                    if (!b)
                        return Stop(CutOff, eventAt);
                    data1 = *b;
                }
                const auto data2 = Byte();
                if (!data2)
                    return Stop(CutOff, eventAt);
                if (convert_)
                    ChannelEvent(status, data1, *data2);
                break;
            }
            case 0xC:
            case 0xD:
                if (data1 < 0) {
                    const auto b = Byte();
                    if (!b)
                        return Stop(CutOff, eventAt);
                    data1 = *b;
                }
                if (logging_)
                    LogChannel(tick_, status >> 4, status & 0x0F, data1, 0);
                break;
            default:
                if (status == 0xF0 || status == 0xF7) {
                    const auto length = VarLen();
                    if (!length || !Fits(image_, pos_, end_, *length))
                        return Stop(CutOff, eventAt);
                    if (logging_)
                        Line().Add(status == 0xF0 ? "SysEx F0 len=" : "SysEx F7 len=").Add(*length).End();
                    pos_ += *length;
                } else if (status == 0xFF) {
                    const auto type = Byte();
                    const auto length = type ? VarLen() : std::nullopt;
                    if (!length || !Fits(image_, pos_, end_, *length))
                        return Stop(CutOff, eventAt);
                    const qint64 dataAt = pos_;
                    const bool more = MetaEvent(*type, *length);
                    pos_ = dataAt + *length;
                    if (!more)
                        return MidiTrackWalkEnd::EndOfTrack;
                }
                // F1..F6 and F8..FE carry nothing more.
                break;
        }
    }
    return MidiTrackWalkEnd::EndOfData;
}

void TrackWalk::ChannelEvent(int status, int data1, int data2) {
    const int kind = status >> 4;
    const int channel = status & 0x0F;
    const bool noteOn = kind == 0x9 && data2 > 0;
    if (noteOn)
        FillRests(channel, data2);
    if (logging_)
        LogChannel(tick_, kind, channel, data1, data2);
    if (noteOn) {
        NoteListStart(state_, track_, data1, tick_);
    } else if (kind == 0x8 || kind == 0x9) {
        NoteListEnd(state_, track_, data1, tick_);
        lastNoteEnd_ = tick_;
    }
}

void TrackWalk::FillRests(int channel, int velocity) {
    MidiNoteList* list = NoteList(state_, track_);
    if (list == nullptr || q_ <= 0 || lastNoteEnd_ >= tick_)
        return;
    // One rest a quarter, the last one shorter. A long gap at a small division
    // would otherwise make rests far beyond what a score can hold.
    const qint64 needed = (tick_ - lastNoteEnd_ - 1) / q_ + 1;
    const qint64 room = MidiNoteListCapacity - static_cast<qint64>(list->Records.size());
    const qint64 count = std::clamp<qint64>(needed, 0, room);
    if (!logging_) {
        AddRests(*list, lastNoteEnd_, q_, tick_, count);
        lastNoteEnd_ = std::min(lastNoteEnd_ + count * q_, tick_);
    } else {
        for (qint64 k = 0; k < count; ++k) {
            const qint64 length = std::min<qint64>(tick_ - lastNoteEnd_, q_);
            LogChannel(lastNoteEnd_, 0x9, channel, 0, velocity);
            AddRests(*list, lastNoteEnd_, length, lastNoteEnd_ + length, 1);
            LogChannel(lastNoteEnd_ + length, 0x8, channel, 0, velocity);
            lastNoteEnd_ += length;
        }
    }
    if (needed > room)
        list->Truncated = true;
}

void TrackWalk::LogChannel(qint64 tick, int kind, int channel, int data1, int data2) {
    LineWriter& line = Line(tick);
    switch (kind) {
        case 0x8:
            line.Add("NoteOff  ch=").Add(channel + 1).Add(" key=").Add(data1).Add(" vel=").Add(data2);
            break;
        case 0x9:
            line.Add(data2 > 0 ? "NoteOn   ch=" : "NoteOff  ch=")
                .Add(channel + 1)
                .Add(" key=")
                .Add(data1)
                .Add(" vel=")
                .Add(data2);
            break;
        case 0xA:
            line.Add("PolyAT   ch=").Add(channel + 1).Add(" key=").Add(data1).Add(" press=").Add(data2);
            break;
        case 0xB:
            line.Add("CC       ch=").Add(channel + 1).Add(" cc#=").Add(data1).Add(" val=").Add(data2);
            break;
        case 0xC:
            line.Add("Program  ch=").Add(channel + 1).Add(" prog#=").Add(data1);
            break;
        case 0xD:
            line.Add("ChPress  ch=").Add(channel + 1).Add(" press=").Add(data1);
            break;
        case 0xE:
            line.Add("PitchBend ch=").Add(channel + 1).Add(" val=").Add((data2 % 128) * 128 + (data1 % 128) - 8192);
            break;
        default:
            return;
    }
    line.End();
}

bool TrackWalk::MetaEvent(int type, qint64 length) {
    if (type >= 0x01 && type <= 0x07) {
        const bool fits = length > 0 && Fits(image_, pos_, end_, length);
        const QByteArrayView text = fits ? QByteArrayView(image_).sliced(pos_, length) : QByteArrayView();
        if (!convert_ && track_ >= 1 && track_ < static_cast<int>(state_.MidiTrackNames.size())) {
            // Written over in place: a track may name itself many times.
            QByteArray& name = state_.MidiTrackNames[track_];
            char digits[16];
            const char* const digitsEnd = std::to_chars(std::begin(digits), std::end(digits), track_).ptr;
            name.resize(0);
            name.reserve(2 + (digitsEnd - digits) + 3 + text.size());
            name.append("Tr", 2).append(digits, digitsEnd - digits).append(" - ", 3).append(text);
        }
        if (logging_)
            Line().Add("Meta ").Add(TextEventLabels[type - 1]).Add(": ").End(text);
        return true;
    }
    if (type == 0x2F) {
        if (logging_)
            Line().Add("Meta EndOfTrack").End();
        return false;
    }

    qint64 at = pos_;
    if (type == 0x51 && length >= 3) {
        const qint32 micros = *ReadUInt24BE(image_, at, end_);
        // A tempo of 0 has no speed; it is logged and otherwise ignored.
        if (micros > 0) {
            if (!convert_)
                AddTempoChange(state_, tick_, micros);
            // Halves go to the even neighbour, as the score's own numbers do.
            const double bpm = std::nearbyint(60000000.0 / micros);
            state_.MidiImportBpm = static_cast<int>(std::min<double>(bpm, MidiImportBpmLimit));
        }
        if (logging_) {
            const double bpm = micros > 0 ? 60000000.0 / micros : 0.0;
            // The tempo follows the user's number format; the locale is asked
            // only here, as set-tempo events are few.
            const QByteArray shown = QLocale().toString(bpm, 'f', 3).toUtf8();
            Line()
                .Add("Meta SetTempo: ")
                .Add(micros)
                .Add(" us/qn  (~")
                .Add(std::string_view(shown.constData(), static_cast<size_t>(shown.size())))
                .Add(" BPM)")
                .End();
        }
        return true;
    }
    if (type == 0x58 && length >= 4) {
        const int numerator = *ReadByte(image_, at, end_);
        const int exponent = *ReadByte(image_, at, end_);
        const int clocks = *ReadByte(image_, at, end_);
        const int per24 = *ReadByte(image_, at, end_);
        // Past 2^6 the denominator is no meter a score can show; the event is
        // logged and the rhythm stays.
        const bool usable = exponent <= 6;
        if (usable) {
            // Written over in place, as a file may change meter often.
            char numeratorDigits[8];
            char denominatorDigits[8];
            const char* const numeratorEnd =
                std::to_chars(std::begin(numeratorDigits), std::end(numeratorDigits), numerator).ptr;
            const char* const denominatorEnd =
                std::to_chars(std::begin(denominatorDigits), std::end(denominatorDigits), 1 << exponent).ptr;
            QByteArray& rhythm = state_.MidiImportRhythm;
            rhythm.resize(0);
            rhythm.append(numeratorDigits, numeratorEnd - numeratorDigits)
                .append('/')
                .append(denominatorDigits, denominatorEnd - denominatorDigits);
        }
        if (logging_) {
            LineWriter& line = Line().Add("Meta TimeSig: ").Add(numerator).Add("/");
            if (usable)
                line.Add(1 << exponent);
            else
                line.Add("2^").Add(exponent);
            line.Add("  (clks/beat=").Add(clocks).Add(", 32nds/24clks=").Add(per24).Add(")").End();
        }
        return true;
    }
    if (type == 0x59 && length >= 2) {
        const int sharps = *ReadSignedByte(image_, at, end_);
        const int mode = *ReadByte(image_, at, end_);
        if (logging_)
            Line().Add("Meta KeySig: ").Add(sharps).Add(mode == 0 ? "  major" : "  minor").End();
        return true;
    }
    // Any other type, and a tempo, meter or key event too short for its fields.
    if (logging_)
        Line().Add("Meta 0x").Hex(type).Add(" len=").Add(length).End();
    return true;
}

}  // namespace

std::optional<int> ReadByte(const QByteArray& image, qint64& pos, qint64 end) {
    if (!Fits(image, pos, end, 1))
        return std::nullopt;
    return At(image, pos++);
}

std::optional<int> ReadSignedByte(const QByteArray& image, qint64& pos, qint64 end) {
    const auto b = ReadByte(image, pos, end);
    if (!b)
        return std::nullopt;
    return *b >= 0x80 ? *b - 0x100 : *b;
}

std::optional<int> ReadUInt16BE(const QByteArray& image, qint64& pos, qint64 end) {
    if (!Fits(image, pos, end, 2))
        return std::nullopt;
    const int value = At(image, pos) << 8 | At(image, pos + 1);
    pos += 2;
    return value;
}

std::optional<int> ReadInt16BE(const QByteArray& image, qint64& pos, qint64 end) {
    const auto value = ReadUInt16BE(image, pos, end);
    if (!value)
        return std::nullopt;
    return *value >= 0x8000 ? *value - 0x10000 : *value;
}

std::optional<qint32> ReadUInt24BE(const QByteArray& image, qint64& pos, qint64 end) {
    if (!Fits(image, pos, end, 3))
        return std::nullopt;
    const qint32 value = At(image, pos) << 16 | At(image, pos + 1) << 8 | At(image, pos + 2);
    pos += 3;
    return value;
}

std::optional<quint32> ReadUInt32BE(const QByteArray& image, qint64& pos, qint64 end) {
    if (!Fits(image, pos, end, 4))
        return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | At(image, pos + i);
    pos += 4;
    return value;
}

std::optional<qint32> ReadVarLen(const QByteArray& image, qint64& pos, qint64 end) {
    qint64 at = pos;
    qint64 value = 0;
    for (;;) {
        const auto b = ReadByte(image, at, end);
        if (!b)
            return std::nullopt;
        value = value << 7 | (*b & 0x7F);
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
        if ((*b & 0x80) == 0)
            break;
    }
    pos = at;
    return static_cast<qint32>(value);
}

std::optional<QByteArray> ReadChars(const QByteArray& image, qint64& pos, qint64 end, qint64 count) {
    if (!Fits(image, pos, end, count))
        return std::nullopt;
    QByteArray chars = image.mid(pos, count);
    pos += count;
    return chars;
}

QByteArray ReadAnsiString(const QByteArray& image, qint64 pos, qint64 count, qint64 end) {
    if (count <= 0 || !Fits(image, pos, end, count))
        return {};
    return image.mid(pos, count);
}

QString HexByte(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

bool ReadFileBytes(const QString& path, QByteArray& image) {
    // Only a regular file, and no bigger than a score file may be: a pipe
    // would keep the import waiting and a device such as /dev/zero never ends.
    RegularFileRead file = ReadRegularFile(path, MaxMidiFileBytes);
    image = file.Ok() ? std::move(file.Bytes) : QByteArray();
    return !image.isEmpty();
}

MidiFile ScanMidiFile(const QString& path, MidiReaderState& state, const MidiImportLog& log) {
    QByteArray image;
    if (!ReadFileBytes(path, image)) {
        ResetImportState(state);
        MidiFile file;
        file.Error = QStringLiteral("[ERROR] Cannot read file: ") + path;
        LogLine(log, file.Error);
        return file;
    }
    return ScanMidiImage(image, state, log);
}

MidiFile ScanMidiImage(const QByteArray& image, MidiReaderState& state, const MidiImportLog& log) {
    MidiFile file;
    ScanMidiImage(image, state, log, file);
    return file;
}

void ScanMidiImage(const QByteArray& image, MidiReaderState& state, const MidiImportLog& log, MidiFile& file) {
    ResetImportState(state);

    file.Image = image;
    file.Format = 0;
    file.TrackCount = 0;
    file.Division = 0;
    file.Tracks.clear();
    file.Error.clear();
    const auto fail = [&](const QString& line) {
        file.Error = line;
        LogLine(log, line);
    };

    const qint64 size = image.size();
    qint64 pos = 0;
    if (size < 14 || QByteArrayView(image).first(4) != "MThd")
        return fail(QStringLiteral("[ERROR] Not a standard MIDI file (missing MThd)"));
    pos += 4;
    const quint32 headerLength = *ReadUInt32BE(image, pos, size);
    file.Format = *ReadUInt16BE(image, pos, size);
    file.TrackCount = *ReadUInt16BE(image, pos, size);
    file.Division = *ReadInt16BE(image, pos, size);
    if (headerLength > 6)
        pos += headerLength - 6;

    // Formatted only for a sink, and without a QString each.
    const bool logs = Logs(log);
    LineWriter line(log, state);
    if (logs) {
        line.Plain().Add("===== MIDI Header =====").End();
        line.Plain()
            .Add("Format: ")
            .Add(file.Format)
            .Add(", Tracks: ")
            .Add(file.TrackCount)
            .Add(", Division: ")
            .Add(file.Division)
            .End();
    }

    state.MidiIsSmpte = file.Division < 0;
    state.MidiUsPerTick = 0;
    if (!state.MidiIsSmpte) {
        if (logs && file.Division == 0)
            line.Plain().Add("[WARN] Invalid PPQN division; timing may be incorrect.").End();
        if (logs)
            line.Plain().Add("Timing: PPQN = ").Add(file.Division).End();
        state.MidiPpqn = file.Division;
    } else {
        const int high = (file.Division >> 8) & 0xFF;
        state.MidiSmpteFps = -(high >= 0x80 ? high - 0x100 : high);
        state.MidiSmpteTicksPerFrame = file.Division & 0xFF;
        if (state.MidiSmpteFps < 1 || state.MidiSmpteTicksPerFrame < 1) {
            if (logs)
                line.Plain().Add("[WARN] Invalid SMPTE division; timing may be incorrect.").End();
            state.MidiUsPerTick = 0;
        } else {
            state.MidiUsPerTick = 1000000.0 / (state.MidiSmpteTicksPerFrame * state.MidiSmpteFps);
        }
        if (logs)
            line.Plain()
                .Add("Timing: SMPTE ")
                .Add(state.MidiSmpteFps)
                .Add(" fps, ")
                .Add(state.MidiSmpteTicksPerFrame)
                .Add(" ticks/frame")
                .End();
        state.MidiPpqn = 480;
    }

    // Every chunk takes at least its 8-byte head, so a header that claims
    // more tracks than the file holds does not reserve for them.
    file.Tracks.reserve(
        static_cast<size_t>(std::min<qint64>(file.TrackCount, std::max<qint64>(size - pos, 0) / 8 + 1)));
    for (int track = 1; track <= file.TrackCount; ++track) {
        // Compared in place: a file may hold thousands of chunks.
        const bool tagged = Fits(image, pos, size, 4) && QByteArrayView(image).sliced(pos, 4) == "MTrk";
        if (tagged)
            pos += 4;
        const auto length = tagged ? ReadUInt32BE(image, pos, size) : std::nullopt;
        if (!length)
            return fail(tagged ? QStringLiteral("[ERROR] Missing MTrk at track ") + QString::number(track)
                               : MissingTrackLine(image, file.Tracks, pos, track));
        const MidiTrackChunk entry{pos, *length, std::min<qint64>(pos + *length, size)};
        if (logs && entry.End < pos + entry.Length)
            line.Plain()
                .Add("[WARN] Track ")
                .Add(track)
                .Add(": chunk length ")
                .Add(entry.Length)
                .Add(" runs past the end of the file; only ")
                .Add(entry.End - entry.Start)
                .Add(" bytes are read.")
                .End();
        file.Tracks.push_back(entry);
        pos += entry.Length;
    }

    std::vector<MidiNoteList>& lists = state.TrackNoteLists;
    const size_t listCount = static_cast<size_t>(file.TrackCount) + 1;
    for (; lists.size() > listCount; lists.pop_back())
        state.SpareNoteLists.push_back(std::move(lists.back()));
    for (; lists.size() < listCount && !state.SpareNoteLists.empty(); state.SpareNoteLists.pop_back())
        lists.push_back(std::move(state.SpareNoteLists.back()));
    lists.resize(listCount);
    std::vector<QByteArray>& names = state.MidiTrackNames;
    for (; names.size() < listCount && !state.SpareTrackNames.empty(); state.SpareTrackNames.pop_back())
        names.push_back(std::move(state.SpareTrackNames.back()));
    names.resize(listCount);

    if (!state.MidiIsSmpte) {
        for (int track = 1; track <= file.TrackCount; ++track) {
            const MidiTrackChunk& chunk = file.Tracks[track - 1];
            ParseMidiTrack(image, chunk.Start, chunk.End, file.Division, MidiPass::Scan, state, log, track);
        }
        BuildTempoTimeline(state, file.Division);
    }
}

MidiTrackWalkEnd ParseMidiTrack(const QByteArray& image, qint64 start, qint64 end, int ticksPerQuarter, MidiPass pass,
                                MidiReaderState& state, const MidiImportLog& log, int track) {
    return TrackWalk(image, start, end, ticksPerQuarter, pass, state, log, track).Run();
}

std::optional<MidiTrackWalkEnd> ConvertMidiTrack(const MidiFile& file, int track, MidiReaderState& state,
                                                 const MidiImportLog& log) {
    if (!file.Ok() || track < 1 || track > static_cast<int>(file.Tracks.size()))
        return std::nullopt;
    const MidiTrackChunk& chunk = file.Tracks[track - 1];
    return ParseMidiTrack(file.Image, chunk.Start, chunk.End, state.MidiPpqn, MidiPass::Convert, state, log, track);
}

void NoteListStart(MidiReaderState& state, int track, int key, qint64 tick) {
    MidiNoteList* list = NoteList(state, track);
    if (list == nullptr)
        return;
    if (list->Records.size() >= static_cast<size_t>(MidiNoteListCapacity)) {
        list->Truncated = true;
        return;
    }
    const int index = static_cast<int>(list->Records.size());
    if (index == 0)
        ReserveNoteList(*list);
    list->Records.push_back(MidiNoteRecord{key, tick, 0});
    if (key < 0 || key >= IndexedKeyCount) {
        list->OpenBefore.push_back(-1);
        return;
    }
    if (list->NewestOpen.empty())
        list->NewestOpen.assign(IndexedKeyCount, -1);
    list->OpenBefore.push_back(list->NewestOpen[key]);
    list->NewestOpen[key] = index;
}

void NoteListEnd(MidiReaderState& state, int track, int key, qint64 tick) {
    MidiNoteList* list = NoteList(state, track);
    if (list == nullptr)
        return;
    if (key < 0 || key >= IndexedKeyCount) {
        for (auto it = list->Records.rbegin(); it != list->Records.rend(); ++it) {
            if (it->Key == key && it->LengthTicks == 0) {
                it->LengthTicks = tick - it->StartTick;
                return;
            }
        }
        return;
    }
    if (list->NewestOpen.empty() || list->NewestOpen[key] < 0)
        return;
    const int index = list->NewestOpen[key];
    MidiNoteRecord& record = list->Records[static_cast<size_t>(index)];
    record.LengthTicks = tick - record.StartTick;
    // A note that ends where it starts keeps length 0 and so stays open.
    if (record.LengthTicks != 0)
        list->NewestOpen[key] = list->OpenBefore[static_cast<size_t>(index)];
}

namespace {

// Puts the timeline's memory aside for the next one to build in.
void DropTempoTimeline(MidiReaderState& state) {
    if (state.TempoTimeline) {
        state.SpareTimeline = std::move(*state.TempoTimeline);
        state.TempoTimeline.reset();
    }
}

}  // namespace

void ResetTempoMap(MidiReaderState& state) {
    state.TempoMap.assign(1, TempoMapEntry{0, 500000});
    DropTempoTimeline(state);
}

void AddTempoChange(MidiReaderState& state, qint64 tick, qint32 microsPerQuarter) {
    state.TempoMap.push_back(TempoMapEntry{tick, microsPerQuarter});
}

void BuildTempoTimeline(MidiReaderState& state, int ticksPerQuarter) {
    DropTempoTimeline(state);
    // Without ticks per quarter there is no time to give; times then read 0.
    if (ticksPerQuarter <= 0)
        return;
    std::vector<TempoTimelineEntry> timeline = std::move(state.SpareTimeline);
    timeline.clear();
    timeline.reserve(state.TempoMap.size());
    // Changes of one track come in tick order; only several tempo tracks need sorting.
    bool sorted = true;
    for (const TempoMapEntry& entry : state.TempoMap) {
        sorted = sorted && (timeline.empty() || timeline.back().Tick <= entry.Tick);
        // The entry's place in the map rides in StartMs until the times are worked out.
        timeline.push_back(
            TempoTimelineEntry{entry.Tick, entry.MicrosPerQuarter, static_cast<double>(timeline.size())});
    }
    // By tick and then by place in the map, so the reset entry stays ahead of a
    // change at tick 0: a stable order without the buffer a stable sort takes.
    if (!sorted)
        std::sort(timeline.begin(), timeline.end(), [](const TempoTimelineEntry& a, const TempoTimelineEntry& b) {
            return a.Tick != b.Tick ? a.Tick < b.Tick : a.StartMs < b.StartMs;
        });
    if (!timeline.empty())
        timeline.front().StartMs = 0;
    for (size_t i = 1; i < timeline.size(); ++i) {
        const TempoTimelineEntry& before = timeline[i - 1];
        timeline[i].StartMs = before.StartMs + (before.MicrosPerQuarter / 1000.0) *
                                                   static_cast<double>(timeline[i].Tick - before.Tick) /
                                                   ticksPerQuarter;
    }
    state.TempoTimeline = std::move(timeline);
}

double TicksToMilliseconds(const MidiReaderState& state, qint64 tick, int ticksPerQuarter) {
    if (ticksPerQuarter <= 0)
        return 0;
    if (!state.TempoTimeline || state.TempoTimeline->empty())
        return static_cast<double>(tick) / ticksPerQuarter * 500.0;
    const auto& timeline = *state.TempoTimeline;
    auto after = std::upper_bound(timeline.begin(), timeline.end(), tick,
                                  [](qint64 t, const TempoTimelineEntry& e) { return t < e.Tick; });
    if (after == timeline.begin())
        return 0;
    const TempoTimelineEntry& entry = *(after - 1);
    if (entry.Tick == tick)
        return entry.StartMs;
    return entry.StartMs + static_cast<double>(tick - entry.Tick) / ticksPerQuarter * (entry.MicrosPerQuarter / 1000.0);
}

QString FormatMidiTime(const MidiReaderState& state, qint64 tick, int ticksPerQuarter) {
    std::string text;
    AppendMidiTime(text, state, tick, ticksPerQuarter);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// Seconds with three decimals, whatever the locale, and a value exactly
// halfway rounded away from zero ("0.3125" gives "0.313"), as the log has
// always shown them. to_chars rounds the exact value correctly, so only an
// exact half can come out otherwise; a double that ends in an exact half of a
// thousandth is an odd number of sixteenths (1/2000 = 125/16 thousandths), and
// four decimals write it exactly.
void AppendSeconds(std::string& out, double seconds) {
    char buffer[400];
    const double sixteenths = seconds * 16.0;
    const bool half =
        std::isfinite(sixteenths) && sixteenths == std::floor(sixteenths) && std::fmod(sixteenths, 2.0) != 0.0;
    const auto done =
        std::to_chars(std::begin(buffer), std::end(buffer), seconds, std::chars_format::fixed, half ? 4 : 3);
    if (done.ec != std::errc()) {
        out.append(QByteArray::number(seconds, 'f', 3).toStdString());
        return;
    }
    if (!half) {
        out.append(buffer, done.ptr);
        return;
    }
    // Drop the final 5 and carry one into the digits before it.
    char* const last = done.ptr - 1;
    char* const first = buffer[0] == '-' ? buffer + 1 : buffer;
    char* at = last - 1;
    while (at >= first && (*at == '.' || *at == '9')) {
        if (*at == '9')
            *at = '0';
        --at;
    }
    if (at >= first) {
        ++*at;
        out.append(buffer, last);
    } else {
        // Every digit was a 9: one more digit in front.
        out.append(buffer, first);
        out.push_back('1');
        out.append(first, last);
    }
}

}  // namespace

void AppendMidiTime(std::string& out, const MidiReaderState& state, qint64 tick, int ticksPerQuarter) {
    double ms = 0;
    if (state.MidiIsSmpte && state.MidiUsPerTick > 0)
        ms = static_cast<double>(tick) * state.MidiUsPerTick / 1000.0;
    else if (!state.MidiIsSmpte && state.TempoTimeline && ticksPerQuarter > 0)
        ms = TicksToMilliseconds(state, tick, ticksPerQuarter);
    char buffer[64];
    auto done = std::to_chars(std::begin(buffer), std::end(buffer), tick);
    out.append(buffer, done.ptr);
    out.append("t  ");
    AppendSeconds(out, ms / 1000.0);
    out.push_back('s');
}

void LogLine(const MidiImportLog& log, const QString& text) {
    if (log.AddLine)
        log.AddLine(text);
    if (log.AddBytes) {
        const QByteArray bytes = text.toUtf8();
        log.AddBytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
}

}  // namespace nuvelo
