/*
 * Decides which file becomes the current wave when the user chooses one: the chosen file itself
 * when the analysis can read it, or a converted copy of it. WaveOpening remembers the last chosen
 * file, so reopening it while its copy is current counts as the same wave and the found notes are
 * kept. LoadWaveIntoPlayers then hands the resulting file to the players.
 */
#include "transcribe/open_wave.h"

#include <QFile>

#include "platform/regular_file.h"
#include "platform/wave_player.h"
#include "transcribe/recording.h"
#include "transcribe/wave_copy.h"
#include "transcribe/wave_file.h"

namespace nuvelo {

bool WaveOpening::SameWave(const QString& chosen, const QString& currentWave, const QString& copy) const {
    // The copy alone does not identify a wave; it matches only when the last open made it from
    // this same chosen file.
    return currentWave == chosen || (currentWave == copy && source_ == chosen);
}

QString WaveOpening::Open(const QString& chosen, const QString& currentWave, const OpenWaveFiles& files) {
    if (!SameWave(chosen, currentWave, files.Copy)) {
        EmptyFile(files.FoundNotes);
    }
    // A missing or unreadable file, or a copy that could not be made, leaves `chosen` itself as
    // the result.
    QString current = chosen;
    QFile file;
    if (OpenRegularFile(file, chosen)) {
        const QByteArray head = file.read(64);
        const qint64 length = file.size();
        file.close();
        if (!InspectAnalysisWave(reinterpret_cast<const uchar*>(head.constData()), length).Usable) {
            // Another format: the analysis and the view read a converted copy.
            QFile::remove(files.Copy);
            if (WriteAnalysisCopy(chosen, files.Copy) == AnalysisCopyResult::Copied) {
                current = files.Copy;
            }
        }
    }
    source_ = chosen;
    return current;
}

void LoadWaveIntoPlayers(WavePlayer* selection, WavePlayer* player, const QString& wave) {
    if (selection) {
        selection->Close();
        selection->SetFile(wave);
        selection->Open();
    }
    if (player) {
        player->SetFile(wave);
        player->Close();
        player->Open();
    }
}

}  // namespace nuvelo
