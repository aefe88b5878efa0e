#pragma once

namespace nuvelo {

class Application;
struct EditContext;
struct FileCommandHooks;

// The recording the transcription window leaves in the work folder.
inline constexpr char TranscriptionRecordingFileName[] = "Tmp.Wav";

// Gives the transcription window FMeter what it works on: the MIDI output it
// opens when still closed, the shared tempo, the score and its cursor. Its
// load (FMeter::EnsureLoaded) then does the rest.
void BindTranscriptionWindow(Application& app);

// `Form1.MicInCmd.Click`: shows the transcription window, not modal, loading
// it first when it was closed.
void ShowTranscriptionWindow(Application& app);

// Gives the transcription window the editing operations that its insertion of
// found notes ends with, and lets the score loader set its key grid; a null
// editing context unbinds the window.
void BindTranscriptionEditing(Application& app, EditContext* editing, FileCommandHooks* hooks);

}  // namespace nuvelo
