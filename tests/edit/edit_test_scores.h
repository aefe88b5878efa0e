#pragma once
#include <QByteArray>
#include <vector>

#include "support/edit_fakes.h"

namespace nuvelo::test {

// Element line i of the test scores: a quarter note whose tail names the line.
inline QByteArray ElementLine(int i) { return "14  8  " + QByteArray::number(i); }

// A score of lines 1..count: the header, then ElementLine(4..count).
inline std::vector<QByteArray> NumberedScore(int count) {
    std::vector<QByteArray> lines{"       G  ", "TEMPO60", "RHYTM4/4"};
    for (int i = 4; i <= count; ++i) {
        lines.push_back(ElementLine(i));
    }
    return lines;
}

}  // namespace nuvelo::test
