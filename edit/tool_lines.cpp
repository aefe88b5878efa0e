/*
 * Derives what the tool boxes show from a score line, and which Command Tool list rows a command
 * line selects.
 */
#include "edit/tool_lines.h"

#include "score/score_document.h"

namespace nuvelo {

QByteArray ToolText(QByteArrayView line) {
    // A line of two bytes or fewer shows as empty.
    QByteArray text = line.size() > 2 ? line.sliced(2).toByteArray() : QByteArray();
    while (text.endsWith(' ')) {
        text.chop(1);
    }
    return text;
}

std::vector<int> CommandRowsFor(QByteArrayView line) {
    std::vector<int> rows;
    // The key is at most four bytes after the first two. Example: "LCtop=10" gives "top=", which
    // becomes "TOP=" in upper case and matches row 0.
    const QByteArray key = line.size() > 2 ? line.sliced(2, std::min<qsizetype>(4, line.size() - 2)).toByteArray()
                                           : QByteArray();
    // The blank test trims, but the match below uses the untrimmed key, so " TOP" does not match
    // "TOP=".
    if (key.trimmed().isEmpty()) {
        return rows;
    }
    const QByteArray upper = AsciiUpper(key);
    // Every matching row is collected, in list order.
    for (std::size_t r = 0; r < CommandListRows.size(); ++r) {
        if (LineStart(CommandListRows[r], 4) == upper) {
            rows.push_back(static_cast<int>(r));
        }
    }
    return rows;
}

}  // namespace nuvelo
