#pragma once

namespace nuvelo {

class MidiOutPort;
class WavePlayer;
class DialogService;
class Clock;
class EventPump;
class Clipboard;

// The platform services one running program (or one test) hands to the
// subsystems. Not owned: whoever builds this keeps the objects alive.
struct Platform {
    MidiOutPort* midi = nullptr;
    WavePlayer* wave = nullptr;
    DialogService* dialogs = nullptr;
    Clock* clock = nullptr;
    EventPump* pump = nullptr;
    // The desktop clipboard; null for one kept in the program (headless runs).
    Clipboard* clipboard = nullptr;
};

}  // namespace nuvelo
