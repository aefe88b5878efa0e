/*
 * Sorts score lines into the layout's kinds and the glyph kinds by their first bytes, and tests
 * for a rhythm keyword in exact or any case. Both classifiers reject any line that does not start
 * with "L" or "l" with one byte test, then try the prefixes in a fixed order, so the first match
 * wins.
 */
#include "score/line_kinds.h"

#include <algorithm>

#include "score/line_text.h"

namespace nuvelo {

bool StartsWithRhythmKeyword(QByteArrayView line) {
    return std::any_of(RhythmKeywords.begin(), RhythmKeywords.end(),
                       [line](const char* word) { return line.startsWith(word); });
}

bool StartsWithRhythmKeywordAnyCase(QByteArrayView line) {
    return std::any_of(RhythmKeywords.begin(), RhythmKeywords.end(),
                       [line](const char* word) { return StartsAnyCase(line, word); });
}

namespace {
// Every kind but the element and the other line begins with "L" or "l".
bool MayBeLKind(QByteArrayView line) { return !line.isEmpty() && (line[0] == 'L' || line[0] == 'l'); }
}  // namespace

LineKind ClassifyLine(QByteArrayView line) {
    if (!MayBeLKind(line)) {
        return LineKind::Element;
    }
    if (line.startsWith("L  ")) {
        return LineKind::ForcedBreak;
    }
    // Any case counts here ("lc", "Lc"), while GlyphKindOf's command test needs an exact "LC".
    if (StartsAnyCase(line, "LC")) {
        return LineKind::CommandLine;
    }
    if (IsTextLine(line)) {
        return LineKind::TextLine;
    }
    return LineKind::Element;
}

GlyphLineKind GlyphKindOf(QByteArrayView line) {
    if (!MayBeLKind(line)) {
        return GlyphLineKind::Other;
    }
    if (IsTextLine(line)) {
        return GlyphLineKind::Text;
    }
    if (IsCommandLine(line) && !ColumnsAreAnyCase(line, 3, "FIN")) {
        return GlyphLineKind::Command;
    }
    // Reached by "LCFIN" in any case and by a lower-case "lc" line: "lcfin" gives FinalCommand,
    // while "lcx" falls through to Other.
    if (StartsAnyCase(line, "LCFIN")) {
        return GlyphLineKind::FinalCommand;
    }
    return GlyphLineKind::Other;
}

}  // namespace nuvelo
