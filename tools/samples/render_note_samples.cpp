// Renders the note samples of the palette's sound preview: one piano note per
// file, through FluidSynth from a General MIDI soundfont, written as 16-bit mono
// WAV files.
//
//   render_note_samples SOUNDFONT OUTDIR KEY:FILE [KEY:FILE ...]
#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr double kHoldSeconds = 0.8;     // key held down
constexpr double kReleaseSeconds = 0.4;  // after the key is let go
constexpr double kFadeSeconds = 0.05;    // so the file never ends on a click
constexpr int kVelocity = 100;
constexpr int kPiano = 0;                // General MIDI program, counted from 0
constexpr float kPeak = 0.8f;

struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};

// Renders `seconds` of the synth's output, mixed to mono.
void Render(fluid_synth_t* synth, double seconds, std::vector<float>& out) {
    const int frames = static_cast<int>(std::lround(seconds * kSampleRate));
    std::vector<float> left(frames), right(frames);
    fluid_synth_write_float(synth, frames, left.data(), 0, 1, right.data(), 0, 1);
    for (int i = 0; i < frames; ++i) {
        out.push_back(0.5f * (left[i] + right[i]));
    }
}

bool WriteWave(const std::filesystem::path& path, std::vector<float> samples) {
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    if (peak <= 0.0f) {
        std::fprintf(stderr, "render_note_samples: %s would be silent\n", path.c_str());
        return false;
    }
    const float gain = kPeak / peak;
    const std::size_t fade = static_cast<std::size_t>(kFadeSeconds * kSampleRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t left = samples.size() - i;
        samples[i] *= gain * (left < fade ? float(left) / float(fade) : 1.0f);
    }

    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // Written beside the target and renamed, so a failed run leaves no half file.
    const std::filesystem::path partial = path.string() + ".part";
    SNDFILE* file = sf_open(partial.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "render_note_samples: %s: %s\n", partial.c_str(), sf_strerror(nullptr));
        return false;
    }
    const sf_count_t count = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(file, samples.data(), count) == count;
    sf_close(file);
    std::error_code error;
    if (written) {
        std::filesystem::rename(partial, path, error);
    }
    if (!written || error) {
        std::fprintf(stderr, "render_note_samples: cannot write %s\n", path.c_str());
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_note_samples SOUNDFONT OUTDIR KEY:FILE...\n");
        return 2;
    }
    const std::string soundfont = argv[1];
    const std::filesystem::path outDir = argv[2];

    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    // A dry sound: no reverb or chorus tail to blur the pitch.
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth || fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED) {
        std::fprintf(stderr, "render_note_samples: cannot load the soundfont %s\n", soundfont.c_str());
        return 1;
    }
    fluid_synth_program_change(synth.get(), 0, kPiano);

    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto colon = arg.find(':');
        int key = -1;
        if (colon != std::string::npos) {
            key = std::atoi(arg.substr(0, colon).c_str());
        }
        if (key < 0 || key > 127 || colon + 1 >= arg.size()) {
            std::fprintf(stderr, "render_note_samples: bad sample %s (want KEY:FILE)\n", arg.c_str());
            return 2;
        }
        std::vector<float> samples;
        fluid_synth_noteon(synth.get(), 0, key, kVelocity);
        Render(synth.get(), kHoldSeconds, samples);
        fluid_synth_noteoff(synth.get(), 0, key);
        Render(synth.get(), kReleaseSeconds, samples);
        // Silence anything still sounding before the next note.
        fluid_synth_all_sounds_off(synth.get(), -1);
        std::vector<float> discard;
        Render(synth.get(), 0.05, discard);
        if (!WriteWave(outDir / arg.substr(colon + 1), std::move(samples))) {
            return 1;
        }
    }
    return 0;
}
