// Runs the window tests on the real widgets. Without a display of their own
// they use the toolkit's offscreen platform. Each test has a time limit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "qzt38/vcl/startup.h"
#include "test_time_limit.h"

namespace {

// Four times the slowest test, the monkey session under the sanitizers.
constexpr std::chrono::seconds kDefaultTimeLimit{60};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const qzt38::vcl::TPlatformLifetime platform(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new TestTimeLimit(TestTimeLimit::FromEnvironment(kDefaultTimeLimit)));
    return RUN_ALL_TESTS();
}
