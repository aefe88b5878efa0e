#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace nuvelo {

// The system's MIDI output device ("device 0"). One short channel-voice message
// at a time, delivered at once and in call order. Channel checking happens here,
// at the boundary: a status below 0x80 or above 0xEF, or a data byte above 127,
// is not sent and Send returns false.
class MidiOutPort {
public:
    virtual ~MidiOutPort() = default;
    // Opening an open port succeeds without doing anything.
    virtual bool Open() = 0;
    virtual bool IsOpen() const = 0;
    // Program change (Cn) and channel pressure (Dn) carry one data byte; data2 is ignored.
    virtual bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
    // A message meant to sound at idealTime (the clock's seconds). A port that
    // plays in real time places it at idealTime plus its output latency, so that
    // a late wake-up of the sender does not show in the rhythm; the others send
    // it at once, as Send does.
    virtual bool SendAt(double idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        (void)idealTime;
        return Send(status, data1, data2);
    }
    // How much later than its ideal time a message sent with SendAt sounds;
    // 0 for a port that sends everything at once.
    virtual double OutputLatency() const { return 0.0; }
    // Closing a port that never opened reports failure.
    virtual bool Close() = 0;
};

// True when status is a channel-voice status and the data fit in 7 bits.
bool IsValidShortMessage(int status, int data1, int data2);

class Clock;

// Builds the MIDI output named by NUVELO_MIDI: unset or "fluidsynth" for the
// in-process synthesiser, "record:FILE" for the message log, "wav:FILE" for the
// offline renderer. Returns null and fills error (naming the known backends) for
// an unknown name.
std::unique_ptr<MidiOutPort> CreateMidiOutFromEnvironment(Clock& clock, std::string* error);

}  // namespace nuvelo
