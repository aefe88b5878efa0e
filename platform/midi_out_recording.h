#pragma once
#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/midi_out.h"

namespace nuvelo {

class Clock;

// Keeps every message it is sent, stamped with the clock's time, so a test can
// read back exactly what went out. With a log file it also writes one line per
// message ("0.125000 93 3C 5A"), flushed at once, so that a check outside the
// process can follow a running program.
class RecordingMidiOut final : public MidiOutPort {
public:
    struct Message {
        double time = 0.0;
        std::uint8_t status = 0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;  // 0 for the one-data-byte kinds (Cn, Dn)

        // The bytes as they go on the wire: two for Cn and Dn, three otherwise.
        std::vector<std::uint8_t> Bytes() const;
        bool operator==(const Message&) const = default;
    };

    explicit RecordingMidiOut(Clock& clock, const QString& logPath = {});  // clock: not owned

    bool Open() override;
    bool IsOpen() const override { return open_; }
    bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool SendAt(double idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool Close() override;

    // Makes the next opens fail, as when no device is there.
    void FailOpen(bool fail) { failOpen_ = fail; }

    const std::vector<Message>& Messages() const { return messages_; }
    // Beside each message, the ideal time it was sent with (none when sent at
    // once). The time stamps and the log stay the moment of sending.
    const std::vector<std::optional<double>>& IdealTimes() const { return idealTimes_; }
    void ClearMessages() {
        messages_.clear();
        idealTimes_.clear();
    }
    // Sends that were refused: port closed or message invalid.
    int DroppedCount() const { return dropped_; }
    int OpenCount() const { return opens_; }
    int CloseCount() const { return closes_; }

    // One log line, as written to the log file.
    static QByteArray FormatLine(const Message& m);

private:
    bool Record(std::optional<double> idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    Clock& clock_;
    QFile log_;
    bool logWanted_ = false;
    bool failOpen_ = false;
    bool open_ = false;
    int dropped_ = 0;
    int opens_ = 0;
    int closes_ = 0;
    std::vector<Message> messages_;
    std::vector<std::optional<double>> idealTimes_;
};

}  // namespace nuvelo
