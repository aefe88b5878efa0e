#pragma once
#include <QString>
#include <QtGlobal>

namespace nuvelo {

// Length of the canonical WAVE header: RIFF, a 16-byte "fmt " chunk, "data".
inline constexpr int CanonicalWaveHeaderLength = 44;

// What the analysis learns from a wave file's first bytes. Positions are
// 1-based byte positions of the file, header included.
struct AnalysisWaveHeader {
    // The header is the canonical one of unsigned 8-bit mono PCM with a byte
    // rate from 1 to 65535. Anything else holds no samples the analysis can
    // read and counts as an empty file.
    bool Usable = false;
    // Bytes per second: byte 29 + 256 × byte 30 (0 when not usable).
    int BitRate = 0;
    // Position of the last sample: the end of the data chunk, or of the file
    // when that comes first. Later chunks are not samples.
    qint64 LastDataPosition = 0;
};

// Inspects the first bytes of a wave file of `fileLength` bytes (`data` holds
// at least min(fileLength, 44) of them).
AnalysisWaveHeader InspectAnalysisWave(const uchar* data, qint64 fileLength);

}  // namespace nuvelo
