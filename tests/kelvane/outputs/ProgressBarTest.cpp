#include "kelvane/outputs/Outputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

TEST(ProgressBar, DisabledItDrawsNothing) {
    ::testing::internal::CaptureStderr();
    {
        kelvane::ProgressBar bar(100, false);
        bar.Update(50);
        bar.Clear();
        bar.Redraw();
        bar.Finish();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The line never takes the terminal's last column, and gives up the bar, then
// the times, before it would wrap.
TEST(ProgressBar, TheLineFitsEveryWidth) {
    const struct {
        int columns;
        const char* line;
    } cases[] = {
        {100, "[##########------------------------------]  25.0%  t = 50.0 / 200.0 s  2:30 left"},
        {60, "[####---------------]  25.0%  t = 50.0 / 200.0 s  2:30 left"},
        {50, "[#######----------------------]  25.0%  2:30 left"},
        {40, "[####---------------]  25.0%  2:30 left"},
        {30, "[#####---------------]  25.0%"},
        {12, "25.0%"},
        {3, "25"},
        {1, ""},
    };
    for (const auto& c : cases) {
        const std::string line = kelvane::ProgressBar::Line(50, 200, c.columns, 150);
        EXPECT_EQ(line, c.line) << c.columns;
        EXPECT_LT(static_cast<int>(line.size()), std::max(c.columns, 1)) << c.columns;
    }
    for (int columns = 1; columns <= 300; ++columns)
        EXPECT_LT(static_cast<int>(kelvane::ProgressBar::Line(1e9, 3e9, columns, 3.6e6).size()), std::max(columns, 1));
    EXPECT_EQ(kelvane::ProgressBar::Line(0, 10, 80, -1), "[----------------------------------------]   0.0%  t = 0.0 / 10.0 s");
}

// Cleared before a timeline line and drawn again after it; the time left is
// the time taken so far, scaled, once a second has passed.
TEST(ProgressBar, StepsAsideForALineAndShowsTheTimeLeft) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    double now = 100;
    {
        kelvane::ProgressBar bar(200, true, {pipeEnds[1], [] { return 60; }, [&now] { return now; }});
        bar.Update(50);
        now = 110;
        bar.Update(50.01);  // too small a move to redraw
        bar.Clear();
        bar.Clear();
        bar.Redraw();
        bar.Update(100);
        bar.Finish();
        bar.Update(150);  // finished: stays off
    }
    ::close(pipeEnds[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    EXPECT_EQ(got,
              "\r[#######-----------------------]  25.0%  t = 50.0 / 200.0 s\x1b[K"
              "\r\x1b[K"
              "\r[####---------------]  25.0%  t = 50.0 / 200.0 s  0:30 left\x1b[K"
              "\r[#########---------]  50.0%  t = 100.0 / 200.0 s  0:10 left\x1b[K"
              "\r\x1b[K");
}

}  // namespace
