/*
 * Works out which palette overlays a pen line lights and relights the palette from it. LitOverlays
 * reads bytes at fixed columns of the pen line and returns the matching overlay numbers;
 * ShowElementProperties first hides 0..67, then sets the preview and help switches and the undo
 * and redo overlays, then lights those overlays, and last may start the scale step's note sample.
 * PaletteIndicators feeds that function from the document's pen line, the undo history and a
 * player lookup asked at every relight, then calls its notice. SoundPreviewSwitchDown only flips
 * the preview flag; the caller relights afterwards.
 */
#include "edit/palette_indicators.h"

#include <QByteArray>

#include <algorithm>

#include "platform/wave_player.h"
#include "score/line_kinds.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// Columns first..last (from 1) equal text; false when the line is shorter.
bool ColsAre(QByteArrayView line, int first, QByteArrayView text) {
    // Columns count from 1, so column 8 starts at offset 7.
    const qsizetype start = first - 1;
    // The size test comes first, so a short line fails instead of being sliced past its end.
    return line.size() >= start + text.size() && line.sliced(start, text.size()) == text;
}

// Column n (from 1), or 0 when the line is shorter.
char Col(QByteArrayView line, int n) { return n >= 1 && n <= line.size() ? line[n - 1] : '\0'; }

// The overlay of an accidental letter: sharp, flat, sori, koron, natural.
int AccidentalOverlay(char letter) {
    switch (letter) {
        case 'D': return 12;
        case 'B': return 13;
        case 'S': return 14;
        case 'K': return 15;
        case 'N': return 16;
        default: return -1;
    }
}

void AddIf(std::vector<int>& lit, bool condition, int overlay) {
    if (condition) {
        lit.push_back(overlay);
    }
}

}  // namespace

int PenScaleStep(QByteArrayView penLine) {
    const char c = Col(penLine, 1);
    return c >= '1' && c <= '7' ? c - '0' : 0;
}

std::vector<int> LitOverlays(QByteArrayView pen) {
    std::vector<int> lit;
    // A rest: a '0' in column 1.
    AddIf(lit, Col(pen, 1) == '0', 0);

    // Columns 3..5 hold the duration right-aligned; entry i lights overlay 1+i. For example, "5
    // 4D" has "  4" there and lights overlay 5, the 'D' in column 6 lights 12, and step 5 lights
    // 65.
    static constexpr const char* Durations[] = {" -1", "  1", "  2", "  3", "  4", "  6",
                                                "  8", " 12", " 16", " 24", " 32"};
    for (int i = 0; i < 11; ++i) {
        AddIf(lit, ColsAre(pen, 3, Durations[i]), 1 + i);
    }
    AddIf(lit, AccidentalOverlay(Col(pen, 6)) >= 0, AccidentalOverlay(Col(pen, 6)));

    // An "ALL" line with a step 1..7 in column 4 lights 17, and its accidental letter then sits in
    // column 5, not column 6.
    if (ColsAre(pen, 1, "ALL") && Col(pen, 4) >= '1' && Col(pen, 4) <= '7') {
        lit.push_back(17);
        AddIf(lit, AccidentalOverlay(Col(pen, 5)) >= 0, AccidentalOverlay(Col(pen, 5)));
    }
    AddIf(lit, ColsAre(pen, 1, "L "), 18);

    static constexpr const char* Keywords[] = {"REP{",  "REP}",  "VOL{1", "VOL{2", "REPB1", "REPB2",
                                               "REPS{", "REPS}", "ALL8U", "ALL8D", "ALL8N"};
    for (int i = 0; i < 11; ++i) {
        AddIf(lit, ColsAre(pen, 1, Keywords[i]), 19 + i);
    }

    // Columns 8 and 9 both exist only when the line is longer than 8 bytes; the later tests at
    // column 8 are guarded by ColsAre instead.
    if (pen.size() > 8) {
        const char c8 = Col(pen, 8);
        const char c9 = Col(pen, 9);
        // Codes 49..75: "1".."9", the punctuation between them and "A".."K".
        const bool counted = c8 > 48 && c8 < 76;
        // Column 8 holds a count and column 9 the letter, so "3T" lights 30. Column 9 is then not
        // a blank, so "T " never matches at the same time.
        const bool together = c9 == 'T' && counted;
        const bool mordent = c9 == 'M' && counted;
        AddIf(lit, together, 30);
        AddIf(lit, mordent, 31);
        static constexpr const char* Codes[] = {"M ", "8U", "8D", "TR", "TB", "T ", "D ", "O "};
        for (int i = 0; i < 8; ++i) {
            AddIf(lit, ColsAre(pen, 8, Codes[i]), 32 + i);
        }
        AddIf(lit, ColsAre(pen, 8, ". ") || ColsAre(pen, 8, "ST"), 40);
        static constexpr const char* More[] = {"AC", "L3", "L5", "L7", "L9", "TI", "+ "};
        for (int i = 0; i < 7; ++i) {
            AddIf(lit, ColsAre(pen, 8, More[i]), 41 + i);
        }
        // The count in column 8 of a together or mordent code is not read again as one of the
        // plain markings 48..53.
        if (!together && !mordent) {
            AddIf(lit, ColsAre(pen, 8, "0 "), 48);
            AddIf(lit, c8 >= '1' && c8 <= '4', 49 + (c8 - '1'));
            AddIf(lit, ColsAre(pen, 8, "5 "), 53);
        }
    }

    AddIf(lit, StartsWithRhythmKeyword(pen), 54);
    AddIf(lit, ColsAre(pen, 1, "TEMPO"), 55);
    AddIf(lit, ColsAre(pen, 8, "7 "), 56);
    AddIf(lit, ColsAre(pen, 8, "8 "), 57);

    const int step = PenScaleStep(pen);
    // Steps 1..7 light 61..67.
    AddIf(lit, step > 0, 60 + step);

    // Sorted with duplicates removed, so each overlay appears at most once in the result.
    std::sort(lit.begin(), lit.end());
    lit.erase(std::unique(lit.begin(), lit.end()), lit.end());
    return lit;
}

void ShowElementProperties(PaletteState& palette, QByteArrayView penLine, qint64 undoPos, qint64 redoLimit,
                           const NoteSamplePlayers& samples) {
    // Every overlay the pen can light is cleared first; a property the new pen line lacks would
    // stay shown otherwise.
    for (int i = 0; i <= 67; ++i) {
        palette.SetOverlay(i, false);
    }
    palette.SetOverlay(palette.SoundPreviewOn != 0 ? PaletteState::PreviewOnOverlay : PaletteState::PreviewOffOverlay,
                       true);
    palette.SetOverlay(PaletteState::HelpOverlay, true);
    // Undo while any snapshot lies behind the position; redo while the limit is past it.
    palette.SetOverlay(PaletteState::UndoOverlay, undoPos > 0);
    palette.SetOverlay(PaletteState::RedoOverlay, redoLimit > undoPos);
    for (int overlay : LitOverlays(penLine)) {
        palette.SetOverlay(overlay, true);
    }

    // The sample starts once every overlay is set.
    const int step = PenScaleStep(penLine);
    if (step > 0 && palette.SoundPreviewOn != 0) {
        // Steps are 1..7 and the array has 8 entries, so the index is always in range.
        if (WavePlayer* player = samples[static_cast<std::size_t>(step)]) {
            // A missing sample or a refused device stays silent.
            player->Open();
            player->Rewind();
            player->Play();
        }
    }
}

void SoundPreviewSwitchDown(PaletteState& palette, int overlay) {
    if (overlay == PaletteState::PreviewOnOverlay) {
        // The flag is a number: pressing the "on" overlay sets 0 (off), pressing "off" sets -1,
        // which counts as on.
        palette.SoundPreviewOn = 0;
    } else if (overlay == PaletteState::PreviewOffOverlay) {
        palette.SoundPreviewOn = -1;
    }
}

PaletteIndicators::PaletteIndicators(PaletteState& palette, const ScoreDocument& doc, const UndoPort& undo,
                                     SampleLookup samples, std::function<void()> shown)
    : palette_(palette), doc_(doc), undo_(undo), samples_(std::move(samples)), shown_(std::move(shown)) {}

void PaletteIndicators::ShowElementProperties() {
    NoteSamplePlayers players{};
    // With no lookup every player stays null, so nothing is sounded.
    for (int step = 1; step <= 7 && samples_; ++step) {
        players[static_cast<std::size_t>(step)] = samples_(step);
    }
    nuvelo::ShowElementProperties(palette_, doc_.PenLine(), undo_.UndoPos(), undo_.RedoLimit(), players);
    if (shown_) {
        shown_();
    }
}

}  // namespace nuvelo
