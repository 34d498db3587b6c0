#include "kelvane/outputs/Outputs.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kelvane {

namespace {
constexpr int kBarWidth = 40;
}

ProgressBar::ProgressBar(double total, bool enabled) : total_(total), enabled_(enabled) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(double done) {
    if (!enabled_) return;
    const double fraction = total_ > 0 ? std::clamp(done / total_, 0.0, 1.0) : 1.0;
    // Redrawing at every step would cost more than the step itself: the line
    // changes only when the bar moves a tenth of a percent.
    const int perMille = static_cast<int>(fraction * 1000.0);
    if (perMille == lastPerMille_) return;
    lastPerMille_ = perMille;
    Draw(done);
}

void ProgressBar::Finish() {
    if (!open_) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    open_ = false;
}

void ProgressBar::Draw(double done) {
    const double fraction = total_ > 0 ? std::clamp(done / total_, 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '-');
    std::fprintf(stderr, "\r[%s] %5.1f%%  t = %.1f / %.1f s", bar.c_str(), fraction * 100.0, done, total_);
    std::fflush(stderr);
    open_ = true;
}

}  // namespace kelvane
