#pragma once
// The private PulseAudio server that a sound benchmark plays through, as the
// sound tests do.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/pulse_server.h"

namespace nuvelo::bench {

// A server with a null output, used by this process; null, with the benchmark
// skipped and the reason given, where none can run.
inline std::unique_ptr<test::PulseServer> StartServerOrSkip(benchmark::State& state) {
    if (const QString why = test::PulseServer::Missing(); !why.isEmpty()) {
        state.SkipWithError(why.toStdString().c_str());
        return nullptr;
    }
    auto server = std::make_unique<test::PulseServer>();
    if (!server->Ok()) {
        state.SkipWithError(server->Error().toStdString().c_str());
        return nullptr;
    }
    server->UseInThisProcess();
    return server;
}

}  // namespace nuvelo::bench
