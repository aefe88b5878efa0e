/*
 * Builds the platform from Qt backends, with one QtPlatform owning a clock, event pump, dialogs,
 * font registry, clipboard, a recording wave player and the MIDI output chosen from the
 * environment. Services hands out raw pointers to these members, so the platform must outlive
 * their users; CreateRealPlatform returns it only once the MIDI output exists.
 */
#include "app/real_platform.h"

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs_qt.h"
#include "platform/event_pump.h"
#include "platform/font_registry.h"
#include "platform/midi_out.h"
#include "platform/wave_player.h"

namespace nuvelo {

namespace {

class QtPlatform final : public RealPlatform {
public:
    QtPlatform() : recording_(CreateQtWavePlayer(clock_)) {}

    // False, with the reason in error, when NUVELO_MIDI names no known output.
    bool CreateMidiOut(std::string* error) {
        midi_ = CreateMidiOutFromEnvironment(clock_, error);
        return midi_ != nullptr;
    }

    AppServices Services() override {
        AppServices services;
        services.platform = Platform{midi_.get(), recording_.get(), &dialogs_, &clock_, &pump_, &clipboard_};
        services.MakeWavePlayer = [this] { return CreateQtWavePlayer(clock_); };
        services.Fonts = &fonts_;
        return services;
    }

    QtDialogs& Dialogs() override { return dialogs_; }

private:
    // Declared first, so it is built before the recorder and MIDI port that use it and destroyed
    // after them.
    SystemClock clock_;
    QtEventPump pump_;
    QtDialogs dialogs_;
    QtFontRegistry fonts_;
    QtClipboard clipboard_;
    std::unique_ptr<WavePlayer> recording_;
    std::unique_ptr<MidiOutPort> midi_;  // stamps its messages with clock_
};

}  // namespace

std::unique_ptr<RealPlatform> CreateRealPlatform(std::string* error) {
    auto platform = std::make_unique<QtPlatform>();
    if (!platform->CreateMidiOut(error)) {
        return nullptr;
    }
    return platform;
}

}  // namespace nuvelo
