#include "app/exit_command.h"

#include <cstdio>
#include <cstdlib>

#include "app/file_commands.h"
#include "score/undo_file.h"
#include "platform/dialogs.h"
#include "playback/midi_output.h"

namespace nuvelo {

namespace {

// Clears the flag when the questions are over, whichever way.
class AskingScope {
public:
    explicit AskingScope(bool& asking) : asking_(asking) { asking_ = true; }
    ~AskingScope() { asking_ = false; }
    AskingScope(const AskingScope&) = delete;
    AskingScope& operator=(const AskingScope&) = delete;

private:
    bool& asking_;
};

ExitOutcome RunExit(ExitContext& ctx) {
    // One question at a time: a second one stacked on it would end the
    // program under the first.
    if (ctx.Asking) {
        return ExitOutcome::Stayed;
    }
    const AskingScope asking(ctx.Asking);
    if (ctx.Files.Doc.ScoreModified) {
        if (!AskToSaveChanges(ctx.Files, QString::fromLatin1(FileChangedTitle))) {
            return ExitOutcome::Stayed;
        }
    } else if (ctx.Files.Dialogs.Message(QString::fromLatin1(ExitQuestionText), ctx.ProgramTitle,
                                         MsgButtons::YesNo) != MsgResult::Yes) {
        return ExitOutcome::Stayed;
    }

    ctx.Midi.AllNotesOff();
    ctx.Midi.MidiClose();
    // A file that cannot be emptied costs only the next run's stale history.
    ctx.Files.Undo.EmptyAtExit();
    if (ctx.EndProgram) {
        ctx.EndProgram();
    }
    return ExitOutcome::Ended;
}

}  // namespace

ExitOutcome ExitImageClick(ExitContext& ctx) {
    // The player runs inside a handler that lets events run: ending under it
    // would leave its notes sounding. It is asked to stop, and exit runs once
    // it has unwound.
    return RunWhenPlaybackStopped<ExitOutcome>(PlaybackStopHooks(ctx.Files), [&ctx] { return RunExit(ctx); })
        .value_or(ExitOutcome::Deferred);
}

void EndProgramNow() {
    // QCoreApplication::quit() would only leave the innermost loop and let the
    // handler that ran it carry on (a render or a playback in the middle of
    // their event passes).
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace nuvelo
