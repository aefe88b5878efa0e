#pragma once
#include <QString>

#include <functional>

namespace nuvelo {

struct FileCommandContext;
struct MidiOutput;

inline constexpr char ExitQuestionText[] = "Do you want to Exit ?";

// What the exit command works on. Nothing here is owned.
struct ExitContext {
    // The score, its save command and the dialogs.
    FileCommandContext& Files;
    MidiOutput& Midi;
    // Captions the exit question.
    QString ProgramTitle;
    // Ends the process at once (EndProgramNow in the program, a recorder in tests).
    std::function<void()> EndProgram;
    // A question of the command is up: a second exit meanwhile (a close of
    // the window manager during it) asks nothing and stays.
    bool Asking = false;
};

enum class ExitOutcome {
    Ended,     // the program was ended
    Stayed,    // the user chose to go on; nothing changed
    Deferred,  // a playback was running: it was asked to stop, and exit runs once it has unwound
};

// Form1.ExitImage.Click, also the window manager's close. While the score is
// modified: "Do you want to save ?" (title "File has been changed !") until it
// is saved or dropped, Cancel stays; an unmodified score asks "Do you want to
// Exit ?" instead, No stays. Then all notes off, the MIDI output closed, the
// undo file emptied and the program ended.
ExitOutcome ExitImageClick(ExitContext& ctx);

// Ends the process at once, also from inside a handler that runs a nested
// event loop or lets events run: no further event, no window's close steps.
[[noreturn]] void EndProgramNow();

}  // namespace nuvelo
