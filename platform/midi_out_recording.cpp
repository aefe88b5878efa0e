/*
 * Keeps each accepted short message in memory with the clock's time and, when a log path was
 * given, appends it to the log as a flushed text line. Send and SendAt both go through Record,
 * which counts refused sends instead of keeping them. Open and Close only flip a flag and count
 * their calls. Open fails while FailOpen is set, or when a log was asked for but could not be
 * opened.
 */
#include "platform/midi_out_recording.h"

#include "platform/clock.h"
#include "platform/regular_write.h"

namespace nuvelo {

namespace {

bool HasOneDataByte(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0;
}

}  // namespace

std::vector<std::uint8_t> RecordingMidiOut::Message::Bytes() const {
    if (HasOneDataByte(status)) {
        return {status, data1};
    }
    return {status, data1, data2};
}

RecordingMidiOut::RecordingMidiOut(Clock& clock, const QString& logPath) : clock_(clock) {
    if (!logPath.isEmpty()) {
        logWanted_ = true;
        // Opened now, so that the file exists (empty) from start-up on and a
        // reader never sees the lines of an earlier run. Anything but a
        // regular file fails the open.
        OpenRegularFileForWriting(log_, logPath, QIODevice::WriteOnly | QIODevice::Truncate);
    }
}

bool RecordingMidiOut::Open() {
    // Counted before the early return, so opening an already open port still adds to OpenCount.
    ++opens_;
    if (open_) {
        return true;
    }
    if (failOpen_ || (logWanted_ && !log_.isOpen())) {
        return false;
    }
    open_ = true;
    return true;
}

bool RecordingMidiOut::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    return Record(std::nullopt, status, data1, data2);
}

bool RecordingMidiOut::SendAt(double idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    return Record(idealTime, status, data1, data2);
}

bool RecordingMidiOut::Record(std::optional<double> idealTime, std::uint8_t status, std::uint8_t data1,
                              std::uint8_t data2) {
    if (!open_ || !IsValidShortMessage(status, data1, data2)) {
        ++dropped_;
        return false;
    }
    // data2 is stored as 0 for Cn and Dn, so equal messages compare equal whatever unused byte the
    // caller passed.
    Message m{clock_.Now(), status, data1, HasOneDataByte(status) ? std::uint8_t{0} : data2};
    messages_.push_back(m);
    idealTimes_.push_back(idealTime);
    if (log_.isOpen()) {
        log_.write(FormatLine(m));
        log_.flush();
    }
    return true;
}

bool RecordingMidiOut::Close() {
    ++closes_;
    if (!open_) {
        return false;
    }
    open_ = false;
    return true;
}

QByteArray RecordingMidiOut::FormatLine(const Message& m) {
    QByteArray line = QByteArray::number(m.time, 'f', 6);
    for (std::uint8_t b : m.Bytes()) {
        line += ' ';
        // Each byte becomes two upper-case hex digits: 0x3C gives "3C", 0x09 gives "09".
        line += QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    }
    line += '\n';
    return line;
}

}  // namespace nuvelo
