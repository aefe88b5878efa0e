#pragma once
#include <array>

#include "playback/playback_state.h"

namespace nuvelo {

// One row of the hidden instrument list InsList and its General MIDI program
// (0-based); row n (from 1) is ProgramTable(n).
struct InstrumentRow {
    const char* Name;
    int Program;
};

inline constexpr std::array<InstrumentRow, 8> InstrumentList{{
    {"Acoustic Grand Piano", 0},
    {"Music Box", 10},
    {"Draw Organ", 16},
    {"Viola", 41},
    {"Oboe", 68},
    {"Flute", 73},
    {"Banjo", 105},
    {"Koto", 107},
}};

// The instrument pictures InsImage(0..7) are not in list order: picture i
// selects ProgramTable row InstrumentPictureRow[i]. Picture 0 (the default) is Koto.
inline constexpr std::array<int, 8> InstrumentPictureRow{8, 2, 7, 1, 3, 4, 6, 5};

// InsImage(10) is the "Play Wav" toggle, not an instrument.
inline constexpr int PlayWavPicture = 10;

// What start-up does after adding each InsList row: ProgramTable(row count) :=
// the row's program.
inline void FillProgramTable(InstrumentState& instruments) {
    for (std::size_t row = 0; row < InstrumentList.size(); ++row) {
        instruments.ProgramTable[row + 1] = InstrumentList[row].Program;
    }
}

}  // namespace nuvelo
