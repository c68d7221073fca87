// Runs the window tests on the real widgets. Without a display of their own
// they use the toolkit's offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "vcl/startup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const vcl::TPlatformLifetime platform(argc, argv);
    return RUN_ALL_TESTS();
}
