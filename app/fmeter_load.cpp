#include "app/fmeter_load.h"

#include "app/application.h"
#include "forms/fmeter.h"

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
}

void ShowTranscriptionWindow(Application& app) { app.FMeterWindow().ShowWindow(); }

}  // namespace nuvelo
