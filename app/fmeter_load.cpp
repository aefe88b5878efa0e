#include "app/fmeter_load.h"

#include "app/application.h"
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
    if (!app.FMeterWindow().MMCWaveDevice) {
        app.FMeterWindow().MMCWaveDevice = app.MakeWavePlayer();
    }
}

void ShowTranscriptionWindow(Application& app) { app.FMeterWindow().ShowWindow(); }

}  // namespace nuvelo
