#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <string_view>

namespace nuvelo {

// The fixed tables start-up fills and the rest of the run only reads. Texts
// are kept as the program stores them: chord and tooltip texts are ASCII, the
// palette help sentences Windows-1256 bytes, decoded only to be shown.

// Chord names by chord code character − 64; index 0 stays empty. Roots 1..13
// are spelled with sharps, 14..26 with flats; 1 and 14 are a single blank.
inline constexpr int ChordRootLast = 26;
inline constexpr int ChordTypeLast = 13;
extern const std::array<std::string_view, ChordRootLast + 1> ChordRootNames;
extern const std::array<std::string_view, ChordTypeLast + 1> ChordTypeNames;

// The sharp-spelled root list LCh1 takes roots 1..13, the flat-spelled LCh2
// roots 14..26, the type list LCh3 types 1..13, each as rows 0..12.
inline constexpr int ChordListRows = 13;

// A chord name, empty for an index outside its table.
QByteArray ChordRootName(int index);
QByteArray ChordTypeName(int index);

// The help sentence of each palette item (0..80), Windows-1256 bytes; entries
// 73..77 are empty.
inline constexpr int PaletteHelpTextLast = 80;
extern const std::array<std::string_view, PaletteHelpTextLast + 1> PaletteHelpText;

// One help sentence as bytes, empty outside 0..80.
QByteArray PaletteHelpEntry(int index);
// The same decoded for the help box.
QString PaletteHelpDisplayText(int index);

// The palette buttons MarkImage(0..72) and their lit overlays MIR(0..72).
inline constexpr int PaletteButtonLast = 72;
// The key each palette button stands for, shown as its tooltip.
extern const std::array<std::string_view, PaletteButtonLast + 1> MarkImageToolTips;
// True for the overlays that take their button's tooltip at start-up
// (0..57 and 68..72); the others keep the tooltip they are defined with.
constexpr bool MirTakesMarkImageToolTip(int index) {
    return (index >= 0 && index <= 57) || (index >= 68 && index <= PaletteButtonLast);
}
// The tooltip an overlay is defined with: MIR(58) "Down Key", (59) "Up Key",
// (60) "?", (61..67) "1".."7"; empty for the others.
std::string_view MirDefinedToolTip(int index);
// The tooltip of MIR(index) once start-up has run.
std::string_view MirToolTip(int index);

// The transcription window's key-signature boxes: box 5 × (step − 1) + j for
// step 1..7 (Do..Si) and j = 0 flat, 1 koron, 2 natural, 3 sori, 4 sharp.
inline constexpr int DastgahBoxCount = 35;
// The quarter-tone position of a box's pitch within the octave: the naturals
// are C 2, D 6, E 10, F 12, G 16, A 20, B 24; a flat lies 2 below its natural,
// a koron 1 below, a sori 1 above, a sharp 2 above. −1 outside 0..34.
constexpr int DastgahQuarterTone(int box) {
    constexpr std::array<int, 7> kStepBase{0, 4, 8, 10, 14, 18, 22};
    if (box < 0 || box >= DastgahBoxCount) {
        return -1;
    }
    return kStepBase[static_cast<std::size_t>(box / 5)] + box % 5;
}

}  // namespace nuvelo
