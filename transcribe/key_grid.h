#pragma once
// The key grid of the transcription window: for each of the seven scale steps
// five boxes (flat, koron, natural, sori, sharp) telling which accidental the
// key in force gives that step. The insertion of found notes reads it to name
// pitches without explicit accidentals.
#include <array>

#include "score/score_document.h"

namespace nuvelo {

enum class KeyBox { Off, On, Grayed };

// Kinds of box within a step, in box order.
enum class KeyKind { Flat = 0, Koron = 1, Natural = 2, Sori = 3, Sharp = 4 };

inline constexpr int KeyGridBoxCount = 35;

// Box index of step 1..7 and a kind.
constexpr int KeyGridBox(int step, KeyKind kind) { return 5 * (step - 1) + static_cast<int>(kind); }

struct KeyGrid {
    // As the window is created: all off but the koron of step 1, grayed.
    KeyGrid();

    // Only "on" counts; grayed reads as off. An index outside the grid is off.
    bool IsOn(int box) const;
    bool IsOn(int step, KeyKind kind) const { return IsOn(KeyGridBox(step, kind)); }

    std::array<KeyBox, KeyGridBoxCount> Boxes{};
};

// `ShowKeySignatureInScaleGrid`: source 1 replaces the whole grid from the
// key-signature line (a blank or any letter other than B, K, S, D is natural;
// a step beyond the line's end gets no box). Any other source n applies the
// key-change line n on top: "ALL", step digit 1..7, then B, K, S, D, or N or a
// blank for natural; any other line or letter changes nothing.
void ShowKeySignatureInScaleGrid(KeyGrid& grid, const ScoreLineArray& lines, int source);

// The grid set to the key in force at the cursor: the key-signature line,
// then every key change from the first element up to and including the
// cursor line, in score order.
void LoadKeyInForce(KeyGrid& grid, const ScoreLineArray& lines, int cursorIndex);

}  // namespace nuvelo
