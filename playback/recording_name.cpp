/*
 * Builds the path of a score's wave recording at a tempo and looks for it on disk.
 * ScoreRecordingWaveName composes the name, FindScoreRecording checks it exactly and then
 * case-insensitively in its folder, and ExistingScoreRecording chains the two.
 */
#include "playback/recording_name.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <charconv>

namespace nuvelo {

namespace {

// 60 → "60", 60.5 → "60.5", −2 → "-2": the shortest text that reads back as
// the same number.
QString ShortestNumber(double value) {
    std::array<char, 64> buffer{};
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (result.ec != std::errc()) {
        return QString::number(value);
    }
    return QString::fromLatin1(buffer.data(), static_cast<int>(result.ptr - buffer.data()));
}

}  // namespace

std::optional<QString> ScoreRecordingWaveName(const QString& scorePath, double shownTempo) {
    if (scorePath.isEmpty()) {
        return std::nullopt;
    }
    // Only a "." in the file name starts an extension, never one in a folder name.
    const int slash = scorePath.lastIndexOf(QLatin1Char('/'));
    const int dot = scorePath.lastIndexOf(QLatin1Char('.'));
    // For "/a.b/Song", dot 2 lies before slash 4, so the whole path stays; with no slash, slash is
    // -1 and any dot counts.
    const QString stem = dot > slash ? scorePath.left(dot) : scorePath;
    return stem + QStringLiteral("-T") + ShortestNumber(shownTempo) + QStringLiteral(".Wav");
}

std::optional<QString> FindScoreRecording(const QString& expectedPath) {
    const QFileInfo expected(expectedPath);
    if (expected.isFile()) {
        return expectedPath;
    }
    const QDir folder = expected.absoluteDir();
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
    // Hidden files are listed too; when several names differ only in case, the first in the
    // listing wins.
    for (const QString& name : files) {
        if (name.compare(expected.fileName(), Qt::CaseInsensitive) == 0) {
            return folder.filePath(name);
        }
    }
    return std::nullopt;
}

std::optional<QString> ExistingScoreRecording(const QString& scorePath, double shownTempo) {
    const std::optional<QString> name = ScoreRecordingWaveName(scorePath, shownTempo);
    return name ? FindScoreRecording(*name) : std::nullopt;
}

}  // namespace nuvelo
