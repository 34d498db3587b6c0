#include "kelvane/outputs/Outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kelvane {

namespace {

constexpr int kBarWidth = 40;      // the bar itself at most, between its brackets
constexpr int kNarrowestBar = 10;  // below this the bar goes and the figures stay
constexpr int kDefaultColumns = 80;
constexpr const char* kEraseLine = "\r\x1b[K";  // to the line's start, then clear it

std::string Clock(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressBar::ProgressBar(double total, bool enabled) : ProgressBar(total, enabled, Terminal{}) {}

ProgressBar::ProgressBar(double total, bool enabled, Terminal terminal)
    : total_(total), enabled_(enabled), terminal_(std::move(terminal)) {
    if (!terminal_.seconds) terminal_.seconds = SteadySeconds;
    if (!terminal_.columns) {
        const int fd = terminal_.fd;
        terminal_.columns = [fd] {
            winsize ws{};
            return ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? int{ws.ws_col} : kDefaultColumns;
        };
    }
}

ProgressBar::~ProgressBar() { Finish(); }

std::string ProgressBar::Line(double done, double total, int columns, double left) {
    const double fraction = total > 0 ? std::clamp(done / total, 0.0, 1.0) : 1.0;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%5.1f%%", fraction * 100.0);
    const std::string percent = buf;  // of one width, so that the line does not jitter
    std::snprintf(buf, sizeof buf, "t = %.1f / %.1f s", done, total);
    const std::string times = buf;
    const std::string remaining = left >= 0 ? Clock(left) + " left" : "";
    // The last column stays free: a terminal that wraps there would scroll a line each draw.
    const int room = std::max(columns - 1, 0);
    // What goes first as the line narrows: the simulated times, then the time
    // left, then the bar; the percentage stays.
    const std::vector<std::vector<std::string>> layouts = {{percent, times, remaining}, {percent, remaining}, {percent}};
    for (const auto& parts : layouts) {
        std::string text;
        for (const std::string& p : parts)
            if (!p.empty()) text += (text.empty() ? "" : "  ") + p;
        const int barWidth = std::min(kBarWidth, room - static_cast<int>(text.size()) - 3);
        if (barWidth < kNarrowestBar) continue;
        const int filled = static_cast<int>(fraction * barWidth);
        return "[" + std::string(static_cast<size_t>(filled), '#') +
               std::string(static_cast<size_t>(barWidth - filled), '-') + "] " + text;
    }
    const std::string bare = percent.substr(percent.find_first_not_of(' '));
    std::string text = remaining.empty() ? bare : bare + "  " + remaining;
    if (static_cast<int>(text.size()) > room) text = bare;
    return text.substr(0, static_cast<size_t>(room));
}

void ProgressBar::Update(double done) {
    if (!enabled_) return;
    done_ = done;
    if (started_ < 0) started_ = terminal_.seconds();
    const double fraction = total_ > 0 ? std::clamp(done / total_, 0.0, 1.0) : 1.0;
    // Redrawing at every step would cost more than the step itself: the line
    // changes only when the bar moves a tenth of a percent.
    const int perMille = static_cast<int>(fraction * 1000.0);
    if (perMille == lastPerMille_) return;
    lastPerMille_ = perMille;
    Draw();
}

void ProgressBar::Clear() {
    if (!shown_) return;
    Put(kEraseLine);
    shown_ = false;
}

void ProgressBar::Redraw() {
    if (enabled_ && !shown_ && lastPerMille_ >= 0) Draw();
}

void ProgressBar::Finish() {
    Clear();
    enabled_ = false;
}

void ProgressBar::Draw() {
    // The time left is the time taken so far, scaled; it shows once a second has passed.
    const double elapsed = terminal_.seconds() - started_;
    double left = -1;
    if (done_ > 0 && elapsed >= 1 && total_ > done_) left = elapsed * (total_ - done_) / done_;
    if (done_ >= total_) left = 0;
    Put("\r" + Line(done_, total_, terminal_.columns(), left) + "\x1b[K");
    shown_ = true;
}

void ProgressBar::Put(const std::string& bytes) const {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::write(terminal_.fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // a terminal that went away takes no progress
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

}  // namespace kelvane
