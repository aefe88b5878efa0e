#pragma once
// The open-wave command apart from its dialog: which wave a chosen file makes
// current, and when the found notes of the last wave go.
#include <QString>

namespace nuvelo {

class WavePlayer;

// The files the open-wave command works on besides the chosen one.
struct OpenWaveFiles {
    // Where a wave in a format the analysis does not read is copied to.
    QString Copy;
    // The found notes of the analysis ("tmp2").
    QString FoundNotes;
};

// Makes chosen wave files the current wave, remembering which file the
// current wave came from when it is a copy.
class WaveOpening {
public:
    // `chosen` is what `currentWave` already shows: the file itself, or the
    // usable copy made of it by the last open.
    bool SameWave(const QString& chosen, const QString& currentWave, const QString& copy) const;
    // Makes `chosen` the current wave in place of `currentWave`. Another wave
    // empties the found notes, so that the last wave's notes are gone. Returns
    // the file the analysis and the view are to read: `chosen`, or the copy
    // when `chosen` is in another format and the copy could be made.
    QString Open(const QString& chosen, const QString& currentWave, const OpenWaveFiles& files);

private:
    // The file the last open chose.
    QString source_;
};

// Gives the selection player and the wave player the wave; either may be null.
void LoadWaveIntoPlayers(WavePlayer* selection, WavePlayer* player, const QString& wave);

}  // namespace nuvelo
