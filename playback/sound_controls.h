#pragma once
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "playback/playback_host.h"
#include "score/shift_masks.h"

namespace nuvelo {

struct MidiOutput;
struct InstrumentState;
struct Tempos;

// The controls of the tool pane that shape the sound. They act at once, also
// while the score plays: the next note uses the new speed, volume, key table
// or program. Each handler updates the PlaybackHost and tells its view.

// Mouse button of a MouseDown.
inline constexpr int LeftButton = 1;

// The speed a dragged knob reads back (rounded, within the bar's range).
int SpeedFromKnobTop(double top);
// Puts the knob where the speed bar's value says.
void PlaceSpeedKnob(PlaybackHost& host);

// The speed change of VScroll3 (its Change and Scroll events alike) with the
// bar's new value: PlayTempo is rescaled in proportion, ShownTempo takes the
// value, and "Play Wav" becomes available exactly when the speed is the file's
// tempo and the score's recording for it exists (its selection is cleared).
// scorePath: the opened score's path, empty when none.
void SpeedBarChange(Tempos& tempos, PlaybackHost& host, int value, const QString& scorePath);

// Setting the speed bar in code (start-up, Open, the speed keys, the reset):
// a value the bar cannot take is refused; a changed value runs the speed change.
void SetSpeedBar(Tempos& tempos, PlaybackHost& host, int value, const QString& scorePath);

// Label4.MouseDown: the left button resets the speed to the file's tempo, with
// Shift to half of it, with Ctrl to three quarters, and places the knob; a
// target outside the bar's range leaves the speed as it is.
void Label4_MouseDown(Tempos& tempos, PlaybackHost& host, int button, int shift, const QString& scorePath);

// The velocity the volume bar gives the next note.
int VolumeVelocity(const PlaybackHost& host);
// ImgSpOn / ImgSpOff: the volume bar to loudest / silent.
void ImgSpOn_Click(PlaybackHost& host);
void ImgSpOff_Click(PlaybackHost& host);
// VolScr.Change: the value is the volume; only the focus goes back.
void VolScr_Change(PlaybackHost& host, int value);

// HScroll1.Change: the key table is rebuilt on the value and the label shows
// the transposition in semitones.
void HScroll1_Change(MidiOutput& midi, PlaybackHost& host, int value);
// Setting the transposition bar in code ("LCTRP=" lines): a value outside the
// bar's range is refused; a changed value runs HScroll1_Change.
void SetTransposeBar(MidiOutput& midi, PlaybackHost& host, int value);

// The instrument picture an "LCINS=" line names: columns 7-8 read as n with
// 0 < n < 9 give picture n − 1, halves to even (".1" to ".4" give −1); any
// other value names none.
std::optional<int> InstrumentLinePicture(QByteArrayView line);
// The transposition bar value an "LCTRP=" line names: columns 7-9 read as
// semitones −12..12 from no transposition; any other value names none.
std::optional<int> TranspositionLineValue(QByteArrayView line);

// InsImage_Click with a picture 0..7: selects the instrument, enables the MIDI
// voices and sends its program to channels 1..5. With PlayWavPicture it runs
// only the instrument tail: the "Play Wav" toggle itself belongs to the
// transport, which calls this after it. Any other index is ignored.
void InsImage_Click(MidiOutput& midi, InstrumentState& instruments, PlaybackHost& host, int index);

// Controller 33 = 0 and the selected program on channels 1..5, then focus back.
void InstrumentTail(MidiOutput& midi, const InstrumentState& instruments, PlaybackHost& host);

// InsList.Click with the chosen row (from 0): that row's program to channels
// 1..5; the selected picture and InstrumentIndex stay.
void InsList_Click(MidiOutput& midi, const InstrumentState& instruments, PlaybackHost& host, int row);

}  // namespace nuvelo
