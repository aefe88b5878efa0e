#pragma once
// Scores made up for layout checks and benchmarks: notes and rests of every
// length with accidentals, beams, dots, tuplets and chord symbols, mixed with
// text lines, command lines and keyword lines (repeats, voltas, segno, octave
// shifts, key changes, measure repeats, tempo changes, forced breaks). The
// same seed gives the same score on every run and every machine. Header only,
// so that the benchmarks can use it without the test library.
#include <QByteArray>
#include <cstdint>

#include "score/score_document.h"

namespace nuvelo::test {

namespace generated_detail {

// A small generator whose sequence does not depend on the standard library.
struct Lcg {
    std::uint32_t state;
    int Next(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

inline QByteArray NoteLine(Lcg& r, int duration, char beam, const char* annotation = "  ") {
    static const char accidentals[] = "     DBNSK";
    static const char chordRoots[] = "BCDEFGHIJKL";
    QByteArray line;
    const bool rest = r.Next(10) == 0;
    line += rest ? '0' : static_cast<char>('1' + r.Next(7));
    line += static_cast<char>('2' + r.Next(4));
    line += QByteArray::number(duration).rightJustified(3, ' ');
    line += rest ? ' ' : accidentals[r.Next(10)];
    line += beam;
    line += annotation;
    if (!rest && r.Next(12) == 0) {
        line += chordRoots[r.Next(11)];
        line += static_cast<char>('@' + r.Next(4));
    }
    return line;
}

// One measure of 4/4 (32 32nds) as note lines.
inline void AppendMeasure(Lcg& r, QByteArrayList& out) {
    int left = 32;
    while (left > 0) {
        const int pick = r.Next(10);
        if (pick < 3 && left >= 8) {
            // Two beamed eighths.
            out << NoteLine(r, 4, 'C') << NoteLine(r, 4, 'c');
            left -= 8;
        } else if (pick == 3 && left >= 8) {
            // A triplet of eighths fills a quarter.
            out << NoteLine(r, 4, ' ', "L3") << NoteLine(r, 4, ' ') << NoteLine(r, 4, ' ');
            left -= 8;
        } else if (pick == 4 && left >= 16) {
            out << NoteLine(r, 16, ' ');
            left -= 16;
        } else if (pick == 5 && left >= 12) {
            out << NoteLine(r, 12, ' ');
            left -= 12;
        } else if (pick == 6 && left == 32) {
            out << NoteLine(r, r.Next(2) == 0 ? 32 : 24, ' ');
            left -= out.back().mid(2, 3).trimmed().toInt();
        } else if (pick == 7 && left >= 4) {
            out << NoteLine(r, 2, 'C') << NoteLine(r, 2, 'c');
            left -= 4;
        } else if (left >= 8) {
            out << NoteLine(r, 8, ' ');
            left -= 8;
        } else {
            out << NoteLine(r, left >= 4 ? 4 : left, ' ');
            left -= left >= 4 ? 4 : left;
        }
    }
}

// Lines that sit between measures: everything a score holds besides notes.
inline void AppendBetweenMeasures(Lcg& r, QByteArrayList& out, bool plainOnly) {
    if (plainOnly || r.Next(3) != 0) {
        return;
    }
    switch (r.Next(14)) {
    case 0: out << "L^Allegro"; break;
    case 1: out << "L-dolce"; break;
    case 2: out << "L_p"; break;
    case 3: out << "LCTFS=1.2"; break;
    case 4: out << "REP{"; break;
    case 5: out << "REP}"; break;
    case 6: out << "VOL{1"; break;
    case 7: out << "VOL{2"; break;
    case 8: out << "REPS{"; break;
    case 9: out << "ALL3B"; break;
    case 10: out << "TEMPO 80"; break;
    case 11: out << "L  "; break;
    case 12: out << "ALL8U"; break;
    default: out << "L>pp"; break;
    }
}

}  // namespace generated_detail

// Lines 1..lineCount of a 4/4 score (header first) ending with "FIN". With
// plainOnly, element lines are notes and rests only.
inline QByteArrayList GeneratedScoreLines(int lineCount, std::uint32_t seed, bool plainOnly = false) {
    using namespace generated_detail;
    Lcg r{seed};
    QByteArrayList lines{"  K   BG", "TEMPO 90", "RHYTM4/4"};
    bool octaveShift = false;
    while (lines.size() < lineCount - 1) {
        QByteArrayList measure;
        AppendMeasure(r, measure);
        if (octaveShift) {
            measure.prepend("ALL8N");
            octaveShift = false;
        }
        if (lines.size() + measure.size() > lineCount - 1) {
            // The score ends on a whole measure: whole notes fill the rest.
            while (lines.size() < lineCount - 1) {
                lines << "14 32";
            }
            break;
        }
        lines << measure;
        QByteArrayList between;
        AppendBetweenMeasures(r, between, plainOnly);
        for (const QByteArray& line : between) {
            if (lines.size() < lineCount - 1) {
                lines << line;
                octaveShift = octaveShift || line == "ALL8U";
            }
        }
    }
    lines << "FIN";
    return lines;
}

inline void SetGeneratedScore(ScoreDocument& doc, int lineCount, std::uint32_t seed, bool plainOnly = false) {
    const QByteArrayList lines = GeneratedScoreLines(lineCount, seed, plainOnly);
    for (int i = 0; i < lines.size(); ++i) {
        doc.ScoreLines[i + 1] = lines[i];
    }
    doc.ScoreLineCount = static_cast<int>(lines.size());
}

}  // namespace nuvelo::test
