#pragma once
#include <QString>
#include <optional>

namespace nuvelo {

// The name of the score's recording at a speed: the score's path without the
// extension of its file name, "-T", the tempo in its shortest form, ".Wav".
// "/a/Song.zel" at 90 gives "/a/Song-T90.Wav". An empty path gives no name.
// Every look-up passes the score last opened (Open's ScorePath), never the
// name the score was saved or imported under, so that "Play Wav", Play and the
// speed controls look for one file.
std::optional<QString> ScoreRecordingWaveName(const QString& scorePath, double shownTempo);

// The recording on disk: the exact name, else a file of the same folder whose
// name matches without regard to letter case. None when neither exists.
std::optional<QString> FindScoreRecording(const QString& expectedPath);

// The recording of the score at the speed, when it exists on disk.
std::optional<QString> ExistingScoreRecording(const QString& scorePath, double shownTempo);

}  // namespace nuvelo
