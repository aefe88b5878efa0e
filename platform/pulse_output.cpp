/*
 * Opens a playback stream on a PulseAudio server, using a threaded main loop that runs the
 * connection on its own thread. Open builds an Impl, connects the context, then waits under the
 * loop's lock for the context and then the stream to be ready. Both waits share one deadline and
 * are woken by state callbacks and a 50 ms timer; a failure is reported as one of the Failure
 * kinds. Once the stream is open, the server's write requests reach Impl::Write on the loop's
 * thread, which renders in block-sized pieces and interleaves the two channels.
 */
#include "platform/pulse_output.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/timing_priority.h"

namespace nuvelo {

// Owns every server object; left and right hold one block of planar frames for render and are
// sized in Open to blockFrames.
struct PulseOutput::Impl {
    Options options;
    Render render;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::vector<float> left;
    std::vector<float> right;

    // The loop is stopped first, so its thread no longer calls Write or the signal callbacks while
    // the stream and context are released. It also tears down a partly built Impl, releasing only
    // what was made.
    ~Impl() {
        if (loop) {
            pa_threaded_mainloop_stop(loop);
        }
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) {
            pa_threaded_mainloop_free(loop);
        }
    }

    // Both callbacks only wake the wait in WaitFor, which then reads the state again itself.
    static void Signal(pa_context*, void* data) {
        pa_threaded_mainloop_signal(static_cast<Impl*>(data)->loop, 0);
    }
    static void SignalStream(pa_stream*, void* data) {
        pa_threaded_mainloop_signal(static_cast<Impl*>(data)->loop, 0);
    }

    // On the connection's thread: the server has room for `bytes` more.
    static void Write(pa_stream* s, size_t bytes, void* data) {
        auto* self = static_cast<Impl*>(data);
        const int block = self->options.blockFrames;
        // Each stereo float frame is 8 bytes, so a request of 16384 bytes is 2048 frames: two
        // passes of 1024 frames with the default block.
        auto frames = static_cast<int>(bytes / (2 * sizeof(float)));
        while (frames > 0) {
            const int n = std::min(frames, block);
            void* buffer = nullptr;
            size_t size = static_cast<size_t>(n) * 2 * sizeof(float);
            if (pa_stream_begin_write(s, &buffer, &size) < 0 || !buffer) {
                return;
            }
            // The server may hand back a smaller buffer than asked for; taking the smaller count
            // keeps the copy inside both that buffer and left and right.
            const int got = std::min(n, static_cast<int>(size / (2 * sizeof(float))));
            if (got <= 0) {
                pa_stream_cancel_write(s);
                return;
            }
            // Zeroed before every call, as the Render contract states, so a render that adds into
            // the buffers starts from silence.
            std::fill_n(self->left.begin(), got, 0.0f);
            std::fill_n(self->right.begin(), got, 0.0f);
            self->render(got, self->left.data(), self->right.data());
            auto* out = static_cast<float*>(buffer);
            // Interleaves the channels: left sample i goes to out[2i], right sample i to
            // out[2i+1].
            for (int i = 0; i < got; ++i) {
                out[2 * i] = self->left[static_cast<size_t>(i)];
                out[2 * i + 1] = self->right[static_cast<size_t>(i)];
            }
            // On a failed write the remaining frames of this request are abandoned.
            if (pa_stream_write(s, buffer, static_cast<size_t>(got) * 2 * sizeof(float), nullptr, 0,
                                PA_SEEK_RELATIVE) < 0) {
                return;
            }
            frames -= got;
        }
    }

    // Runs on the loop's thread, so that thread's priority is raised and not the caller's.
    static void RaisePriority(pa_threaded_mainloop*, void*) { TimingPriority::RaiseThisThread(); }

    // Waits, with the loop locked, until the connection's thread makes `ready`
    // hold or `failed`, at most until `deadline`.
    template <typename Ready, typename Failed>
    bool WaitFor(Ready ready, Failed failed, std::chrono::steady_clock::time_point deadline) {
        while (!ready()) {
            // The deadline is checked before every wait, so a late wake-up still ends the wait on
            // the next pass; the 50 ms timer bounds how late that can be.
            if (failed() || std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            // Woken by a state change, or by the timer below so the deadline holds.
            pa_threaded_mainloop_wait(loop);
        }
        return true;
    }
};

std::unique_ptr<PulseOutput> PulseOutput::Open(const Options& options, Render render, QString* error,
                                               Failure* failure) {
    // Every failure returns through here, which reports the reason and kind only where pointers
    // were given. Returning early destroys d, whose destructor releases whatever had been built.
    auto fail = [error, failure](const QString& why, Failure kind = Failure::Refused) {
        if (error) {
            *error = why;
        }
        if (failure) {
            *failure = kind;
        }
        return nullptr;
    };
    auto d = std::make_unique<Impl>();
    d->options = options;
    // Clamped to at least one frame per block and two blocks ahead, so the buffers and the
    // stream's target length are never zero.
    d->options.blockFrames = std::max(1, options.blockFrames);
    d->options.blocks = std::max(2, options.blocks);
    d->render = std::move(render);
    d->left.resize(static_cast<size_t>(d->options.blockFrames));
    d->right.resize(static_cast<size_t>(d->options.blockFrames));
    d->loop = pa_threaded_mainloop_new();
    if (!d->loop) {
        return fail("cannot make a sound server connection");
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(d->loop);
    d->context = pa_context_new(api, "Nuvelo6");
    if (!d->context) {
        return fail("cannot make a sound server connection");
    }
    pa_context_set_state_callback(d->context, &Impl::Signal, d.get());
    // Never start a server of our own: no server means no device here.
    if (pa_context_connect(d->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return fail(QString("no sound server: %1").arg(pa_strerror(pa_context_errno(d->context))),
                    Failure::NoServer);
    }
    if (pa_threaded_mainloop_start(d->loop) < 0) {
        return fail("cannot start the sound server connection");
    }
    // One deadline covers both the context wait and the stream wait, so the two together stay
    // within connectTimeoutMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.connectTimeoutMs);
    // WaitFor must run with the loop locked. The lock is held through both waits and released once
    // they are done.
    pa_threaded_mainloop_lock(d->loop);
    pa_threaded_mainloop_once_unlocked(d->loop, &Impl::RaisePriority, nullptr);
    // A timer wakes the wait now and then, so a server that never answers
    // cannot hold the open past its deadline.
    pa_time_event* tick = api->time_new(
        api, nullptr, [](pa_mainloop_api* a, pa_time_event* e, const struct timeval*, void* data) {
            pa_threaded_mainloop_signal(static_cast<Impl*>(data)->loop, 0);
            struct timeval next {};
            a->time_restart(e, pa_timeval_add(pa_gettimeofday(&next), 50 * PA_USEC_PER_MSEC));
        }, d.get());
    // If no timer could be made, only state callbacks wake the waits, and the deadline is checked
    // only when one of them arrives.
    if (tick) {
        struct timeval first {};
        api->time_restart(tick, pa_timeval_add(pa_gettimeofday(&first), 50 * PA_USEC_PER_MSEC));
    }
    Impl& impl = *d;
    // Captures impl by reference, so each call reads the current state.
    auto contextState = [&impl] { return pa_context_get_state(impl.context); };
    const bool connected = impl.WaitFor([&] { return contextState() == PA_CONTEXT_READY; },
                                        [&] { return !PA_CONTEXT_IS_GOOD(contextState()); }, deadline);
    QString why;
    Failure kind = Failure::Refused;
    if (connected) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(options.sampleRate), 2};
        impl.stream = pa_stream_new(impl.context, "Nuvelo6 synthesiser", &spec, nullptr);
        if (impl.stream) {
            // With the defaults, a block is 1024 frames × 2 channels × 4 bytes = 8192 bytes; the
            // target length of two blocks, 2048 frames, is about 46 ms at 44100 Hz.
            const auto blockBytes = static_cast<uint32_t>(impl.options.blockFrames * 2 * sizeof(float));
            pa_buffer_attr attr{};
            // The -1 values leave maxlength, prebuf and fragsize to the server; a minreq of one
            // block keeps requests from being smaller than a block.
            attr.maxlength = static_cast<uint32_t>(-1);
            attr.tlength = blockBytes * static_cast<uint32_t>(impl.options.blocks);
            attr.prebuf = static_cast<uint32_t>(-1);
            attr.minreq = blockBytes;
            attr.fragsize = static_cast<uint32_t>(-1);
            pa_stream_set_state_callback(impl.stream, &Impl::SignalStream, &impl);
            pa_stream_set_write_callback(impl.stream, &Impl::Write, &impl);
            // The server keeps only what was asked: without this it keeps two
            // seconds ahead, and every note would sound that much later.
            if (pa_stream_connect_playback(impl.stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) <
                0) {
                why = QString("the sound server refused the stream: %1")
                          .arg(pa_strerror(pa_context_errno(impl.context)));
            } else {
                auto streamState = [&impl] { return pa_stream_get_state(impl.stream); };
                if (!impl.WaitFor([&] { return streamState() == PA_STREAM_READY; },
                                  [&] { return !PA_STREAM_IS_GOOD(streamState()); }, deadline)) {
                    why = "the sound server did not open the stream";
                    // A stream still in a good state at the deadline counts as NotAnswering; a
                    // stream that failed keeps the kind Refused.
                    if (PA_STREAM_IS_GOOD(streamState())) {
                        kind = Failure::NotAnswering;
                    }
                }
            }
        } else {
            why = "the sound server refused the stream";
        }
    } else {
        why = QString("no sound server: %1").arg(pa_strerror(pa_context_errno(impl.context)));
        // Still connecting at the deadline: something is there, and silent.
        kind = PA_CONTEXT_IS_GOOD(contextState()) ? Failure::NotAnswering : Failure::NoServer;
    }
    // The timer is freed while the loop is still locked, as calls into a threaded loop's API
    // require.
    if (tick) {
        api->time_free(tick);
    }
    pa_threaded_mainloop_unlock(d->loop);
    if (!why.isEmpty()) {
        return fail(why, kind);
    }
    // From here on Write may run at any time until the returned object is destroyed.
    return std::unique_ptr<PulseOutput>(new PulseOutput(std::move(d)));
}

PulseOutput::PulseOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PulseOutput::~PulseOutput() = default;

}  // namespace nuvelo
