// Runs the Win32 back end's tests on the real controls, in the Wine prefix
// and on the display the runner gives (run_with_display.sh). Each test has a
// time limit.
#include <gtest/gtest.h>

#include "qzt38/vcl/startup.h"
#include "test_time_limit.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const qzt38::vcl::TPlatformLifetime platform(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new TestTimeLimit(TestTimeLimit::FromEnvironment(std::chrono::seconds(60))));
    return RUN_ALL_TESTS();
}
