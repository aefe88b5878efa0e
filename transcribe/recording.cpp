/*
 * Helpers for a take: the count-in beat length, rewriting a recorded wave into the format the
 * analysis reads, and emptying a file.
 */
#include "transcribe/recording.h"

#include <QFile>

#include "platform/regular_file.h"
#include "transcribe/wave_copy.h"
#include "transcribe/wave_file.h"
#include "score/score_document.h"
#include "platform/regular_write.h"

namespace nuvelo {

int CountInBeatMs(double shownTempo) {
    // Example: a tempo of 80 gives 60000 / 80 = 750 ms, and a tempo of 0 gives 1000 ms.
    const double tempo = shownTempo > 0 ? shownTempo : 60;
    return RoundHalfEven(60000 / tempo);
}

bool MakeWaveAnalysable(const QString& path) {
    QFile file;
    if (!OpenRegularFile(file, path)) {
        return false;
    }
    const QByteArray head = file.read(64);
    const qint64 length = file.size();
    file.close();
    // Only the first 64 bytes and the file length are checked, and a wave that is already usable
    // is left untouched.
    if (InspectAnalysisWave(reinterpret_cast<const uchar*>(head.constData()), length).Usable) {
        return true;
    }
    // The copy replaces the take only once it is whole, so a failed
    // conversion keeps the original.
    return WriteAnalysisCopy(path, path) == AnalysisCopyResult::Copied;
}

bool EmptyFile(const QString& path) {
    QFile file;
    return OpenRegularFileForWriting(file, path, QIODevice::WriteOnly | QIODevice::Truncate);
}

}  // namespace nuvelo
