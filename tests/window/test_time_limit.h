// A time limit for each test of a binary: a test still running after it is
// reported on standard error and the process ends with status 1, so a test
// stuck where no event loop runs fails in seconds instead of at CTest's timeout.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class TestTimeLimit : public ::testing::EmptyTestEventListener {
  public:
    explicit TestTimeLimit(std::chrono::seconds limit);
    ~TestTimeLimit() override;
    TestTimeLimit(const TestTimeLimit&) = delete;
    TestTimeLimit& operator=(const TestTimeLimit&) = delete;

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

    // The limit from QZT38_TEST_TIME_LIMIT (seconds), or `otherwise`.
    static std::chrono::seconds FromEnvironment(std::chrono::seconds otherwise);

  private:
    void Watch();

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string running_;             // empty between tests
    unsigned long long started_ = 0;  // tests started so far
    std::chrono::steady_clock::time_point deadline_;
    bool stopping_ = false;
    std::thread watcher_;
};
