#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nuvelo::bench {

// Median and worst of the timing errors (seconds) as counters in milliseconds:
// "median_<what>_ms" and "worst_<what>_ms".
inline void ReportTimingErrors(benchmark::State& state, std::vector<double> errors, const std::string& what) {
    if (errors.empty()) {
        return;
    }
    std::sort(errors.begin(), errors.end());
    state.counters["median_" + what + "_ms"] = errors[errors.size() / 2] * 1000.0;
    state.counters["worst_" + what + "_ms"] = errors.back() * 1000.0;
}

}  // namespace nuvelo::bench
