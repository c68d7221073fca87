// Standard output as a file descriptor: gathered writes of more parts than
// one system call takes, and a write cut short before a fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "byte_streams.h"

namespace qzt38::cli::test {
namespace {

// Parts of many sizes, empty ones among them, more than IOV_MAX of them.
std::vector<std::string> ManyParts() {
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < 3 * IOV_MAX + 7; ++k)
        parts.push_back(std::string(k * 37 % 500, static_cast<char>('a' + k % 26)));
    return parts;
}

TEST(FdSink, WritesMorePartsThanOneCallTakes) {
    const std::vector<std::string> parts = ManyParts();
    const std::vector<std::string_view> views(parts.begin(), parts.end());
    std::string expected;
    for (const std::string& part : parts) expected += part;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string read;
    std::thread reader([&] {
        char bytes[4096];
        for (ssize_t n; (n = ::read(ends[0], bytes, sizeof bytes)) > 0;)
            read.append(bytes, static_cast<std::size_t>(n));
    });
    {
        FdSink sink(ends[1]);
        EXPECT_EQ(sink.WriteGathered(views), 0);
    }
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected);
}

// A file that may grow to only part of the bytes: the gathered write is cut
// short inside a part, the rest of that part then fails, and the file holds
// the bytes up to the limit.
TEST(FdSink, AWriteCutShortInsideAPartEndsWithTheFault) {
    const std::vector<std::string> parts = ManyParts();
    std::string expected;
    for (const std::string& part : parts) expected += part;
    const std::size_t limit = expected.size() / 2 + 3;
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/lessambig-sink-XXXXXX";
    const int fd = ::mkstemp(path.data());
    ASSERT_GE(fd, 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit most{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &most) != 0) ::_exit(2);
        const std::vector<std::string_view> views(parts.begin(), parts.end());
        FdSink sink(fd);
        ::_exit(sink.WriteGathered(views) == EFBIG ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string written(expected.size(), '\0');
    const ssize_t n = ::pread(fd, written.data(), written.size(), 0);
    ::close(fd);
    ::unlink(path.c_str());
    ASSERT_EQ(n, static_cast<ssize_t>(limit));
    written.resize(limit);
    EXPECT_TRUE(written == expected.substr(0, limit));
}

// Nothing to write is no write: a full device tells no fault for it.
TEST(FdSink, NothingToWriteIsNoFault) {
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    FdSink sink(fd);
    const std::string_view empty[] = {"", ""};
    EXPECT_EQ(sink.Write(""), 0);
    EXPECT_EQ(sink.WriteGathered(empty), 0);
    EXPECT_EQ(sink.Write("x"), ENOSPC);
    ::close(fd);
}

}  // namespace
}  // namespace qzt38::cli::test
