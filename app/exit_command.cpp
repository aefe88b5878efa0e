#include "app/exit_command.h"

#include <cstdio>
#include <cstdlib>

#include "app/file_commands.h"
#include "score/undo_file.h"
#include "platform/dialogs.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"

namespace nuvelo {

ExitOutcome ExitImageClick(ExitContext& ctx) {
    TransportState& transport = ctx.Files.Playback.Transport;
    // The player runs inside a handler that lets events run: ending under it
    // would leave its notes sounding. It is asked to stop, and exit comes back
    // once it has unwound.
    if (transport.IsPlaying) {
        transport.StopRequested = true;
        if (ctx.Later) {
            ctx.Later([&ctx] { ExitImageClick(ctx); });
        }
        return ExitOutcome::Deferred;
    }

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

void EndProgramNow() {
    // QCoreApplication::quit() would only leave the innermost loop and let the
    // handler that ran it carry on (a render or a playback in the middle of
    // their event passes).
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace nuvelo
