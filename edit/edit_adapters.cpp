/*
 * Adapts the undo file and the score player to the ports the edit commits use. Snapshot calls pass
 * straight through to the undo file. The pen note plays through the player's note routine, with an
 * event pump that runs no events.
 */
#include "edit/edit_adapters.h"

#include "playback/play_note.h"
#include "playback/sound_note.h"
#include "score/undo_file.h"

namespace nuvelo {

void UndoFileSnapshots::SaveUndoSnapshot(ScoreDocument& doc) { undo_.SaveUndoSnapshot(doc); }
qint64 UndoFileSnapshots::UndoPos() const { return undo_.UndoPos(); }
qint64 UndoFileSnapshots::RedoLimit() const { return undo_.RedoLimit(); }

void PlayerPenSound::PlayNote(int step, int octave, int duration, const QByteArray& text, const QByteArray& mark) {
    // Built from the shared sound context's parts, with this adapter's NoEventPump in third place.
    SoundContext quiet{sound_.Midi, sound_.clock, quiet_, sound_.Recording, sound_.Log,
                       sound_.Host, sound_.State, sound_.Score};
    nuvelo::PlayNote(quiet, step, octave, duration, text, mark, 0);
    // Returns only once the note has sounded, so SoundPenLine's two notes sound one after the
    // other.
    WaitOutSoundingNote(quiet);
}

}  // namespace nuvelo
