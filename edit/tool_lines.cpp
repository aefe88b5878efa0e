#include "edit/tool_lines.h"

#include "score/score_document.h"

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

QByteArray ToolText(QByteArrayView line) {
    QByteArray text = line.size() > 2 ? line.sliced(2).toByteArray() : QByteArray();
    while (text.endsWith(' ')) {
        text.chop(1);
    }
    return text;
}

std::vector<int> CommandRowsFor(QByteArrayView line) {
    std::vector<int> rows;
    const QByteArray key = line.size() > 2 ? line.sliced(2, std::min<qsizetype>(4, line.size() - 2)).toByteArray()
                                           : QByteArray();
    if (key.trimmed().isEmpty()) {
        return rows;
    }
    const QByteArray upper = AsciiUpper(key);
    for (std::size_t r = 0; r < CommandListRows.size(); ++r) {
        if (LineStart(CommandListRows[r], 4) == upper) {
            rows.push_back(static_cast<int>(r));
        }
    }
    return rows;
}

}  // namespace nuvelo
