#include "platform/sound_server_output.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace nuvelo {

struct SoundServerOutput::Impl {
    // Renders every source into the block, on the output's thread.
    void Mix(int frames, float* left, float* right) {
        std::lock_guard lock(mutex);
        for (auto& [id, source] : sources) {
            std::fill_n(l.begin(), frames, 0.0f);
            std::fill_n(r.begin(), frames, 0.0f);
            source(frames, l.data(), r.data());
            for (int i = 0; i < frames; ++i) {
                left[i] += l[static_cast<size_t>(i)];
                right[i] += r[static_cast<size_t>(i)];
            }
        }
    }

    // Held by the output's thread while it mixes, so that a source detached
    // is rendered no more once Detach returns.
    std::mutex mutex;
    std::vector<std::pair<int, Source>> sources;
    int nextId = 1;
    std::vector<float> l;
    std::vector<float> r;
    // Last, so that its thread stops before the sources go.
    std::unique_ptr<PulseOutput> output;
};

namespace {

std::mutex sharedMutex;
std::weak_ptr<SoundServerOutput> shared;

}  // namespace

std::shared_ptr<SoundServerOutput> SoundServerOutput::Get(int connectTimeoutMs, QString* error,
                                                          PulseOutput::Failure* failure) {
    std::lock_guard lock(sharedMutex);
    if (std::shared_ptr<SoundServerOutput> open = shared.lock()) {
        return open;
    }
    auto d = std::make_unique<Impl>();
    const PulseOutput::Options options{kSampleRate, kBlockFrames, kBlocks, connectTimeoutMs};
    d->l.resize(static_cast<size_t>(options.blockFrames));
    d->r.resize(static_cast<size_t>(options.blockFrames));
    Impl* mix = d.get();
    d->output = PulseOutput::Open(
        options, [mix](int frames, float* left, float* right) { mix->Mix(frames, left, right); }, error,
        failure);
    if (!d->output) {
        return nullptr;
    }
    std::shared_ptr<SoundServerOutput> opened(new SoundServerOutput(std::move(d)));
    shared = opened;
    return opened;
}

SoundServerOutput::SoundServerOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SoundServerOutput::~SoundServerOutput() {
    // The thread first: it renders the sources.
    impl_->output.reset();
}

int SoundServerOutput::Attach(Source source) {
    std::lock_guard lock(impl_->mutex);
    const int id = impl_->nextId++;
    impl_->sources.emplace_back(id, std::move(source));
    return id;
}

void SoundServerOutput::Detach(int id) {
    std::lock_guard lock(impl_->mutex);
    std::erase_if(impl_->sources, [id](const auto& s) { return s.first == id; });
}

}  // namespace nuvelo
