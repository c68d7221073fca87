// Both conversions in each of their call forms against the fresh-string
// floor measured in the same run: allocating a string of the result's size
// the way the library does (huge pages advised for large ones) and writing
// it once, which any function returning a new string pays. The batch calls
// on blocks of texts of one length are set against copying the block into
// the output. Each conversion row shows its time as a multiple of its floor
// (x_floor); 1.0 would be a conversion for free.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qzt38/internal/result_text.h"
#include "qzt38/internal/scheme_tables.h"
#include "qzt38/less_ambig.h"

namespace {

enum Kind { kRandomAlphanumeric, kOnlyEscapable, kOnlyPlain };
const char* const kKindNames[] = {"random", "escapable", "plain"};
// Every call form at these sizes; the floor and the view form at the others.
const std::int64_t kSizes[] = {16, 1 << 10, 1 << 20, 64 << 20};
const std::int64_t kViewSizes[] = {8, 31, 32, 64, 128, 64 << 10};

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
// kCopyFloor is the floor that reads the argument too: copying it into a fresh
// string of the result's size, allocated as the floor's.
enum Form { kFloor, kView, kConstString, kRvalue, kCString, kCopyFloor };
const char* const kFormNames[] = {"floor", "view", "string", "rvalue", "cstring", "copy"};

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
        case kFloor: {
            std::string text = qzt38::internal::UnfilledText(handedOver.size());
            std::memset(text.data(), 'p', text.size());
            return text;
        }
        case kCopyFloor: {
            std::string text = qzt38::internal::UnfilledText(handedOver.size());
            const std::size_t copied = std::min(argument.size(), text.size());
            std::memcpy(text.data(), argument.data(), copied);
            std::memset(text.data() + copied, 'p', text.size() - copied);
            return text;
        }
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
            std::string handedOver =
                c.form == kFloor || c.form == kCopyFloor ? std::string(resultSize, '\0') : argument;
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
    const qzt38::internal::SchemeConstants constants = qzt38::internal::ShippedSchemeConstants();
    for (auto _ : state) {
        const auto use = static_cast<qzt38::internal::TableUse>(state.range(1));
        if (state.range(0) == kEncode) {
            const qzt38::internal::EncodeTable table = qzt38::internal::SetUpEncoding(constants, use);
            benchmark::DoNotOptimize(&table);
        } else {
            const qzt38::internal::DecodeTable table = qzt38::internal::SetUpDecoding(constants, use);
            benchmark::DoNotOptimize(&table);
        }
    }
}

enum LineMode { kCopy, kBatch, kBatchIntoEmpty, kOneCallEach };
const char* const kLineModeNames[] = {"floor", "batch", "batch-into-empty", "one-call-each"};
enum LineDirection { kLinesEncode, kLinesDecode, kLinesCheck };
const char* const kLineDirectionNames[] = {"lines-encode", "lines-decode", "lines-check"};

// The texts of one length and kind, about 1 MiB of them in one block (so
// that no branch predictor learns them), through the batch calls, against
// the same texts one call each and against copying the block into the
// output; reported per text and per byte of input. The batch calls write
// into a warm buffer, and into an empty string that they must size (also
// in blocks of 64 MiB, where sizing it matters most).
void Lines(benchmark::State& state) {
    const auto direction = static_cast<LineDirection>(state.range(0));
    const auto mode = static_cast<LineMode>(state.range(1));
    const auto kind = static_cast<Kind>(state.range(2));
    const auto length = static_cast<std::size_t>(state.range(3));
    const auto blockBytes = static_cast<std::size_t>(state.range(4));
    const std::size_t count = std::max<std::size_t>(16, blockBytes / (length + 1));
    const std::string characters = MakeInput(kind, count * length);
    std::string block;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = characters.substr(i * length, length);
        if (direction == kLinesDecode) text = qzt38::EncodeToLessAmbig(text);
        block.append(text).push_back('\n');
        if (mode == kOneCallEach) texts.push_back(std::move(text));
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        if (mode == kCopy) {
            out.append(block);
        } else if (mode == kBatch) {
            const std::size_t n = direction == kLinesEncode   ? qzt38::EncodeLines(block, out)
                                  : direction == kLinesDecode ? qzt38::DecodeLines(block, out)
                                                              : qzt38::CheckLines(block, out);
            benchmark::DoNotOptimize(n);
        } else if (mode == kBatchIntoEmpty) {
            std::string fresh;
            const std::size_t n = direction == kLinesEncode   ? qzt38::EncodeLines(block, fresh)
                                  : direction == kLinesDecode ? qzt38::DecodeLines(block, fresh)
                                                              : qzt38::CheckLines(block, fresh);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(fresh.data());
        } else {
            for (const std::string& text : texts) {
                if (direction == kLinesDecode) {
                    out.append(qzt38::DecodeFromLessAmbig(text));
                } else {
                    const std::string encoded = qzt38::EncodeToLessAmbig(text);
                    if (direction == kLinesCheck)
                        benchmark::DoNotOptimize(qzt38::DecodeFromLessAmbig(encoded) == text);
                    out.append(encoded);
                }
                out.push_back('\n');
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}

std::string CaseName(const Case& c) {
    std::ostringstream name;
    name << (c.direction == kEncode ? "encode" : "decode") << '/' << kFormNames[c.form] << '/'
         << kKindNames[c.kind] << '/' << c.size;
    return name.str();
}

void Register() {
    // The set-up as the byte-at-a-time passes need it, as the vector passes
    // do, and both.
    for (int use : {0, 1, 2}) {
        benchmark::RegisterBenchmark("setup/encode", SetUp)->Args({kEncode, use});
        benchmark::RegisterBenchmark("setup/decode", SetUp)->Args({kDecode, use});
    }
    for (Direction direction : {kEncode, kDecode}) {
        for (int kind = 0; kind < 3; ++kind) {
            const auto add = [&](std::int64_t size, Form form) {
                const Case c{direction, form, static_cast<Kind>(kind), static_cast<std::size_t>(size)};
                auto* benchmark = benchmark::RegisterBenchmark(CaseName(c).c_str(), RunCase, c);
                if (c.size >= kTimedAloneFrom) benchmark->UseManualTime();
            };
            for (std::int64_t size : kSizes) {
                for (Form form : {kFloor, kView, kConstString, kRvalue, kCString}) add(size, form);
                if (static_cast<std::size_t>(size) >= kTimedAloneFrom) add(size, kCopyFloor);
            }
            for (std::int64_t size : kViewSizes) {
                for (Form form : {kFloor, kView}) add(size, form);
            }
        }
    }
    const std::int64_t lineLengths[] = {8, 16, 31, 32, 64, 128, 1 << 10, 64 << 10};
    for (LineDirection direction : {kLinesEncode, kLinesDecode, kLinesCheck}) {
        for (Kind kind : {kRandomAlphanumeric, kOnlyEscapable}) {
            for (std::int64_t length : lineLengths) {
                for (LineMode mode : {kCopy, kBatch, kBatchIntoEmpty, kOneCallEach}) {
                    std::ostringstream name;
                    name << kLineDirectionNames[direction] << '/' << kLineModeNames[mode] << '/'
                         << kKindNames[kind] << '/' << length;
                    benchmark::RegisterBenchmark(name.str().c_str(), Lines)
                        ->Args({direction, mode, kind, length, std::int64_t{1} << 20});
                }
                // Into an empty string, a block large enough that sizing it matters.
                if (length == 16 || length == 1 << 10) {
                    std::ostringstream name;
                    name << kLineDirectionNames[direction] << "-64MiB/batch-into-empty/" << kKindNames[kind]
                         << '/' << length;
                    benchmark::RegisterBenchmark(name.str().c_str(), Lines)
                        ->Args({direction, kBatchIntoEmpty, kind, length, std::int64_t{64} << 20});
                }
            }
        }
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
            // DIRECTION/FORM/KIND/SIZE[/ARGS][/manual_time]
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
