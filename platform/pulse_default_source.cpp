/*
 * Asks a PulseAudio server once for the name of its default source, on a private main loop driven
 * by hand and freed before returning. TakeServerInfo fills a ServerAnswer that lives on this
 * function's stack. The loop runs until that answer arrives, the context fails, or the time budget
 * is spent, and returns whatever name was stored, which may be none.
 */
#include "platform/pulse_default_source.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <QElapsedTimer>

namespace nuvelo {

namespace {

// Filled by TakeServerInfo; answered ends the polling even when the server sent no name.
struct ServerAnswer {
    bool answered = false;
    QByteArray defaultSource;
};

void TakeServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* answer = static_cast<ServerAnswer*>(userdata);
    answer->answered = true;
    if (info != nullptr && info->default_source_name != nullptr) {
        answer->defaultSource = info->default_source_name;
    }
}

}  // namespace

QByteArray PulseDefaultSourceName(int timeoutMs) {
    // A loop of our own, run only here: a server that has stopped answering
    // costs at most the timeout, never a hang.
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) {
        return {};
    }
    ServerAnswer answer;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "nuvelo6");
    // A null context or a failed connect skips straight to cleanup and returns an empty name.
    if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        QElapsedTimer waited;
        waited.start();
        pa_operation* query = nullptr;
        while (!answer.answered) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) {
                break;
            }
            // The query is sent only once the context is ready, and only once; later passes only
            // dispatch until the callback fires.
            if (state == PA_CONTEXT_READY && query == nullptr) {
                query = pa_context_get_server_info(context, TakeServerInfo, &answer);
                if (query == nullptr) {
                    break;
                }
            }
            // The remaining budget becomes the poll timeout, in microseconds: with timeoutMs 500
            // and 120 ms already spent, the poll waits at most 380000 µs.
            const qint64 leftMs = timeoutMs - waited.elapsed();
            if (leftMs <= 0 || pa_mainloop_prepare(loop, static_cast<int>(leftMs * 1000)) < 0 ||
                pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
                break;
            }
        }
        // Cancelling keeps TakeServerInfo from being called with a pointer to answer after the
        // wait has given up.
        if (query != nullptr) {
            pa_operation_cancel(query);
            pa_operation_unref(query);
        }
        pa_context_disconnect(context);
    }
    if (context != nullptr) {
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return answer.defaultSource;
}

}  // namespace nuvelo
