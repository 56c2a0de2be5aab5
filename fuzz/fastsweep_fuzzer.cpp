// The fast sweep against the literal one on arbitrary small tanks, any finite voltages,
// any number of harmonics from 1 to 1000 and row tables of any size: the same double bits
// at every point, and the same fault after the same points.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fastsweep.h"
#include "mapsweep.h"
#include "mathfaults.h"
#include "potential.h"

namespace {

struct Visit {
    std::int32_t x, y;
    std::uint64_t bits;
    bool operator==(const Visit&) const = default;
};

class Recorder : public PotentialSink {
public:
    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        std::uint64_t bits;
        std::memcpy(&bits, &potential, sizeof bits);
        visits.push_back({x, y, bits});
    }
    std::vector<::Visit> visits;
};

struct Outcome {
    std::vector<Visit> visits;
    std::string fault;
};

Outcome Sweep(const std::function<void(PotentialSink&)>& sweep) {
    Recorder recorder;
    Outcome outcome;
    try {
        sweep(recorder);
    } catch (const EMathError& e) {
        outcome.fault = e.Message();
    }
    outcome.visits = std::move(recorder.visits);
    return outcome;
}

}  // namespace

// Input: the two sides, the four voltages, then optionally two bytes for the number of
// harmonics (50 without them), one for the rows that the fast sweep's table may hold (all
// without it) and one for the threads of a parallel sweep, which must give the serial
// sweep's map and first fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kVoltsEnd = 2 + 4 * sizeof(double);
    if (size < kVoltsEnd) return 0;
    int terms = kDefaultTerms;
    if (size >= kVoltsEnd + 2) {
        terms = 1 + (data[kVoltsEnd] | (data[kVoltsEnd + 1] << 8)) % kMaxTerms;
    }
    const bool smallTable = size >= kVoltsEnd + 3;
    const std::size_t tableBytes =
        smallTable ? data[kVoltsEnd + 2] % 20 * (((terms + 1) / 2) * sizeof(LineFactors) + 1) : 0;
    // Small sides keep the literal sweep quick, smaller as the harmonics grow; -2 and 0
    // reach the empty and faulting tanks.
    const int sides = terms <= 60 ? 16 : terms <= 300 ? 9 : 6;
    TTankInput input;
    input.Length = static_cast<std::int32_t>(data[0] % sides) - 2;
    input.Height = static_cast<std::int32_t>(data[1] % sides) - 2;
    const std::uint8_t* rest = data + 2;
    for (double* v : {&input.V1, &input.V2, &input.V3, &input.V4}) {
        std::memcpy(v, rest, sizeof *v);
        rest += sizeof *v;
        if (!std::isfinite(*v)) return 0;  // the fields cannot hold these
    }
    const Outcome literal = Sweep(
        [&](PotentialSink& sink) { SweepPotentials(input, sink, SweepEngine::Literal, terms); });
    const Outcome fast = Sweep([&](PotentialSink& sink) {
        if (!smallTable) return SweepPotentials(input, sink, SweepEngine::Fast, terms);
        FastSweep sweep(input, terms, tableBytes);
        if (!sweep.Usable()) return SweepPotentials(input, sink, SweepEngine::Literal, terms);
        sweep.Run(sink);
    });
    if (!(fast.visits == literal.visits) || fast.fault != literal.fault) std::abort();
    if (size >= kVoltsEnd + 4) {
        SweepThreads threads{2 + data[kVoltsEnd + 3] % 3, {}};
        threads.parallelWork = 0;  // the fuzzer's small maps go parallel too
        const Outcome parallel = Sweep([&](PotentialSink& sink) {
            FastSweep sweep(input, terms, smallTable ? tableBytes : FastSweep::kMaxTableBytes);
            sweep.Run(sink, threads);
        });
        if (!(parallel.visits == literal.visits) || parallel.fault != literal.fault) std::abort();
    }
    return 0;
}
