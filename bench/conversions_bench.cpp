// Throughput of both conversions against memcpy of the same sizes, measured
// in the same run. Each conversion row shows its ratio to memcpy (x_memcpy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qzt38/less_ambig.h"

namespace {

enum Kind { kRandomAlphanumeric, kOnlyEscapable, kOnlyPlain };
const char* const kKindNames[] = {"random", "escapable", "plain"};
const std::int64_t kSizes[] = {16, 1 << 10, 64 << 10, 1 << 20, 64 << 20};

std::string MakeInput(Kind kind, std::size_t size) {
    const std::string_view pools[] = {qzt38::sAlphaNum, "x0oO1lLiI5sS2zZ",
                                      "KMNPQRTUVWXYabcdefghjkmnpqrtuvwy"};
    const std::string_view pool = pools[kind];
    std::mt19937 engine(static_cast<unsigned>(size) * 3 + kind);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::string s(size, '\0');
    for (char& c : s) c = pool[pick(engine)];
    return s;
}

// Page-aligned buffers for the baseline: glibc's memcpy runs ten times slower
// on some processors when the target lies just past the source modulo 4 KiB,
// as two std::strings of 64 KiB can happen to do.
struct PageAligned {
    explicit PageAligned(std::size_t size, char fill)
        : data(static_cast<char*>(std::aligned_alloc(4096, (size + 4095) / 4096 * 4096))) {
        std::memset(data.get(), fill, size);
    }
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data;
};

void Memcpy(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const PageAligned source(size, 'a');
    PageAligned target(size, '\0');
    for (auto _ : state) {
        std::memcpy(target.data.get(), source.data.get(), size);
        benchmark::DoNotOptimize(target.data.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Up to this size the argument is passed as a copy, as a caller would; the
// copy is a few nanoseconds. Beyond it, each call is handed a fresh string of
// its own (as by std::move) and only the call is timed: the copy and the
// freeing of the result would otherwise be measured instead of the
// conversion.
constexpr std::size_t kTimedCopyLimit = 1 << 10;

template <std::string (*Convert)(std::string)>
void Run(benchmark::State& state, const std::string& argument) {
    if (argument.size() <= kTimedCopyLimit) {
        for (auto _ : state) benchmark::DoNotOptimize(Convert(argument));
        return;
    }
    for (auto _ : state) {
        std::string handedOver = argument;
        const auto start = std::chrono::steady_clock::now();
        std::string result = Convert(std::move(handedOver));
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result.data());
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

void Encode(benchmark::State& state) {
    const std::string input =
        MakeInput(static_cast<Kind>(state.range(1)), static_cast<std::size_t>(state.range(0)));
    Run<qzt38::EncodeToLessAmbig>(state, input);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Decode(benchmark::State& state) {
    const std::string text = qzt38::EncodeToLessAmbig(
        MakeInput(static_cast<Kind>(state.range(1)), static_cast<std::size_t>(state.range(0))));
    Run<qzt38::DecodeFromLessAmbig>(state, text);
    // Counted in bytes of the original, as for encoding.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Encoding that does not own its argument: the same conversion without the
// freeing of a handed-over string, which at 64 MiB is a large part of the
// cost that the caller of EncodeToLessAmbig pays.
void EncodeView(benchmark::State& state) {
    const std::string input =
        MakeInput(static_cast<Kind>(state.range(1)), static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qzt38::EncodeToLessAmbigUsing(qzt38::ShippedSchemeConstants(), input));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Register() {
    for (std::int64_t size : kSizes) benchmark::RegisterBenchmark("memcpy", Memcpy)->Arg(size);
    for (auto* conversion : {&Encode, &Decode}) {
        const char* name = conversion == &Encode ? "EncodeToLessAmbig" : "DecodeFromLessAmbig";
        for (int kind = 0; kind < 3; ++kind) {
            for (std::int64_t size : kSizes) {
                auto* benchmark = benchmark::RegisterBenchmark(
                                      (std::string(name) + "/" + kKindNames[kind]).c_str(), conversion)
                                      ->Args({size, kind});
                if (static_cast<std::size_t>(size) > kTimedCopyLimit) benchmark->UseManualTime();
            }
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        benchmark::RegisterBenchmark((std::string("EncodeToLessAmbigUsing/view-") + kKindNames[kind]).c_str(),
                                     EncodeView)
            ->Args({64 << 20, kind});
    }
}

// Adds each conversion's throughput as a multiple of memcpy's at its size.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> annotated = runs;
        for (Run& run : annotated) {
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end()) continue;
            // memcpy/SIZE, or CONVERSION/KIND/SIZE/KIND_NUMBER
            std::vector<std::string> parts;
            std::stringstream name(run.benchmark_name());
            for (std::string part; std::getline(name, part, '/');) parts.push_back(part);
            const bool isBaseline = parts.front() == "memcpy";
            const std::string& size = parts[isBaseline ? 1 : 2];
            if (isBaseline) baseline_[size] = rate->second.value;
            if (baseline_.count(size)) run.counters["x_memcpy"] = rate->second.value / baseline_[size];
        }
        ConsoleReporter::ReportRuns(annotated);
    }

  private:
    std::map<std::string, double> baseline_;
};

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
