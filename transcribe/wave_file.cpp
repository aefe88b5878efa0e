#include "transcribe/wave_file.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace nuvelo {

namespace {

quint32 LittleEndian32(const uchar* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 LittleEndian16(const uchar* p) { return quint16(p[0] | p[1] << 8); }

constexpr quint16 PcmFormat = 1;
constexpr qint64 HighestByteRate = 65535;

// Closes a libsndfile handle on every path.
struct SoundFile {
    SNDFILE* handle = nullptr;
    ~SoundFile() {
        if (handle != nullptr) {
            sf_close(handle);
        }
    }
};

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
    header.LastDataPosition = std::min<qint64>(CanonicalWaveHeaderLength + qint64(LittleEndian32(data + 40)), fileLength);
    return header;
}

AnalysisCopyResult WriteAnalysisCopy(const QString& source, const QString& target) {
    SF_INFO inInfo{};
    SoundFile in;
    const QByteArray sourceName = QFile::encodeName(source);
    in.handle = sf_open(sourceName.constData(), SFM_READ, &inInfo);
    if (in.handle == nullptr || inInfo.channels < 1 || inInfo.samplerate < 1) {
        return AnalysisCopyResult::Unreadable;
    }
    if (inInfo.samplerate > HighestByteRate) {
        return AnalysisCopyResult::RateTooHigh;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = 1;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    SoundFile out;
    const QByteArray targetName = QFile::encodeName(target);
    out.handle = sf_open(targetName.constData(), SFM_WRITE, &outInfo);
    if (out.handle == nullptr) {
        return AnalysisCopyResult::WriteFailed;
    }
    sf_command(out.handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    constexpr sf_count_t Frames = 4096;
    const auto channels = static_cast<std::size_t>(inInfo.channels);
    std::vector<double> frames(static_cast<std::size_t>(Frames) * channels);
    std::vector<double> mono(static_cast<std::size_t>(Frames));
    for (;;) {
        const sf_count_t got = sf_readf_double(in.handle, frames.data(), Frames);
        if (got <= 0) {
            break;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            double sum = 0;
            for (std::size_t c = 0; c < channels; ++c) {
                sum += frames[static_cast<std::size_t>(i) * channels + c];
            }
            mono[static_cast<std::size_t>(i)] = sum / double(channels);
        }
        if (sf_writef_double(out.handle, mono.data(), got) != got) {
            return AnalysisCopyResult::WriteFailed;
        }
    }
    if (sf_close(out.handle) != 0) {
        out.handle = nullptr;
        return AnalysisCopyResult::WriteFailed;
    }
    out.handle = nullptr;
    return AnalysisCopyResult::Copied;
}

}  // namespace nuvelo
