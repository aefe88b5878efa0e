#pragma once
#include <QByteArrayView>

namespace nuvelo {

class Clock;
class EventPump;
struct MidiOutput;
class PlayLog;
class WavePlayer;
struct PlaybackHost;
struct PlaybackState;
struct ScoreDocument;

// Everything the sounding of notes works through. The application (or a test)
// owns the objects and builds this bundle of references once.
struct SoundContext {
    MidiOutput& Midi;
    Clock& clock;
    EventPump& Pump;
    // The wave player the score's recording is played along on.
    WavePlayer& Recording;
    PlayLog& Log;
    PlaybackHost& Host;
    PlaybackState& State;
    const ScoreDocument& Score;
};

// Sounds one pitch for a time, one note ahead: the call logs the note, lets
// pending events run once, waits until the previous note's time is up, marks
// the playing line's label, strikes Key and switches the previous note off,
// then returns while Key sounds; the next call waits it out.
//   Key > 0 a key, 0 a rest, < 0 a silence logged with that key.
//   Seconds 0 makes a log-only call (no events, no wait, no message).
//   Mode "Dual": Key sounds as a second voice on NeighbourChannel beside the
//   sounding note; "Stop": Key is switched off on NeighbourChannel and
//   NoteChannel; anything else: a plain call.
// NoteChannel, NeighbourChannel and NoteVelocity are read from the state.
void SoundNote(SoundContext& c, int Key, double Seconds, QByteArrayView Mode);

// Waits, letting no events run, until the sounding note's time is up.
void WaitOutSoundingNote(SoundContext& c);

}  // namespace nuvelo
