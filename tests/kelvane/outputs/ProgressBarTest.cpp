#include "kelvane/outputs/Outputs.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressBar, DisabledItDrawsNothing) {
    ::testing::internal::CaptureStderr();
    {
        kelvane::ProgressBar bar(100, false);
        bar.Update(50);
        bar.Finish();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ProgressBar, DrawsPercentageAndTimeAndFinishEndsTheLine) {
    ::testing::internal::CaptureStderr();
    kelvane::ProgressBar bar(200, true);
    bar.Update(50);
    bar.Update(50.01);  // too small a move to redraw
    bar.Update(250);    // past the end shows as full
    bar.Finish();
    bar.Finish();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "\r[##########------------------------------]  25.0%  t = 50.0 / 200.0 s"
                   "\r[########################################] 100.0%  t = 250.0 / 200.0 s\n");
}

}  // namespace
