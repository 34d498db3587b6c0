#include "kelvane/timeline/Timeline.h"

#include "standin/Echo.h"

#include <cstdio>

namespace kelvane {

std::string TimeText(double t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%10.3f", t == 0 ? 0.0 : t);  // no "-0.000"
    return buf;
}

std::string Count(long long n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void Timeline::Add(double t, const std::string& vessel, const std::string& text) {
    ++lines_;
    // A name from a file or a module may hold control bytes: a line stays one line on any terminal.
    if (out_)
        *out_ << TimeText(t) << "  " << standin::Echo(vessel, std::string::npos) << ": "
              << standin::Echo(text, std::string::npos) << '\n';
}

}  // namespace kelvane
