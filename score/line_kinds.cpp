#include "score/line_kinds.h"

#include <algorithm>

#include "score/line_text.h"

namespace nuvelo {

int TextLineOption(QByteArrayView line) {
    const QByteArrayView prefix = line.first(std::min<qsizetype>(2, line.size()));
    for (std::size_t k = 0; k < TextLinePrefixes.size(); ++k) {
        if (prefix == QByteArrayView(TextLinePrefixes[k])) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

bool IsCommandLine(QByteArrayView line) { return line.startsWith("LC"); }

bool StartsWithRhythmKeyword(QByteArrayView line) {
    return std::any_of(RhythmKeywords.begin(), RhythmKeywords.end(),
                       [line](const char* word) { return line.startsWith(word); });
}

bool StartsWithRhythmKeywordAnyCase(QByteArrayView line) {
    return std::any_of(RhythmKeywords.begin(), RhythmKeywords.end(),
                       [line](const char* word) { return StartsAnyCase(line, word); });
}

LineKind ClassifyLine(QByteArrayView line) {
    if (line.startsWith("L  ")) {
        return LineKind::ForcedBreak;
    }
    if (StartsAnyCase(line, "LC")) {
        return LineKind::CommandLine;
    }
    if (IsTextLine(line)) {
        return LineKind::TextLine;
    }
    return LineKind::Element;
}

GlyphLineKind GlyphKindOf(QByteArrayView line) {
    if (IsTextLine(line)) {
        return GlyphLineKind::Text;
    }
    if (IsCommandLine(line) && !ColumnsAreAnyCase(line, 3, "FIN")) {
        return GlyphLineKind::Command;
    }
    if (StartsAnyCase(line, "LCFIN")) {
        return GlyphLineKind::FinalCommand;
    }
    return GlyphLineKind::Other;
}

}  // namespace nuvelo
