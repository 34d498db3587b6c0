#include "commands/NumberText.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace corvanta {

namespace {

// The white space of formatted input in the "C" locale, whatever locale runs.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "0x" followed by a hexadecimal mantissa: digits, or a point and a digit.
bool StartsHex(const char* p, const char* end) {
    if (end - p < 3 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
    return IsHexDigit(p[2]) || (p[2] == '.' && end - p > 3 && IsHexDigit(p[3]));
}

}  // namespace

void ValueScanner::SkipSpace() {
    while (pos_ < end_ && IsSpace(*pos_)) ++pos_;
}

bool ValueScanner::Int(std::int32_t& out) {
    SkipSpace();
    const char* p = pos_;
    // from_chars takes a minus sign only; a plus is ours to skip, but not "+-".
    if (p < end_ && *p == '+') {
        ++p;
        if (p < end_ && *p == '-') return false;
    }
    std::int32_t v;
    const auto r = std::from_chars(p, end_, v, 10);
    if (r.ec != std::errc{}) return false;
    out = v;
    pos_ = r.ptr;
    return true;
}

bool ValueScanner::Int(std::int32_t& out, std::int32_t lowest, std::int32_t highest) {
    ValueScanner probe = *this;
    std::int32_t v;
    if (!probe.Int(v) || v < lowest || v > highest) return false;
    out = v;
    *this = probe;
    return true;
}

bool ValueScanner::Double(double& out) {
    SkipSpace();
    const char* p = pos_;
    bool negative = false;
    if (p < end_ && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        if (p < end_ && (*p == '+' || *p == '-')) return false;
    }
    double v;
    std::from_chars_result r{p, std::errc::invalid_argument};
    // from_chars reads hexadecimal digits without their "0x"; without a
    // mantissa after it, the "0" alone is the number.
    if (StartsHex(p, end_)) r = std::from_chars(p + 2, end_, v, std::chars_format::hex);
    if (r.ec != std::errc{}) r = std::from_chars(p, end_, v, std::chars_format::general);
    if (r.ec != std::errc{}) return false;
    out = negative ? -v : v;
    pos_ = r.ptr;
    return true;
}

bool ValueScanner::Double(double& out, double lowest, double highest) {
    ValueScanner probe = *this;
    double v;
    if (!probe.Double(v) || !(v >= lowest && v <= highest)) return false;  // NaN fails the comparison
    out = v;
    *this = probe;
    return true;
}

bool ValueScanner::Token(char* out, std::size_t size) {
    SkipSpace();
    const char* p = pos_;
    while (p < end_ && !IsSpace(*p)) ++p;
    const auto length = static_cast<std::size_t>(p - pos_);
    if (length == 0 || length >= size) return false;
    std::memcpy(out, pos_, length);
    out[length] = '\0';
    pos_ = p;
    return true;
}

MechText FormatMechanism(std::int32_t status, double position) {
    MechText m{};
    char* const last = m.text + MECH_TEXT_SIZE - 1;  // the terminator stays
    char* p = std::to_chars(m.text, last, status).ptr;  // eleven characters at most: it fits
    *p++ = ' ';
    const auto d = std::to_chars(p, last, position, std::chars_format::fixed, 4);
    if (d.ec == std::errc{}) p = d.ptr;
    *p = '\0';
    return m;
}

}  // namespace corvanta
