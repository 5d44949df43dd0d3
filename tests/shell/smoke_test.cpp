/*
 * Runs the whole show once without a display and checks exit code and frame count.
 */
#include <gtest/gtest.h>

#include "support/capture.h"

using testing_support::runShowHeadless;

TEST(Show, RunsToTheEndAfterAnEndingKey) {
    const auto run = runShowHeadless({{200, 27}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.frames.size(), 64u + 64u + 72u + 64u);
}
