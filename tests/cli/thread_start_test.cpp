// The filter starts its threads only for a block large enough to share out:
// a small input, read or from a file, runs on the calling thread alone.
// The threads are counted in /proc/self/task while the filter waits for
// input or checks a file, when its pool is there.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "filter.h"
#include "scripted_streams.h"
#include "threshold_inputs.h"

namespace qzt38::cli::test {
namespace {

std::size_t ThreadsOfTheProcess() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return 0;
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
    return count;
}

// A whole input read in parts, which counts the threads when the filter
// asks whether it still holds a block.
class CountingFile final : public ByteSource {
  public:
    explicit CountingFile(std::string_view bytes) : bytes_(bytes) {}
    long Read(char*, std::size_t) override { return 0; }
    bool Waiting() override { return true; }
    std::size_t MappableSize() override { return bytes_.size(); }
    bool ReadsAt() const override { return true; }
    long ReadAt(std::size_t from, char* into, std::size_t size) override {
        const std::string_view read = bytes_.substr(from, size);
        std::memcpy(into, read.data(), read.size());
        return static_cast<long>(read.size());
    }
    bool Holds(std::size_t) override {
        mostThreads = std::max(mostThreads, ThreadsOfTheProcess());
        return true;
    }
    std::size_t mostThreads = 0;

  private:
    std::string_view bytes_;
};

struct StartCase {
    const char* name;
    std::size_t parallelBlock;
    std::size_t threadsStarted;  // of the 4 processors given
};

TEST(FilterThreads, StartedOnlyForABlockLargeEnough) {
    std::string input;
    while (input.size() < 300) input += "Hello\nA1b2\n";
    const StartCase cases[] = {
        {"a block under the size", input.size() + 1, 0},
        {"a block of the size", input.size(), 3},
    };
    for (const StartCase& test : cases) {
        SCOPED_TRACE(test.name);
        FilterSizes sizes;
        sizes.parallelBlock = test.parallelBlock;
        sizes.processors = 4;
        const std::size_t before = ThreadsOfTheProcess();
        ASSERT_GT(before, 0u);
        StringSink out;
        StringSink errors;
        Diagnostics diagnostics(errors);

        CountingFile file(input);
        EXPECT_EQ(FilterLines(Command::Encode, file, out, diagnostics, sizes), ExitStatus::Converted);
        EXPECT_EQ(file.mostThreads, before + test.threadsStarted) << "from a file";

        // Through a pipe: the second block arrives once the filter waits.
        ScriptedSource pipe;
        pipe.Add(input);
        pipe.Add(input, false);
        std::size_t threadsWhileWaiting = 0;
        pipe.onWait = [&](std::string_view) { threadsWhileWaiting = ThreadsOfTheProcess(); };
        EXPECT_EQ(FilterLines(Command::Encode, pipe, out, diagnostics, sizes), ExitStatus::Converted);
        EXPECT_EQ(threadsWhileWaiting, before + test.threadsStarted) << "through a pipe";
        EXPECT_EQ(ThreadsOfTheProcess(), before) << "every thread is gone at the end";
    }
}

}  // namespace
}  // namespace qzt38::cli::test
