/*
 * Gives the transcription window FMeter pointers to the application's shared services and creates
 * its wave player only when it has none. It also shows the window, and binds its editing context
 * and the score loader's key-grid hook.
 */
#include "app/fmeter_load.h"

#include "app/application.h"
#include "app/file_commands.h"
#include "forms/fmeter.h"
#include "platform/wave_player.h"

namespace nuvelo {

void BindTranscriptionWindow(Application& app) {
    FMeterServices& services = app.FMeterWindow().Services;
    services.Midi = &app.Midi;
    services.Playback = &app.Playback;
    services.Document = &app.Document;
    services.Edit = &app.Edit;
    services.clock = &app.clock;
    services.Pump = &app.Pump;
    services.Sound = &app.Sound;
    services.Dialogs = &app.Dialogs;
    // Binding again keeps an existing wave player instead of replacing it.
    if (!app.FMeterWindow().MMCWaveDevice) {
        app.FMeterWindow().MMCWaveDevice = app.MakeWavePlayer();
    }
}

void ShowTranscriptionWindow(Application& app) { app.FMeterWindow().ShowWindow(); }

void BindTranscriptionEditing(Application& app, EditContext* editing, FileCommandHooks* hooks) {
    FMeter& meter = app.FMeterWindow();
    meter.Services.Editing = editing;
    if (hooks) {
        // The hook captures the window by reference, so it always calls the FMeter the application
        // held at binding time.
        hooks->ShowKeySignatureInScaleGrid = [&meter](int source) { meter.ShowKeySignatureInScaleGrid(source); };
    }
}

}  // namespace nuvelo
