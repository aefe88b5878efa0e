#pragma once
#include <memory>
#include <string>

#include "app/application.h"

namespace nuvelo {

class QtDialogs;

// The backends the program runs on: the MIDI output named by NUVELO_MIDI, Qt's
// dialogs, the system clock, Qt's event loop, Qt Multimedia wave players and
// Qt's font database. Lives as long as the Application built on it.
class RealPlatform {
public:
    virtual ~RealPlatform() = default;
    virtual AppServices Services() = 0;
    // The dialogs, to be made modal over the main window once it exists.
    virtual QtDialogs& Dialogs() = 0;
};

// Null, with the reason in error, when the MIDI output setting names no
// known backend.
std::unique_ptr<RealPlatform> CreateRealPlatform(std::string* error);

}  // namespace nuvelo
