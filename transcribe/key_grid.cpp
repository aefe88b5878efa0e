/*
 * Fills the transcription window's key grid from score lines. The key-signature line resets all 35
 * boxes. Each "ALL" key-change line turns off one step's five boxes and turns on the box of its
 * letter. LoadKeyInForce replays the signature and then every key change up to the cursor in score
 * order, so a later change of a step overrides an earlier one.
 */
#include "transcribe/key_grid.h"

#include <algorithm>
#include <optional>

namespace nuvelo {

namespace {

// Maps the letters the grid understands; nullopt lets each caller choose what to do: the signature
// reads it as natural, while a key change ignores the line.
std::optional<KeyKind> KindOfLetter(char c) {
    switch (c) {
    case 'B': return KeyKind::Flat;
    case 'K': return KeyKind::Koron;
    case 'S': return KeyKind::Sori;
    case 'D': return KeyKind::Sharp;
    case 'N':
    case ' ': return KeyKind::Natural;
    default: return std::nullopt;
    }
}

// Only this step's five boxes are cleared, so the other steps keep their state; a change of step 1
// also clears the koron box that the constructor grays.
void SetStep(KeyGrid& grid, int step, KeyKind kind) {
    for (int k = 0; k < 5; ++k) {
        grid.Boxes[static_cast<std::size_t>(5 * (step - 1) + k)] = KeyBox::Off;
    }
    grid.Boxes[static_cast<std::size_t>(KeyGridBox(step, kind))] = KeyBox::On;
}

}  // namespace

KeyGrid::KeyGrid() { Boxes[static_cast<std::size_t>(KeyGridBox(1, KeyKind::Koron))] = KeyBox::Grayed; }

bool KeyGrid::IsOn(int box) const {
    return box >= 0 && box < KeyGridBoxCount && Boxes[static_cast<std::size_t>(box)] == KeyBox::On;
}

void ShowKeySignatureInScaleGrid(KeyGrid& grid, const ScoreLineArray& lines, int source) {
    if (source == KeySignatureLineIndex) {
        // fill also drops the grayed koron box, so no box is grayed after a signature load.
        grid.Boxes.fill(KeyBox::Off);
        const QByteArray& signature = lines[KeySignatureLineIndex];
        for (int step = 1; step <= 7 && step <= signature.size(); ++step) {
            // A loaded file may hold "N" or junk there; the note finder names
            // such a step natural, so the grid must too.
            const char c = signature[step - 1];
            const KeyKind kind = KindOfLetter(c).value_or(KeyKind::Natural);
            grid.Boxes[static_cast<std::size_t>(KeyGridBox(step, kind))] = KeyBox::On;
        }
        return;
    }
    const QByteArray& line = lines[source];
    // The size test also skips "ALL" plus a digit with no letter column.
    if (!line.startsWith("ALL") || line.size() < 5) {
        return;
    }
    const char digit = line[3];
    if (digit < '1' || digit > '7') {
        return;
    }
    if (const std::optional<KeyKind> kind = KindOfLetter(line[4])) {
        SetStep(grid, digit - '0', *kind);
    }
}

void LoadKeyInForce(KeyGrid& grid, const ScoreLineArray& lines, int cursorIndex) {
    ShowKeySignatureInScaleGrid(grid, lines, KeySignatureLineIndex);
    // Clamped so the loop never goes past ScoreLineCapacity, however large the cursor index is.
    const int last = std::min(cursorIndex, ScoreLineCapacity);
    for (int i = FirstElementIndex; i <= last; ++i) {
        const QByteArray& line = lines[i];
        // The digit test keeps octave marks such as "ALL8U" out; a line with a digit but no letter
        // still gets here, and ShowKeySignatureInScaleGrid then changes nothing.
        if (line.startsWith("ALL") && line.size() >= 4 && line[3] >= '1' && line[3] <= '7') {
            ShowKeySignatureInScaleGrid(grid, lines, i);
        }
    }
}

}  // namespace nuvelo
