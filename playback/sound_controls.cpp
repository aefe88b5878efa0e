/*
 * Holds the tool pane's sound controls: speed, volume, transposition and instrument choice. Each
 * handler writes the PlaybackHost's fields, then asks the view to redraw and, for most handlers,
 * to give focus back to the score picture. A speed change rescales PlayTempo against the shown
 * tempo and decides whether the recording can play. A transposition change rebuilds the MIDI key
 * table. An instrument choice sends controller 33 = 0 and then a program to every instrument
 * channel. The Set functions refuse out-of-range or unchanged values, so changes made in code take
 * the same handler path as the controls.
 */
#include "playback/sound_controls.h"

#include <algorithm>

#include "score/score_document.h"
#include "playback/instrument_table.h"
#include "playback/midi_output.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/recording_name.h"

namespace nuvelo {

namespace {

// These checks stop the build if the bend constants and the bar values drift apart; the
// untransposed key must sit exactly mid-bar.
static_assert(kBendCentreMsb + KoronBendBarValue == kKoronBendMsb);
static_assert(kBendCentreMsb + SoriBendBarValue == kSoriBendMsb);
static_assert(kUntransposedBaseKey == (TransposeBarMin + TransposeBarMax) / 2);

// Sent before each program on the instrument channels; it selects nothing.
constexpr int kInstrumentController = 33;

void FocusBack(PlaybackHost& host) {
    if (host.View) {
        host.View->FocusScorePicture();
    }
}

void Show(PlaybackHost& host) {
    if (host.View) {
        host.View->ControlsChanged();
    }
}

void SendProgramToInstrumentChannels(MidiOutput& midi, int program) {
    for (int channel = kFirstInstrumentChannel; channel <= kLastInstrumentChannel; ++channel) {
        midi.MidiControlChange(kInstrumentController, 0, channel);
        midi.MidiProgramChange(program, channel);
    }
}

}  // namespace

int SpeedFromKnobTop(double top) {
    // A knob top of 500 reads as SpeedBarMin, and every 1331 units further down adds 300; for
    // example, a top of 1831 gives SpeedBarMin + 300 before clamping.
    const double speed = (top - 500.0) / 1331.0 * 300.0 + SpeedBarMin;
    return std::clamp(RoundHalfEven(speed), SpeedBarMin, SpeedBarMax);
}

void PlaceSpeedKnob(PlaybackHost& host) {
    host.SpeedKnobTop = SpeedKnobTop(host.SpeedBar);
    Show(host);
}

void SpeedBarChange(Tempos& tempos, PlaybackHost& host, int value, const QString& scorePath) {
    host.SpeedBar = value;
    // A tempo that a tempo line or a tuplet has set is scaled in the same
    // proportion as the shown speed. ShownTempo can be 0 or negative after
    // Open or the transcription window's slider: then nothing to scale from.
    if (tempos.ShownTempo > 0.0) {
        // Example: with ShownTempo 100, PlayTempo 120 and a new value of 150, PlayTempo gains 120
        // × 50 / 100 = 60 and becomes 180, which keeps the 1.2 ratio.
        tempos.PlayTempo += tempos.PlayTempo * (value - tempos.ShownTempo) / tempos.ShownTempo;
    } else {
        tempos.PlayTempo = value;
    }
    tempos.ShownTempo = value;
    host.SpeedCaption = QString::number(value);

    // The speed must equal the file's tempo exactly; the Play Wav selection is cleared either way.
    host.PlayWavEnabled =
        tempos.FileTempo == tempos.ShownTempo && ExistingScoreRecording(scorePath, tempos.ShownTempo).has_value();
    host.PlayWavBorder = 0;
    Show(host);
    FocusBack(host);
}

void SetSpeedBar(Tempos& tempos, PlaybackHost& host, int value, const QString& scorePath) {
    // An unchanged value returns here, so a repeated set never rescales PlayTempo a second time.
    if (value < SpeedBarMin || value > SpeedBarMax || value == host.SpeedBar) {
        return;
    }
    SpeedBarChange(tempos, host, value, scorePath);
}

void Label4_MouseDown(Tempos& tempos, PlaybackHost& host, int button, int shift, const QString& scorePath) {
    // A negative FileTempo means the file gave no tempo; any button but the left one is ignored.
    if (button != LeftButton || tempos.FileTempo < 0.0) {
        return;
    }
    double target = 0.0;
    if (shift == 0) {
        target = tempos.FileTempo;
    } else if (shift == KeyShiftMask) {
        target = tempos.FileTempo / 2.0;
    } else if (shift == KeyCtrlMask) {
        target = tempos.FileTempo * 0.75;
    } else {
        return;
    }
    // A target the bar cannot take leaves the speed unchanged.
    SetSpeedBar(tempos, host, RoundHalfEven(target), scorePath);
    // The knob is placed even when the bar refused the target, so it snaps back to the current
    // speed.
    PlaceSpeedKnob(host);
}

// The bar is inverted: VolumeBarMin gives the highest velocity, and VolumeBarMax gives 0.
int VolumeVelocity(const PlaybackHost& host) { return VolumeBarMax - host.VolumeBar; }

void ImgSpOn_Click(PlaybackHost& host) { VolScr_Change(host, VolumeBarMin); }

void ImgSpOff_Click(PlaybackHost& host) { VolScr_Change(host, VolumeBarMax); }

void VolScr_Change(PlaybackHost& host, int value) {
    if (value < VolumeBarMin || value > VolumeBarMax) {
        return;
    }
    // Nothing is sent: the next note takes its velocity from the bar.
    host.VolumeBar = value;
    Show(host);
    FocusBack(host);
}

void HScroll1_Change(MidiOutput& midi, PlaybackHost& host, int value) {
    host.TransposeBar = value;
    midi.BuildKeyTable(value);
    // The caption counts semitones from the centre; a bar at kUntransposedBaseKey + 3 shows "3".
    host.TransposeCaption = QString::number(value - kUntransposedBaseKey);
    Show(host);
}

void SetTransposeBar(MidiOutput& midi, PlaybackHost& host, int value) {
    if (value < TransposeBarMin || value > TransposeBarMax || value == host.TransposeBar) {
        return;
    }
    HScroll1_Change(midi, host, value);
}

void InsImage_Click(MidiOutput& midi, InstrumentState& instruments, PlaybackHost& host, int index) {
    if (index == PlayWavPicture) {
        InstrumentTail(midi, instruments, host);
        return;
    }
    // PlayWavPicture is tested before this range check, so it need not be an index of the picture
    // row.
    if (index < 0 || index >= static_cast<int>(InstrumentPictureRow.size())) {
        return;
    }
    // Exactly one picture carries the border afterwards.
    host.InstrumentBorder.fill(0);
    host.InstrumentBorder[index] = 1;
    midi.MidiVoiceEnabled = true;
    instruments.InstrumentIndex = InstrumentPictureRow[index];
    Show(host);
    InstrumentTail(midi, instruments, host);
}

std::optional<int> InstrumentLinePicture(QByteArrayView line) {
    const double n = ReadLenientNumber(Columns(line, 7, 8));
    if (n > 0 && n < 9) {
        return RoundHalfEven(n - 1);
    }
    return std::nullopt;
}

std::optional<int> TranspositionLineValue(QByteArrayView line) {
    const double n = ReadLenientNumber(Columns(line, 7, 9));
    if (n >= -12 && n <= 12) {
        // Example: −12 gives bar value kUntransposedBaseKey − 12.
        return RoundHalfEven(n + kUntransposedBaseKey);
    }
    return std::nullopt;
}

void InstrumentTail(MidiOutput& midi, const InstrumentState& instruments, PlaybackHost& host) {
    SendProgramToInstrumentChannels(midi, CurrentProgram(instruments));
    FocusBack(host);
}

void InsList_Click(MidiOutput& midi, const InstrumentState& instruments, PlaybackHost& host, int row) {
    // List row r uses program table row r + 1.
    const int tableRow = row + 1;
    if (tableRow < 0 || tableRow >= InstrumentState::ProgramTableSize) {
        return;
    }
    SendProgramToInstrumentChannels(midi, instruments.ProgramTable[tableRow]);
    FocusBack(host);
}

}  // namespace nuvelo
