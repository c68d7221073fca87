/*
 * Ends the process when a test runs past its limit. The constructor starts a thread in Watch(),
 * which sleeps between tests and otherwise waits for the deadline set by OnTestStart(). The
 * listener calls change the shared fields under mutex_ and then wake the thread through changed_.
 */
#include "test_time_limit.h"

#include <cstdio>
#include <cstdlib>

// watcher_ is the last member declared, so the fields that Watch() uses are ready before the
// thread starts.
TestTimeLimit::TestTimeLimit(std::chrono::seconds limit) : limit_(limit), watcher_([this] { Watch(); }) {}

TestTimeLimit::~TestTimeLimit() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The thread must have ended before the mutex and the other members are destroyed.
    watcher_.join();
}

void TestTimeLimit::OnTestStart(const ::testing::TestInfo& test) {
    {
        const std::lock_guard lock(mutex_);
        running_ = std::string(test.test_suite_name()) + "." + test.name();
        ++started_;
        deadline_ = std::chrono::steady_clock::now() + limit_;
    }
    changed_.notify_all();
}

void TestTimeLimit::OnTestEnd(const ::testing::TestInfo&) {
    {
        const std::lock_guard lock(mutex_);
        running_.clear();
    }
    changed_.notify_all();
}

std::chrono::seconds TestTimeLimit::FromEnvironment(std::chrono::seconds otherwise) {
    const char* value = std::getenv("QZT38_TEST_TIME_LIMIT");
    if (value == nullptr) return otherwise;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    // The whole value must be a positive number: \"30s\", \"0\" and an empty value give
    // `otherwise`.
    return end != value && *end == '\0' && seconds > 0 ? std::chrono::seconds(seconds) : otherwise;
}

void TestTimeLimit::Watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (running_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const std::string test = running_;
        const unsigned long long started = started_;
        const auto deadline = deadline_;
        // The count tells a new test from the one being timed, even if one ended and the next
        // began before this thread woke.
        const auto moved = [&] { return stopping_ || running_.empty() || started_ != started; };
        if (changed_.wait_until(lock, deadline, moved)) continue;
        std::fprintf(stderr, "%s has run for more than %lld s: stopped by the test time limit\n",
                     test.c_str(), static_cast<long long>(limit_.count()));
        std::fflush(stderr);
        // Exits without running destructors or exit handlers, which could block on the stuck test;
        // hence the flush before it.
        std::_Exit(1);
    }
}
