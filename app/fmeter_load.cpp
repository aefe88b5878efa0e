#include "app/fmeter_load.h"

#include "app/application.h"
#include "app/file_commands.h"
#include "forms/fmeter.h"

namespace nuvelo {

void BindTranscriptionWindow(Application& app) {
    FMeterServices& services = app.FMeterWindow().Services;
    services.Midi = &app.Midi;
    services.Playback = &app.Playback;
    services.Document = &app.Document;
    services.Edit = &app.Edit;
}

void ShowTranscriptionWindow(Application& app) { app.FMeterWindow().ShowWindow(); }

void BindTranscriptionEditing(Application& app, EditContext* editing, FileCommandHooks* hooks) {
    FMeter& meter = app.FMeterWindow();
    meter.Services.Editing = editing;
    if (hooks) {
        hooks->ShowKeySignatureInScaleGrid = [&meter](int source) { meter.ShowKeySignatureInScaleGrid(source); };
    }
}

}  // namespace nuvelo
