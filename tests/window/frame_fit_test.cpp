// Where the frame goes within the screen's available area.
#include "window/frame_fit.h"

#include <gtest/gtest.h>

namespace {

// Feeds a table of designed frames and available areas to FitFrameInto and compares the result.
// The numbers of a box are left, top, width and height.
TEST(FrameFit, KeepsTheDesignWhereItFitsAndMovesOrShrinksItOnlyAsFarAsNeeded) {
    struct Case {
        const char* name;
        qzt38::vcl::layout::Box designed;
        qzt38::vcl::layout::Box available;
        qzt38::vcl::layout::Box frame;
    };
    // A frame is shrunk only to the size of the area and moved only until its edges lie inside.
    // For "too far right and down", 25 + 699 = 724 passes 700 by 24, so left becomes 1; 105 + 430
    // = 535 passes 500 by 35, so top becomes 70.
    const Case cases[] = {
        {"fits", {25, 105, 699, 430}, {0, 0, 1280, 1024}, {25, 105, 699, 430}},
        {"fits exactly", {25, 105, 699, 430}, {25, 105, 699, 430}, {25, 105, 699, 430}},
        {"too far right and down", {25, 105, 699, 430}, {0, 0, 700, 500}, {1, 70, 699, 430}},
        {"too large: scale 1.5 on 800x600", {25, 105, 1048, 645}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"too wide only", {25, 105, 1398, 860}, {0, 0, 1280, 1024}, {0, 105, 1280, 860}},
        {"a panel on the left", {25, 105, 699, 430}, {48, 0, 1232, 1024}, {48, 105, 699, 430}},
        {"a panel at the top", {25, 105, 699, 430}, {0, 120, 1280, 904}, {25, 120, 699, 430}},
        {"a panel at the bottom of a small screen",
         {25, 105, 699, 430},
         {0, 0, 800, 570},
         {25, 105, 699, 430}},
        {"a second screen to the right", {25, 105, 699, 430}, {1280, 0, 1024, 768}, {1280, 105, 699, 430}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qzt38::vcl::layout::FitFrameInto(c.designed, c.available), c.frame) << c.name;
}

}  // namespace
