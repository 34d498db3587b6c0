#include "kelvane/outputs/SvgCompact.h"

#include <cctype>
#include <cstdint>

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

// A character XML allows in text.
bool XmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character a reference at `at` ("&#x49;", "&#73;") stands for, and
// where it ends; false for anything else.
bool ReadReference(std::string_view svg, size_t at, uint32_t& c, size_t& end) {
    if (svg.compare(at, 2, "&#") != 0) return false;
    size_t i = at + 2;
    const bool hex = i < svg.size() && (svg[i] == 'x' || svg[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    c = 0;
    // Eight digits reach past the last character: more are no reference of ours.
    for (; i < svg.size() && i - digits < 8; ++i) {
        const char d = svg[i];
        if (hex && std::isxdigit(static_cast<unsigned char>(d)))
            c = c * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::tolower(d) - 'a' + 10);
        else if (!hex && std::isdigit(static_cast<unsigned char>(d)))
            c = c * 10 + static_cast<uint32_t>(d - '0');
        else
            break;
    }
    if (i == digits || i >= svg.size() || svg[i] != ';') return false;
    end = i + 1;
    return true;
}

// The driver writes every character of a text as a reference ("&#x69;"):
// each becomes the character itself, in UTF-8, but for the four XML needs
// escaped, so that a search of the file finds its words. A reference to a
// character XML does not allow stays as it is.
std::string PlainText(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    size_t at = 0;
    for (size_t amp = svg.find('&'); amp != std::string_view::npos; amp = svg.find('&', at)) {
        out.append(svg.substr(at, amp - at));
        uint32_t c = 0;
        size_t end = 0;
        if (!ReadReference(svg, amp, c, end) || !XmlChar(c)) {
            out += '&';
            at = amp + 1;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: AppendUtf8(out, c);
        }
        at = end;
    }
    out.append(svg.substr(at));
    return out;
}

std::string JoinStrokes(std::string_view svg) {
    std::string out;
    out.reserve(svg.size() / 2);
    size_t at = 0;
    while (at < svg.size()) {
        const size_t next = svg.find(kOpen, at);
        Stroke first;
        if (next == std::string_view::npos || !ReadStroke(svg, next, first)) {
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

}  // namespace

std::string CompactSvg(std::string_view svg) { return PlainText(JoinStrokes(svg)); }

}  // namespace kelvane
