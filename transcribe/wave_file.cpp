/*
 * Decides from the first 44 bytes of a wave file whether the analysis can read it. It matches the
 * canonical header of unsigned 8-bit mono PCM field by field, reading the little-endian values at
 * fixed offsets. A usable header gives its byte rate and the position where the samples end: the
 * data chunk's declared size, capped by the file's length.
 */
#include "transcribe/wave_file.h"

#include <algorithm>
#include <cstring>

namespace nuvelo {

namespace {

quint32 LittleEndian32(const uchar* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 LittleEndian16(const uchar* p) { return quint16(p[0] | p[1] << 8); }

constexpr quint16 PcmFormat = 1;
constexpr qint64 HighestByteRate = 65535;

}  // namespace

AnalysisWaveHeader InspectAnalysisWave(const uchar* data, qint64 fileLength) {
    AnalysisWaveHeader header;
    if (data == nullptr || fileLength < CanonicalWaveHeaderLength) {
        return header;
    }
    const bool canonical = std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVEfmt ", 8) == 0 &&
                           LittleEndian32(data + 16) == 16 && LittleEndian16(data + 20) == PcmFormat &&
                           LittleEndian16(data + 22) == 1 && LittleEndian16(data + 34) == 8 &&
                           std::memcmp(data + 36, "data", 4) == 0;
    // Only the low 16 bits of the byte rate are read; a larger rate would be
    // read as another one.
    const quint32 byteRate = LittleEndian32(data + 28);
    if (!canonical || byteRate < 1 || byteRate > HighestByteRate) {
        return header;
    }
    header.Usable = true;
    header.BitRate = static_cast<int>(byteRate);
    // Samples start at position 45, so the last one is at 44 plus the data size. Example: a data
    // size of 1000 in a 600-byte file gives min(1044, 600) = 600.
    header.LastDataPosition = std::min<qint64>(CanonicalWaveHeaderLength + qint64(LittleEndian32(data + 40)), fileLength);
    return header;
}

}  // namespace nuvelo
