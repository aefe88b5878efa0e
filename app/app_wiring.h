#pragma once
#include <QObject>

#include <functional>
#include <memory>

#include "app/exit_command.h"
#include "app/file_commands.h"
#include "app/score_redraw.h"
#include "score/midi_file_reader.h"
#include "picture/drawing_state.h"
#include "picture/render_context.h"
#include "picture/view_chrome.h"

namespace nuvelo {

class Application;
class EditModeWiring;
class EditWiring;
class KeyWiring;
class Form1FileWindow;
class MainWindowFrame;
class ReferencePicture;

// Binds the running program together: the one render context over the main
// window's score picture and the Application's state, the redraw on the
// window (ScoreRedraw), the file commands, the MIDI import and the exit
// command. main keeps one for the whole run; it must be made before the window
// is shown and die before the Application.
class AppWiring {
public:
    // app: not owned. endProgram ends the process (EndProgramNow unless a test
    // records it instead).
    explicit AppWiring(Application& app, std::function<void()> endProgram = EndProgramNow);
    ~AppWiring();
    AppWiring(const AppWiring&) = delete;
    AppWiring& operator=(const AppWiring&) = delete;

    // RenderScore and PrepareScoreView on the window (through Redraw()).
    void RenderScoreNow();
    void PrepareScoreViewNow();
    ScoreRedraw& Redraw() { return redraw_; }

    RenderContext& Render() { return render_; }
    ViewChrome& Chrome() { return chrome_; }
    FileCommandContext& FileCommands() { return files_; }
    ExitContext& Exit() { return exit_; }
    MainWindowFrame& Frame() { return *frame_; }
    ReferencePicture& Reference() { return *referencePicture_; }
    // The editing operations on the window.
    EditWiring& Editing() { return *editing_; }
    // The key handler of the score picture.
    KeyWiring& Keys() { return *keys_; }
    // The edit-mode switch on the window.
    EditModeWiring& EditMode() { return *editMode_; }

private:
    // The playback stop, its one waiting command and the redraw that Open,
    // New, the reload, exit and the MIDI import share.
    ScoreReplaceHooks ReplaceHooks();
    void BindCommands();
    void ConnectImport();
    void ConnectWindowFrame();
    // The window's key O: the score last opened, loaded again after the save
    // question.
    void ReloadScore();

    Application& app_;
    DrawingState drawing_;
    ViewChrome chrome_;
    RenderContext render_;
    // After the render context it draws with.
    ScoreRedraw redraw_;
    std::unique_ptr<Form1FileWindow> fileWindow_;
    FileCommandContext files_;
    // The file commands and the import wait for a playback one at a time.
    std::shared_ptr<CommandWaitSlot> commandWait_ = std::make_shared<CommandWaitSlot>();
    MidiReaderState midiReader_;
    ExitContext exit_;
    std::unique_ptr<MainWindowFrame> frame_;
    std::unique_ptr<ReferencePicture> referencePicture_;
    // Context of this object's connections: they end with it.
    QObject connections_;
    // Last, so that it goes first: it refers to the render context.
    std::unique_ptr<EditWiring> editing_;
    // After the editing operations, so that it goes before them.
    std::unique_ptr<KeyWiring> keys_;
    // The edit-mode switch; goes before the editing operations and the reference picture.
    std::unique_ptr<EditModeWiring> editMode_;
};

}  // namespace nuvelo
