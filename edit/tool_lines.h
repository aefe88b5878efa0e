#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <vector>

#include "score/line_kinds.h"

namespace nuvelo {

// The rows of the Command Tool's list ListLC, in order.
inline constexpr std::array<const char*, 11> CommandListRows = {
    "TOP=(0~200) [26]", "LFT=(0~90%) [3]", "DBL=(0~50) [12]",  "PED=(ON-OFF)", "INS=(1~8) [1]", "OCT=(-2~2) [0]",
    "TRP=(-12~12) [0]", "FON=(FontName)",  "TFS=(0~2) [1]", "MFS=(0~2) [1]", "FIN"};

// What a tool box shows of a line: its bytes from the third on, trailing blanks removed.
QByteArray ToolText(QByteArrayView line);

// The ListLC rows a command line selects: those whose first four bytes equal
// its key (bytes 3 to 6, not trimmed) in upper case. None when the key is blank.
std::vector<int> CommandRowsFor(QByteArrayView line);

}  // namespace nuvelo
