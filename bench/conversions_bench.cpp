// Both conversions in each of their call forms against the fresh-string
// floor measured in the same run: allocating a string of the result's size
// and writing it once, which any function returning a new string pays. Each
// conversion row shows its time as a multiple of its floor (x_floor); 1.0
// would be a conversion for free.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qzt38/internal/scheme_tables.h"
#include "qzt38/less_ambig.h"

namespace {

enum Kind { kRandomAlphanumeric, kOnlyEscapable, kOnlyPlain };
const char* const kKindNames[] = {"random", "escapable", "plain"};
const std::int64_t kSizes[] = {16, 1 << 10, 1 << 20, 64 << 20};

// Above this size each call is timed on its own (manual time): preparing a
// handed-over argument and freeing the result are left out, for the floor
// as for the conversions. Up to it, whole loops are timed, the result's
// freeing included on both sides.
constexpr std::size_t kTimedAloneFrom = std::size_t{1} << 20;

std::string MakeInput(Kind kind, std::size_t size) {
    const std::string_view pools[] = {qzt38::sAlphaNum, "x0oO1lLiI5sS2zZ",
                                      "KMNPQRTUVWXYabcdefghjkmnpqrtuvwy"};
    const std::string_view pool = pools[kind];
    std::mt19937 engine(static_cast<unsigned>(size) * 3 + static_cast<unsigned>(kind));
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::string s(size, '\0');
    for (char& c : s) c = pool[pick(engine)];
    return s;
}

enum Direction { kEncode, kDecode };
enum Form { kFloor, kView, kConstString, kRvalue, kCString };
const char* const kFormNames[] = {"floor", "view", "string", "rvalue", "cstring"};

struct Case {
    Direction direction;
    Form form;
    Kind kind;
    std::size_t size;
};

// The argument of the conversion and the size of its result.
std::pair<std::string, std::size_t> Prepare(const Case& c) {
    const std::string original = MakeInput(c.kind, c.size);
    const std::string text = qzt38::EncodeToLessAmbig(original);
    return c.direction == kEncode ? std::pair{original, text.size()} : std::pair{text, original.size()};
}

std::string Convert(const Case& c, const std::string& argument, std::string& handedOver) {
    const bool encode = c.direction == kEncode;
    switch (c.form) {
        case kFloor:
            return std::string(handedOver.size(), 'p');
        case kView:
            return encode ? qzt38::EncodeToLessAmbig(std::string_view(argument))
                          : qzt38::DecodeFromLessAmbig(std::string_view(argument));
        case kConstString:
            return encode ? qzt38::EncodeToLessAmbig(argument) : qzt38::DecodeFromLessAmbig(argument);
        case kRvalue:
            return encode ? qzt38::EncodeToLessAmbig(std::move(handedOver))
                          : qzt38::DecodeFromLessAmbig(std::move(handedOver));
        case kCString:
            return encode ? qzt38::EncodeToLessAmbig(argument.c_str())
                          : qzt38::DecodeFromLessAmbig(argument.c_str());
    }
    return {};
}

// Handed-over arguments for the short cases, copied ahead in batches while
// the clock is paused.
class Arguments {
  public:
    Arguments(const std::string& argument, std::size_t resultSize, bool floor)
        : argument_(argument), size_(floor ? resultSize : argument.size()), floor_(floor) {}

    std::string& Next(benchmark::State& state) {
        if (next_ == pool_.size()) {
            state.PauseTiming();
            pool_.assign(kBatch, floor_ ? std::string(size_, '\0') : argument_);
            next_ = 0;
            state.ResumeTiming();
        }
        return pool_[next_++];
    }

  private:
    static constexpr std::size_t kBatch = 4096;
    const std::string& argument_;
    std::size_t size_;
    bool floor_;
    std::vector<std::string> pool_;
    std::size_t next_ = 0;
};

void RunCase(benchmark::State& state, Case c) {
    const auto [argument, resultSize] = Prepare(c);
    if (c.size >= kTimedAloneFrom) {
        for (auto _ : state) {
            // The floor reads only the size of its "argument".
            std::string handedOver = c.form == kFloor ? std::string(resultSize, '\0') : argument;
            const auto start = std::chrono::steady_clock::now();
            std::string result = Convert(c, argument, handedOver);
            const auto stop = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(result.data());
            state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        }
    } else if (c.form == kRvalue || c.form == kFloor) {
        Arguments arguments(argument, resultSize, c.form == kFloor);
        for (auto _ : state) benchmark::DoNotOptimize(Convert(c, argument, arguments.Next(state)));
    } else {
        std::string unused;
        for (auto _ : state) benchmark::DoNotOptimize(Convert(c, argument, unused));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c.size));
}

// The scheme set-up with its table derivation, which every call runs first.
void SetUp(benchmark::State& state) {
    const qzt38::SchemeConstants constants = qzt38::ShippedSchemeConstants();
    for (auto _ : state) {
        const auto use = static_cast<qzt38::detail::TableUse>(state.range(1));
        if (state.range(0) == kEncode) {
            benchmark::DoNotOptimize(qzt38::detail::SetUpEncoding(constants, use).width.data());
        } else {
            benchmark::DoNotOptimize(qzt38::detail::SetUpDecoding(constants, use).kind.data());
        }
    }
}

// Distinct keys of 16 characters, 65536 to a block (so that no branch
// predictor learns them), through the batch calls, against the same keys
// one call each; reported per key.
void Lines(benchmark::State& state) {
    const bool encode = state.range(0) == kEncode;
    const bool batch = state.range(1) != 0;
    constexpr std::size_t kKeys = 65536;
    constexpr std::size_t kKeyLength = 16;
    const std::string characters = MakeInput(kRandomAlphanumeric, kKeys * kKeyLength);
    std::string block;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < kKeys; ++i) {
        std::string key = characters.substr(i * kKeyLength, kKeyLength);
        if (!encode) key = qzt38::EncodeToLessAmbig(key);
        block.append(key).push_back('\n');
        keys.push_back(std::move(key));
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        if (batch) {
            benchmark::DoNotOptimize(encode ? qzt38::EncodeLines(block, out)
                                            : qzt38::DecodeLines(block, out));
        } else {
            for (const std::string& key : keys) {
                out.append(encode ? qzt38::EncodeToLessAmbig(key) : qzt38::DecodeFromLessAmbig(key));
                out.push_back('\n');
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

std::string CaseName(const Case& c) {
    std::ostringstream name;
    name << (c.direction == kEncode ? "encode" : "decode") << '/' << kFormNames[c.form] << '/'
         << kKindNames[c.kind] << '/' << c.size;
    return name.str();
}

void Register() {
    // The set-up as a short text needs it, and as the vector passes do.
    for (int use : {0, 1}) {
        benchmark::RegisterBenchmark("setup/encode", SetUp)->Args({kEncode, use});
        benchmark::RegisterBenchmark("setup/decode", SetUp)->Args({kDecode, use});
    }
    for (Direction direction : {kEncode, kDecode}) {
        for (int kind = 0; kind < 3; ++kind) {
            for (std::int64_t size : kSizes) {
                for (Form form : {kFloor, kView, kConstString, kRvalue, kCString}) {
                    const Case c{direction, form, static_cast<Kind>(kind), static_cast<std::size_t>(size)};
                    auto* benchmark = benchmark::RegisterBenchmark(CaseName(c).c_str(), RunCase, c);
                    if (c.size >= kTimedAloneFrom) benchmark->UseManualTime();
                }
            }
        }
    }
    for (Direction direction : {kEncode, kDecode}) {
        const char* name = direction == kEncode ? "keys16/encode" : "keys16/decode";
        benchmark::RegisterBenchmark((std::string(name) + "/one-call-each").c_str(), Lines)
            ->Args({direction, 0});
        benchmark::RegisterBenchmark((std::string(name) + "/batch").c_str(), Lines)->Args({direction, 1});
    }
}

// Adds each conversion's time as a multiple of its floor's: the floor row of
// the same direction, input kind and size, which runs just before it.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> annotated = runs;
        for (Run& run : annotated) {
            // DIRECTION/FORM/KIND/SIZE[/manual_time]
            std::vector<std::string> parts;
            std::stringstream name(run.benchmark_name());
            for (std::string part; std::getline(name, part, '/');) parts.push_back(part);
            if (parts.size() < 4) continue;
            const std::string key = parts[0] + "/" + parts[2] + "/" + parts[3];
            const double time = run.GetAdjustedRealTime();
            if (parts[1] == "floor") floor_[key] = time;
            if (floor_.count(key) != 0) run.counters["x_floor"] = time / floor_[key];
        }
        ConsoleReporter::ReportRuns(annotated);
    }

  private:
    std::map<std::string, double> floor_;
};

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
