#pragma once

namespace nuvelo {

class Application;

// The recording the transcription window leaves in the work folder.
inline constexpr char TranscriptionRecordingFileName[] = "Tmp.Wav";

// What loading the transcription window FMeter does for the rest of the
// program: opens the MIDI output when it is still closed (selecting its
// programs and building the key table), takes the file's tempo as the shown
// tempo and deletes its previous recording. Bound to FMeter::onLoad; the
// window's own load steps belong with the window.
void FMeterLoad(Application& app);

}  // namespace nuvelo
