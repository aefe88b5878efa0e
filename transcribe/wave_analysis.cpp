#include "transcribe/wave_analysis.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_commit.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "transcribe/note_finder.h"

namespace nuvelo {

namespace {

constexpr int ZeroLine = 128;
constexpr int HighestCutOff = 10;
// A span this far from the run's mean, or further, ends the run (unless
// exactly on the bound).
constexpr double LowBand = 0.9;
constexpr double HighBand = 1.1;
// A run needs more records than this to be a segment.
constexpr int ShortestRun = 15;
// Tempo below which the window never goes; a tempo that would divide by zero
// is read as this.
constexpr double LowestTempo = 20;

// Window values that can be anything a caller sets: not finite reads as the
// fallback, and the rest stays far inside the range of a 64-bit position.
double Sane(double value, double fallback) {
    constexpr double Limit = 1e15;
    return std::isfinite(value) ? std::clamp(value, -Limit, Limit) : fallback;
}

// Rounded to the nearest whole number, halves to even.
qint64 Nearest(double value) { return static_cast<qint64>(std::nearbyint(Sane(value, 0))); }
qint64 Floor(double value) { return static_cast<qint64>(std::floor(Sane(value, 0))); }

// A text file of records, or a text kept whole in memory, written through a
// buffer of its own: records are written straight into it, and it goes to
// the file or the text once full. A file replaces the one of the last run
// only at Commit, and only when every write reached it.
class RecordWriter {
public:
    explicit RecordWriter(const QString& path) : file_(std::make_unique<FileCommit>(path)) { ok_ = file_->Ok(); }
    // Replaces `text` with what is written; its room is kept for the next run.
    explicit RecordWriter(std::string& text) : text_(&text), ok_(true) { text.clear(); }
    // A file that was not committed is dropped, and the old one stays.
    ~RecordWriter() {
        if (text_ != nullptr) {
            Flush();
        }
    }
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Room for `size` characters (at most a record's worth); write them and
    // hand the end to Written.
    char* Room(std::size_t size) {
        if (BufferSize - used_ < size) {
            Flush();
        }
        return buffer_ + used_;
    }
    void Written(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
    // Whether everything written so far reached the file or the text.
    bool Finish() {
        Flush();
        return ok_;
    }
    // Finish, then the file replaces the old one.
    bool Commit() {
        ok_ = Finish() && (!file_ || file_->Commit());
        return ok_;
    }

private:
    static constexpr std::size_t BufferSize = 1 << 14;

    void Flush() {
        if (used_ == 0) {
            return;
        }
        if (text_ != nullptr) {
            text_->append(buffer_, used_);
        } else if (ok_) {
            ok_ = file_->Write(QByteArrayView(buffer_, qsizetype(used_)));
        }
        used_ = 0;
    }

    std::unique_ptr<FileCommit> file_;  // none for a text in memory
    std::string* text_ = nullptr;
    bool ok_ = false;
    std::size_t used_ = 0;
    char buffer_[BufferSize];
};

// One line of the "Simple" detector's trace: "position,sum".
void WriteTraceLine(RecordWriter& out, qint64 position, qint64 sum) {
    char* p = out.Room(2 * RecordIntegerRoom + 3);
    p = WriteRecordInteger(p, position);
    *p++ = ',';
    p = WriteRecordInteger(p, sum);
    *p++ = '\r';
    *p++ = '\n';
    out.Written(p);
}

void WriteCycleLine(RecordWriter& out, const CycleRecord& record) {
    out.Written(WriteCycleRecord(out.Room(CycleRecordRoom), record));
}

// The last nine boundaries, b1 first, and the record each new one makes.
class BoundaryHistory {
public:
    explicit BoundaryHistory(const std::array<qint64, 9>& start) : b_(start) {}
    CycleRecord At(qint64 q) {
        CycleRecord record;
        record.CycleStart = b_[0];
        for (std::size_t k = 0; k < 9; ++k) {
            record.Span[k] = q - b_[k];
        }
        std::copy_backward(b_.begin(), b_.end() - 1, b_.end());
        b_[0] = q;
        return record;
    }

private:
    std::array<qint64, 9> b_;
};

// Lifetime of one analysis: refuses a second one while it runs.
class AnalysisRunning {
public:
    explicit AnalysisRunning(bool& flag) : flag_(flag) { flag_ = true; }
    ~AnalysisRunning() { flag_ = false; }
    AnalysisRunning(const AnalysisRunning&) = delete;
    AnalysisRunning& operator=(const AnalysisRunning&) = delete;

private:
    bool& flag_;
};

// The wave file's bytes for the length of a walk: mapped when it can be,
// else read.
class WaveBytes {
public:
    explicit WaveBytes(const QString& path) {
        if (!OpenRegularFile(file_, path)) {
            return;
        }
        length_ = file_.size();
        if (length_ <= 0) {
            return;
        }
        data_ = file_.map(0, length_);
        if (data_ == nullptr) {
            copy_ = file_.readAll();
            length_ = copy_.size();
            data_ = reinterpret_cast<const uchar*>(copy_.constData());
        }
    }
    const uchar* Data() const { return data_; }
    qint64 Length() const { return length_; }

private:
    QFile file_;
    QByteArray copy_;
    const uchar* data_ = nullptr;
    qint64 length_ = 0;
};

// Where one analysis reads its wave and writes its files.
class AnalysisIo {
public:
    virtual ~AnalysisIo() = default;
    // The wave's bytes (none for a missing wave), valid until the analysis ends.
    // Asked for once the recording timer has stopped.
    virtual std::pair<const uchar*, qint64> Wave() = 0;
    virtual RecordWriter Open(const char* name) = 0;
};

// The wave file and the analysis files of a folder.
class FolderIo : public AnalysisIo {
public:
    FolderIo(const QString& wavePath, const QString& folder) : wavePath_(wavePath), folder_(folder) {}
    std::pair<const uchar*, qint64> Wave() override {
        wave_.emplace(wavePath_);
        return {wave_->Data(), wave_->Length()};
    }
    RecordWriter Open(const char* name) override {
        return RecordWriter(folder_.filePath(QString::fromLatin1(name)));
    }

private:
    QString wavePath_;
    QDir folder_;
    std::optional<WaveBytes> wave_;
};

// A wave and analysis files held in memory.
class MemoryIo : public AnalysisIo {
public:
    MemoryIo(const QByteArray& wave, AnalysisTexts& texts) : wave_(wave), texts_(texts) {}
    std::pair<const uchar*, qint64> Wave() override {
        return {reinterpret_cast<const uchar*>(wave_.constData()), wave_.size()};
    }
    RecordWriter Open(const char* name) override {
        const std::string_view file(name);
        std::string& text = file == CycleFileName     ? texts_.Cycles
                            : file == TraceFileName   ? texts_.Trace
                            : file == SegmentFileName ? texts_.Segments
                                                      : texts_.Notes;
        return RecordWriter(text);
    }

private:
    const QByteArray& wave_;
    AnalysisTexts& texts_;
};

AnalysisOutcome Analyse(TranscriptionSettings& settings, TranscriptionState& state, const AnalysisInput& input,
                        const AnalysisHooks& hooks, AnalysisIo& io);

}  // namespace

AnalysisWalk PlanAnalysisWalk(const TranscriptionSettings& settings, const AnalysisWaveHeader& header,
                              qint64 fileLength) {
    AnalysisWalk walk;
    const double left = Sane(settings.ImgSel.Left, FirstWalkPosition);
    const double width = Sane(settings.ImgSel.Width, 0);
    walk.SelectionInUse =
        settings.ChSel && width > settings.PScaleWidth / 1000 && left > double(FirstWalkPosition);
    const double start = walk.SelectionInUse ? left : double(FirstWalkPosition);
    // Whole positions throughout: a selection edge is a real number, and
    // stepping a real position would read some bytes twice and skip others.
    walk.FirstPosition = Nearest(start);
    walk.FirstAnalysisPosition = settings.ChSel ? Floor(start - left) : walk.FirstPosition;
    if (!header.Usable) {
        return walk;
    }
    // The last two bytes of the file are never examined, nor anything after
    // the samples.
    qint64 last = std::min(fileLength - 2, header.LastDataPosition);
    if (walk.SelectionInUse) {
        last = std::min(last, std::max(walk.FirstPosition, Floor(left + width)));
    }
    walk.Count = last >= walk.FirstPosition ? last - walk.FirstPosition + 1 : 0;
    return walk;
}

namespace {

// The walk of DetectCycles with its sinks called directly: the trace sink
// runs for every byte.
template <class OnBoundary, class OnTrace>
void WalkCycles(const uchar* bytes, qint64 count, qint64 firstPosition, CycleMethod method, int cutOff,
                OnBoundary&& boundary, OnTrace&& trace) {
    if (bytes == nullptr || count <= 0) {
        return;
    }
    const int band = std::clamp(cutOff, 0, HighestCutOff);
    switch (method) {
        case CycleMethod::Simple: {
            BoundaryHistory history({firstPosition, firstPosition, firstPosition, firstPosition, firstPosition,
                                     firstPosition, firstPosition, firstPosition, firstPosition});
            qint64 sum = 0;
            int highest = ZeroLine;
            for (qint64 k = 0; k < count; ++k) {
                const int x = bytes[k];
                const qint64 q = firstPosition + k;
                // The trace shows how far the wave has strayed from the zero
                // line; it plays no part in finding the boundaries.
                sum += x - ZeroLine;
                if (sum >= -band && sum <= band) {
                    sum = 0;
                }
                trace(q, sum);
                highest = std::max(highest, x);
                if (x < ZeroLine - band) {
                    if (highest > ZeroLine + band) {
                        boundary(history.At(q));
                    }
                    highest = ZeroLine;
                }
            }
            break;
        }
        case CycleMethod::Women: {
            BoundaryHistory history({firstPosition, 0, 0, 0, 0, 0, 0, 0, 0});
            if (count < 3) {
                return;
            }
            // The two bytes before the current one; the walk's own first two
            // bytes prime them, so no header byte can make a boundary.
            int earlier = bytes[0];
            int later = bytes[1];
            for (qint64 k = 2; k < count; ++k) {
                const int x = bytes[k];
                if (later < ZeroLine && later < x && later <= earlier) {
                    boundary(history.At(firstPosition + k));
                }
                earlier = later;
                later = x;
            }
            break;
        }
        case CycleMethod::Men:
            break;
    }
}

}  // namespace

void DetectCycles(const uchar* bytes, qint64 count, qint64 firstPosition, CycleMethod method, int cutOff,
                  const CycleSinks& sinks) {
    WalkCycles(
        bytes, count, firstPosition, method, cutOff,
        [&sinks](const CycleRecord& record) {
            if (sinks.Boundary) {
                sinks.Boundary(record);
            }
        },
        [&sinks](qint64 position, qint64 sum) {
            if (sinks.Trace) {
                sinks.Trace(position, sum);
            }
        });
}

Segmenter::Segmenter(int cyclesPerSpan, qint64 firstPosition, std::function<void(const SegmentSpan&)> accept)
    : n_(std::clamp(cyclesPerSpan, 1, 9)),
      accept_(std::move(accept)),
      segmentStart_(firstPosition),
      previousCycleStart_(firstPosition) {}

void Segmenter::Add(const CycleRecord& record) {
    const double x = double(record.Span[static_cast<std::size_t>(n_ - 1)]);
    if (count_ == 0) {
        segmentStart_ = previousCycleStart_;
        mean_ = x;
    }
    ++count_;
    // A span of no length is no cycle: it never matches a run.
    const double ratio = mean_ != 0 ? x / mean_ : std::numeric_limits<double>::infinity();
    if (ratio > LowBand && ratio < HighBand) {
        sum_ += x;
        ++inBand_;
        // Over the spans in the band only: a span exactly on a bound is
        // counted for the run's length but would pull the mean down.
        mean_ = sum_ / inBand_;
    } else if (ratio > HighBand || ratio < LowBand) {
        AcceptIfLong();
        count_ = 0;
        inBand_ = 0;
        sum_ = 0;
    }
    previousCycleStart_ = record.CycleStart;
}

void Segmenter::Finish() { AcceptIfLong(); }

void Segmenter::AcceptIfLong() {
    if (count_ > ShortestRun && accept_) {
        accept_({segmentStart_, previousCycleStart_, mean_ / n_});
    }
}

float NoteQuantum(int VSMinDur, int BitRate, double ShownTempo) {
    const double tempo = ShownTempo > 0 && std::isfinite(ShownTempo) ? ShownTempo : LowestTempo;
    return static_cast<float>(60.0 * std::clamp(VSMinDur, 1, 32) * (BitRate / 8.0) / tempo);
}

void TrimLeadingSilence(std::vector<PitchSegment>& table, qint64& SilentInd, TranscriptionSettings& settings,
                        qint64 Lenf97) {
    if (!settings.ChSilent || SilentInd <= 0 || table.empty()) {
        return;
    }
    SilentInd = Nearest(table.front().Start);
    if (settings.ChSel) {
        settings.ImgSel.Left += double(SilentInd);
    } else {
        settings.ImgSel.Left = double(SilentInd);
        settings.ImgSel.Width = double(Lenf97 - SilentInd);
        settings.ImgSel.Visible = true;
        settings.ChSel = true;
    }
    for (PitchSegment& entry : table) {
        entry.Start -= double(SilentInd);
        entry.End -= double(SilentInd);
    }
}

std::vector<QuantizedNote> MakeNotes(std::vector<PitchSegment> table, float Q) {
    if (table.size() > std::size_t(MaxFoundNotes)) {
        table.resize(MaxFoundNotes);
    }
    const double q = Q;
    const auto isShort = [q](const PitchSegment& e) { return e.End - e.Start < q; };
    const auto sameNote = [](const PitchSegment& a, const PitchSegment& b) {
        return static_cast<float>(a.Note) == static_cast<float>(b.Note);
    };

    // Short notes at the start are the attack or noise before the first real
    // note; one that has the next note's pitch lends it its start.
    while (!table.empty() && isShort(table.front())) {
        if (table.size() >= 2 && sameNote(table[0], table[1])) {
            table[1].Start = table[0].Start;
        }
        table.erase(table.begin());
        if (table.size() < 2) {
            break;
        }
    }

    // A short segment close to a neighbour of the same pitch is part of it.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t k = 0; k + 1 < table.size(); ++k) {
            PitchSegment& a = table[k];
            PitchSegment& b = table[k + 1];
            if (sameNote(a, b) && b.Start - a.End < q && (isShort(a) || isShort(b))) {
                b.Start = a.Start;
                table.erase(table.begin() + std::ptrdiff_t(k));
                merged = true;
                break;
            }
        }
    }

    std::vector<QuantizedNote> notes;
    notes.reserve(table.size());
    for (const PitchSegment& e : table) {
        if (!(q > 0)) {
            break;
        }
        const double start = q * std::floor(e.Start / q + 0.5);
        const qint64 end = e.End < start ? Nearest(start + q)
                                         : Nearest(start + q * std::floor((e.End - start) / q + 0.5));
        notes.push_back({Floor(start), end, Floor(e.Frequency), static_cast<float>(e.Note)});
    }
    return notes;
}

AnalysisOutcome CmTranslateClick(TranscriptionSettings& settings, TranscriptionState& state,
                                 const AnalysisInput& input, const AnalysisHooks& hooks) {
    FolderIo io(input.TextWaveFile, input.Folder.isEmpty() ? WorkFolder() : input.Folder);
    return Analyse(settings, state, input, hooks, io);
}

AnalysisOutcome AnalyseWaveImage(TranscriptionSettings& settings, TranscriptionState& state,
                                 const QByteArray& wave, const AnalysisInput& input, const AnalysisHooks& hooks,
                                 AnalysisTexts& texts) {
    MemoryIo io(wave, texts);
    return Analyse(settings, state, input, hooks, io);
}

namespace {

AnalysisOutcome Analyse(TranscriptionSettings& settings, TranscriptionState& state, const AnalysisInput& input,
                        const AnalysisHooks& hooks, AnalysisIo& io) {
    AnalysisOutcome outcome;
    if (hooks.StopRecordingTimer) {
        hooks.StopRecordingTimer();
    }
    if (input.TextWaveFile.isEmpty()) {
        outcome.Result = AnalysisOutcome::Status::NoWaveFile;
        return outcome;
    }
    // The playback at the end lets events run; the disabled button and this
    // guard keep a second analysis from starting inside it.
    if (state.Analysing) {
        outcome.Result = AnalysisOutcome::Status::Busy;
        return outcome;
    }
    AnalysisRunning running(state.Analysing);
    outcome.Result = AnalysisOutcome::Status::Analysed;
    if (hooks.EnableAnalysis) {
        hooks.EnableAnalysis(false);
    }

    {
        // A missing wave reads as an empty one; it is not created.
        const auto [waveData, waveLength] = io.Wave();
        const AnalysisWaveHeader header = InspectAnalysisWave(waveData, waveLength);
        outcome.WaveUsable = header.Usable;
        state.Lenf97 = header.Usable ? waveLength : 0;
        state.BitRate = header.BitRate;
        const AnalysisWalk walk = PlanAnalysisWalk(settings, header, state.Lenf97);

        RecordWriter cycles = io.Open(CycleFileName);
        RecordWriter trace = io.Open(TraceFileName);
        RecordWriter segments = io.Open(SegmentFileName);

        state.SilentInd = 0;
        double Ind = 0;
        const NoteFinderSettings finder{double(state.BitRate), settings.HSBaseF, settings.OptScTr, input.Key};
        Segmenter segmenter(CyclesPerSpan(settings.Combo1to9), walk.FirstAnalysisPosition,
                            [&](const SegmentSpan& span) {
                                FindNote(span.Period, Ind, finder, state.Finder);
                                if (outcome.Segments.empty()) {
                                    state.SilentInd = span.Start;
                                }
                                const PitchSegment segment{double(span.Start), double(span.End),
                                                           state.BitRate / span.Period, Ind};
                                outcome.Segments.push_back(segment);
                                segments.Written(WriteSegmentRecord(segments.Room(SegmentRecordRoom), segment));
                            });
        const auto boundary = [&](const CycleRecord& record) {
            ++outcome.CycleCount;
            WriteCycleLine(cycles, record);
            segmenter.Add(record);
        };
        // Only the "Simple" detector traces.
        const auto traceLine = [&trace](qint64 position, qint64 sum) { WriteTraceLine(trace, position, sum); };
        if (walk.Count > 0) {
            WalkCycles(waveData + (walk.FirstPosition - 1), walk.Count, walk.FirstAnalysisPosition,
                       settings.Method, settings.CutOff, boundary, traceLine);
        }
        segmenter.Finish();
        // The three files replace the last run's together, or none of them does.
        outcome.FilesWritten = cycles.Finish() && trace.Finish() && segments.Finish() && cycles.Commit() &&
                               trace.Commit() && segments.Commit();
    }

    // No segment: "tmp3" keeps what an earlier run wrote, and the empty
    // "tmp2" tells its readers that this run found nothing.
    if (!outcome.Segments.empty()) {
        std::vector<PitchSegment> table(
            outcome.Segments.begin(),
            outcome.Segments.begin() + std::min<std::ptrdiff_t>(MaxFoundNotes, std::ssize(outcome.Segments)));
        TrimLeadingSilence(table, state.SilentInd, settings, state.Lenf97);
        const float Q = NoteQuantum(settings.VSMinDur, state.BitRate, input.ShownTempo);
        outcome.Notes = MakeNotes(std::move(table), Q);
        RecordWriter notes = io.Open(NoteFileName);
        for (const QuantizedNote& note : *outcome.Notes) {
            notes.Written(WriteNoteRecord(notes.Room(NoteRecordRoom), note));
        }
        // Only beside the segments it was made from.
        outcome.FilesWritten = outcome.FilesWritten && notes.Commit();
    }

    if (hooks.ViewWave) {
        hooks.ViewWave();
    }
    if (hooks.PlayFoundNotes) {
        hooks.PlayFoundNotes();
    }
    if (hooks.EnableAnalysis) {
        hooks.EnableAnalysis(true);
    }
    return outcome;
}

}  // namespace

}  // namespace nuvelo
