/*
 * Opens WAV files through libsndfile and reads them as float frames at a requested output rate,
 * resampling with libsamplerate when the file's rate differs. File frames are read into input_ in
 * blocks, and Read feeds the unused rest of each block to the converter until the request is
 * filled or the input runs out. Seek maps an output frame back to a file frame and clears the
 * block and the converter. After any read or conversion error, Read returns -1 until a Seek
 * succeeds.
 */
#include "platform/wave_reader.h"

#include <algorithm>
#include <cmath>
#include <samplerate.h>
#include <sndfile.h>

#include "platform/regular_file.h"

namespace nuvelo {

namespace {

// The file's frames read at a time for conversion.
constexpr int kInputFrames = 4096;

}  // namespace

SNDFILE* OpenWaveForReading(const QString& path, SF_INFO& info) {
    RegularFileDescriptor fd(path);
    if (!fd.Ok()) {
        return nullptr;
    }
    // The sound file library closes the descriptor from here on, also when
    // it cannot read the file.
    return sf_open_fd(fd.Release(), SFM_READ, &info, SF_TRUE);
}

std::unique_ptr<WaveReader> WaveReader::Open(const QString& path, double outputRate) {
    SF_INFO info{};
    SNDFILE* file = OpenWaveForReading(path, info);
    if (!file) {
        return nullptr;
    }
    // The reader owns the handle from here, so each early return below closes it through the
    // destructor.
    std::unique_ptr<WaveReader> reader(new WaveReader);
    reader->file_ = file;
    // Only mono and stereo are accepted; the negated comparison also rejects a NaN output rate.
    if (info.samplerate <= 0 || info.channels <= 0 || info.channels > 2 || info.frames < 0 || !(outputRate > 0.0)) {
        return nullptr;
    }
    reader->channels_ = info.channels;
    reader->fileRate_ = info.samplerate;
    reader->outputRate_ = outputRate;
    reader->fileFrames_ = info.frames;
    // The output length rounds down: 1001 frames read from 48000 Hz at 44100 give 919 frames.
    reader->frames_ =
        static_cast<std::int64_t>(std::floor(static_cast<double>(info.frames) * outputRate / info.samplerate));
    if (info.samplerate != static_cast<int>(outputRate)) {
        int error = 0;
        reader->converter_ = src_new(SRC_SINC_MEDIUM_QUALITY, info.channels, &error);
        if (!reader->converter_) {
            return nullptr;
        }
        // The block holds kInputFrames interleaved frames of every channel.
        reader->input_.resize(static_cast<std::size_t>(kInputFrames) * static_cast<std::size_t>(info.channels));
    }
    return reader;
}

WaveReader::~WaveReader() {
    if (converter_) {
        src_delete(converter_);
    }
    if (file_) {
        sf_close(file_);
    }
}

bool WaveReader::Seek(std::int64_t frame) {
    const auto fileFrame = std::clamp<std::int64_t>(
        std::llround(static_cast<double>(frame) * fileRate_ / outputRate_), 0, fileFrames_);
    failed_ = sf_seek(file_, fileFrame, SEEK_SET) < 0;
    // Buffered input and the end flag belong to the old place, so they are dropped.
    inputAt_ = inputLeft_ = 0;
    inputEnded_ = false;
    if (converter_ && !failed_) {
        // The converter keeps earlier samples in its filter; resetting it stops them from sounding
        // at the new position.
        failed_ = src_reset(converter_) != 0;
    }
    return !failed_;
}

bool WaveReader::Refill() {
    const sf_count_t read = sf_readf_float(file_, input_.data(), kInputFrames);
    if (read < 0) {
        return false;
    }
    inputAt_ = 0;
    inputLeft_ = static_cast<std::size_t>(read);
    // A regular file reads short only at its end.
    inputEnded_ = read < kInputFrames;
    return true;
}

int WaveReader::Read(float* out, int frames) {
    if (failed_) {
        return -1;
    }
    if (frames <= 0) {
        return 0;
    }
    // At the same rate, frames come straight from the file, and a short count marks its end.
    if (!converter_) {
        const sf_count_t read = sf_readf_float(file_, out, frames);
        failed_ = read < 0;
        return failed_ ? -1 : static_cast<int>(read);
    }
    int made = 0;
    while (made < frames) {
        // Refills only when the block is used up and the file has more. After the end, the
        // converter is still called with end_of_input so it can flush what it holds.
        if (inputLeft_ == 0 && !inputEnded_ && !Refill()) {
            failed_ = true;
            return -1;
        }
        SRC_DATA piece{};
        piece.data_in = input_.data() + inputAt_ * static_cast<std::size_t>(channels_);
        piece.input_frames = static_cast<long>(inputLeft_);
        piece.data_out = out + static_cast<std::size_t>(made) * static_cast<std::size_t>(channels_);
        piece.output_frames = frames - made;
        // The ratio is output over input: a 22050 Hz file played at 44100 gives 2.
        piece.src_ratio = outputRate_ / fileRate_;
        piece.end_of_input = inputEnded_ ? 1 : 0;
        if (src_process(converter_, &piece) != 0) {
            failed_ = true;
            return -1;
        }
        inputAt_ += static_cast<std::size_t>(piece.input_frames_used);
        inputLeft_ -= static_cast<std::size_t>(piece.input_frames_used);
        made += static_cast<int>(piece.output_frames_gen);
        // Stops once the converter has flushed everything and nothing is left to feed it, so at
        // the end of the file the count returned can be short.
        if (piece.output_frames_gen == 0 && inputEnded_ && inputLeft_ == 0) {
            break;
        }
    }
    return made;
}

}  // namespace nuvelo
