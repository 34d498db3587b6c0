/*
 * Copies the svg through in one forward pass and turns each polyline it can read into a path,
 * folding in the strokes that directly follow with byte-identical style text. ReadStroke cuts a
 * stroke into views of the input, so nothing is copied until CompactSvg appends it. Whatever
 * ReadStroke declines passes through unchanged.
 */
#include "kelvane/outputs/SvgCompact.h"

#include <cctype>

namespace kelvane {

namespace {

constexpr std::string_view kOpen = "<polyline", kClose = "/>", kPoints = "points=\"";

// One <polyline .../> at `at`: its attributes without the points, and the points.
struct Stroke {
    std::string_view style, points;
    size_t end = 0;  // just past "/>"
};

bool ReadStroke(std::string_view svg, size_t at, Stroke& s) {
    if (svg.compare(at, kOpen.size(), kOpen) != 0) return false;
    const size_t close = svg.find(kClose, at);
    const size_t points = svg.find(kPoints, at);
    if (close == std::string_view::npos || points == std::string_view::npos || points > close) return false;
    const size_t from = points + kPoints.size();
    const size_t to = svg.find('"', from);
    if (to == std::string_view::npos || to > close) return false;
    // The driver writes the points last: everything before them is the style.
    for (size_t i = to + 1; i < close; ++i)
        if (!std::isspace(static_cast<unsigned char>(svg[i]))) return false;
    // Keeps the spaces on both sides of the attributes; CompactSvg relies on them to separate
    // "<path" and "d=" from the style.
    s.style = svg.substr(at + kOpen.size(), points - at - kOpen.size());
    s.points = svg.substr(from, to - from);
    s.end = close + kClose.size();
    return true;
}

size_t SkipSpace(std::string_view svg, size_t at) {
    while (at < svg.size() && std::isspace(static_cast<unsigned char>(svg[at]))) ++at;
    return at;
}

}  // namespace

std::string CompactSvg(std::string_view svg) {
    std::string out;
    out.reserve(svg.size() / 2);
    size_t at = 0;
    while (at < svg.size()) {
        const size_t next = svg.find(kOpen, at);
        Stroke first;
        if (next == std::string_view::npos || !ReadStroke(svg, next, first)) {
            // An unreadable stroke is copied only through its "<polyline", so the next search
            // starts past it and the loop advances.
            const size_t upto = next == std::string_view::npos ? svg.size() : next + kOpen.size();
            out.append(svg.substr(at, upto - at));
            at = upto;
            continue;
        }
        out.append(svg.substr(at, next - at));
        out += "<path";
        out.append(first.style);
        out += "d=\"M";
        out.append(first.points);
        at = first.end;
        Stroke more;
        // At the end of the text look equals svg.size(), which compare still accepts. Space is
        // dropped only between joined strokes: points "0,0 1,0" and "2,0 3,0" give d="M0,0 1,0
        // M2,0 3,0".
        for (size_t look = SkipSpace(svg, at); ReadStroke(svg, look, more) && more.style == first.style;
             look = SkipSpace(svg, at)) {
            out += " M";
            out.append(more.points);
            at = more.end;
        }
        out += "\"/>";
    }
    return out;
}

}  // namespace kelvane
