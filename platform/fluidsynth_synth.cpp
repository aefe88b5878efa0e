/*
 * Wraps one FluidSynth synthesiser. The library's log is routed into a Qt category once per
 * process. Create builds the settings and the synth from Options and loads the soundfont. Apply
 * turns one raw MIDI short message into the matching library call. The destructor frees the synth
 * before the settings it was built from.
 */
#include "platform/fluidsynth_synth.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <fluidsynth.h>
#include <mutex>

#include "platform/midi_out.h"

namespace nuvelo {

namespace {

// The category enables warnings and above by default, so the debug output from LogToQt stays
// hidden unless debug logging is switched on.
Q_LOGGING_CATEGORY(lcFluid, "nuvelo.fluidsynth", QtWarningMsg)

const char* const kDefaultSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";

// FluidSynth prints its own errors to stderr; a missing audio device is an
// expected outcome here, so its complaints go to a debug category instead.
void LogToQt(int level, const char* message, void*) {
    // FluidSynth levels rise with verbosity, from PANIC up to DBG, so panic, error and warning
    // pass and info and debug are dropped.
    if (level <= FLUID_WARN) {
        qCDebug(lcFluid, "%s", message);
    }
}

void RouteFluidLogOnce() {
    // call_once installs the handlers once per process, even when instances are created from
    // several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, LogToQt, nullptr);
        }
    });
}

}  // namespace

QString SoundfontPath() {
    const QString env = qEnvironmentVariable("NUVELO_SOUNDFONT");
    // An empty variable counts as unset.
    return env.isEmpty() ? QString(kDefaultSoundfont) : env;
}

std::unique_ptr<FluidSynthInstance> FluidSynthInstance::Create(const Options& options, QString* error) {
    RouteFluidLogOnce();
    const QString soundfont = options.soundfont.isEmpty() ? SoundfontPath() : options.soundfont;
    // Checked before any library object exists, so a missing file gets its own message.
    if (!QFileInfo(soundfont).isFile()) {
        if (error) {
            *error = QString("soundfont not found: %1").arg(soundfont);
        }
        return nullptr;
    }
    // Owned from here on, so each later failure return frees whatever was already made; the
    // destructor skips null pointers.
    std::unique_ptr<FluidSynthInstance> instance(new FluidSynthInstance);
    instance->settings_ = new_fluid_settings();
    if (!instance->settings_) {
        if (error) {
            *error = "cannot create synthesiser settings";
        }
        return nullptr;
    }
    fluid_settings_setnum(instance->settings_, "synth.sample-rate", options.sampleRate);
    fluid_settings_setint(instance->settings_, "synth.reverb.active", options.effects ? 1 : 0);
    fluid_settings_setint(instance->settings_, "synth.chorus.active", options.effects ? 1 : 0);
    instance->synth_ = new_fluid_synth(instance->settings_);
    if (!instance->synth_) {
        if (error) {
            *error = "cannot create synthesiser";
        }
        return nullptr;
    }
    // The final 1 asks the synth to reset its channel presets to the newly loaded font.
    if (fluid_synth_sfload(instance->synth_, QFile::encodeName(soundfont).constData(), 1) == FLUID_FAILED) {
        if (error) {
            *error = QString("soundfont does not load: %1").arg(soundfont);
        }
        return nullptr;
    }
    return instance;
}

FluidSynthInstance::~FluidSynthInstance() {
    if (synth_) {
        delete_fluid_synth(synth_);
    }
    if (settings_) {
        delete_fluid_settings(settings_);
    }
}

bool FluidSynthInstance::Apply(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (!IsValidShortMessage(status, data1, data2)) {
        return false;
    }
    // The low nibble is the channel and the high nibble the message type; for example, 0x93 is a
    // note-on on channel 3.
    const int channel = status & 0x0F;
    int result = FLUID_FAILED;
    switch (status & 0xF0) {
    case 0x80:
        result = fluid_synth_noteoff(synth_, channel, data1);
        break;
    case 0x90:
        // Velocity 0 is a note-off by MIDI convention.
        result = data2 == 0 ? fluid_synth_noteoff(synth_, channel, data1)
                            : fluid_synth_noteon(synth_, channel, data1, data2);
        break;
    case 0xA0:
        result = fluid_synth_key_pressure(synth_, channel, data1, data2);
        break;
    case 0xB0:
        result = fluid_synth_cc(synth_, channel, data1, data2);
        break;
    case 0xC0:
        result = fluid_synth_program_change(synth_, channel, data1);
        break;
    case 0xD0:
        result = fluid_synth_channel_pressure(synth_, channel, data1);
        break;
    case 0xE0:
        // Pitch bend is a 14-bit value sent low part first: data1 0x00 with data2 0x40 gives
        // 0x2000, which is 8192, the centre.
        result = fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
        break;
    default:
        break;
    }
    // A note-off for a key that is not sounding is not a failure of the port.
    return result == FLUID_OK || (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0);
}

}  // namespace nuvelo
