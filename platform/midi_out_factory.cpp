/*
 * Checks channel-voice messages for the ports and picks the MIDI output backend from NUVELO_MIDI.
 * The setting splits at its first colon into a backend name and a file part. The name is matched
 * against the kBackends table, whose entries say whether a file is needed and how to build the
 * port. An empty setting picks the first entry. A missing or unwanted file, or an unknown name,
 * returns null, with a message in error when error is given.
 */
#include <QString>
#include <functional>

#include "platform/midi_out.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/midi_out_recording.h"
#include "platform/midi_out_wav.h"

namespace nuvelo {

bool IsValidShortMessage(int status, int data1, int data2) {
    if (status < 0x80 || status > 0xEF || data1 < 0 || data1 > 127) {
        return false;
    }
    // Masking off the channel nibble leaves the kind: 0xC5 gives 0xC0, a program change, so its
    // data2 is not checked.
    const int kind = status & 0xF0;
    if (kind == 0xC0 || kind == 0xD0) {
        return true;  // one data byte; data2 is not sent
    }
    return data2 >= 0 && data2 <= 127;
}

namespace {

struct MidiOutBackend {
    const char* name;
    bool needsFile;
    std::function<std::unique_ptr<MidiOutPort>(Clock&, const QString& file)> create;
};

// In the order they are listed to the user; the first is the default.
const MidiOutBackend kBackends[] = {
    {"fluidsynth", false, [](Clock& clock, const QString&) { return CreateFluidSynthMidiOut(clock); }},
    {"record", true,
     [](Clock& clock, const QString& file) { return std::make_unique<RecordingMidiOut>(clock, file); }},
    {"wav", true, [](Clock& clock, const QString& file) { return std::make_unique<WavRenderMidiOut>(clock, file); }},
};

// Builds the list for the unknown-name error, as in "fluidsynth, record:FILE, wav:FILE".
std::string KnownBackends() {
    std::string known;
    for (const auto& backend : kBackends) {
        if (!known.empty()) {
            known += ", ";
        }
        known += backend.name;
        if (backend.needsFile) {
            known += ":FILE";
        }
    }
    return known;
}

}  // namespace

std::unique_ptr<MidiOutPort> CreateMidiOutFromEnvironment(Clock& clock, std::string* error) {
    const QString setting = qEnvironmentVariable("NUVELO_MIDI");
    const qsizetype colon = setting.indexOf(':');
    // left(-1) returns the whole string, so a setting without a colon is all name; "record:/tmp/x"
    // splits into "record" and "/tmp/x".
    const QString name = setting.isEmpty() ? QString(kBackends[0].name) : setting.left(colon);
    const QString file = colon < 0 ? QString() : setting.mid(colon + 1);
    for (const auto& backend : kBackends) {
        if (name != backend.name) {
            continue;
        }
        if (backend.needsFile && file.isEmpty()) {
            if (error) {
                *error = "NUVELO_MIDI=" + setting.toStdString() + ": the " + backend.name +
                         " output needs a file, as in " + backend.name + ":FILE";
            }
            return nullptr;
        }
        // The colon alone decides here, so "fluidsynth:" is refused even though its file part is
        // empty.
        if (!backend.needsFile && colon >= 0) {
            if (error) {
                *error = "NUVELO_MIDI=" + setting.toStdString() + ": the " + backend.name + " output takes no file";
            }
            return nullptr;
        }
        return backend.create(clock, file);
    }
    if (error) {
        *error = "NUVELO_MIDI=" + setting.toStdString() + ": unknown MIDI output; known: " + KnownBackends();
    }
    return nullptr;
}

}  // namespace nuvelo
