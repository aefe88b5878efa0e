#pragma once
#include <QByteArray>

namespace nuvelo {

// The name of the sound server's default source, the microphone the desktop's
// sound settings have chosen, asked afresh at each call; empty when no
// PulseAudio server (or one speaking its protocol) answers within timeoutMs.
// Never starts a server.
QByteArray PulseDefaultSourceName(int timeoutMs = 500);

}  // namespace nuvelo
