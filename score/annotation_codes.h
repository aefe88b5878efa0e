#pragma once

namespace nuvelo {

// Diatonic steps from the written note down to the second note of a double
// note "nT" or a mordent "nM", from the code's first character: "1".."9" give
// 1..9, "A".."K" 10..20, the characters between and after them continue the
// count, "0", a blank and below give 0. The drawing and the sound both read it.
constexpr int SecondNoteDistance(char first) {
    const int c = static_cast<unsigned char>(first);
    if (c >= '1' && c < 'A') {
        return c - '0';
    }
    if (c >= 'A') {
        return c - 'A' + 10;
    }
    return 0;
}

}  // namespace nuvelo
