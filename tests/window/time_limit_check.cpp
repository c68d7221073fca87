// A test stuck outside any event loop, for the test of the time limit: the
// limit must end this binary with a message naming the test.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(TimeLimit, HangsForever) {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
