#include "standin/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace standin {

namespace detail {

Remembered remembered[REMEMBERED];

namespace {

template <class T>
char* Remember(char* out, T v, Remembered& slot) {
    char* end = std::to_chars(slot.text, slot.text + sizeof slot.text, v).ptr;
    slot.bits = BitsOf(v);
    slot.kind = KIND<T>;
    slot.size = static_cast<unsigned char>(end - slot.text);
    std::memcpy(out, slot.text, sizeof slot.text);
    return out + slot.size;
}

}  // namespace

char* WriteAndRemember(char* out, double v, Remembered& slot) { return Remember(out, v, slot); }
char* WriteAndRemember(char* out, float v, Remembered& slot) { return Remember(out, v, slot); }

}  // namespace detail

void AppendShortest(std::string& out, double v) {
    char buf[SHORTEST_DOUBLE_SIZE];
    out.append(buf, WriteShortest(buf, v));
}

std::string FormatDouble(double v) {
    char buf[SHORTEST_DOUBLE_SIZE];
    return std::string(buf, WriteShortest(buf, v));
}

namespace {

// Whether a number that no double holds lies above the largest one rather
// than below the least: the decimal order of its first digit that is not 0.
bool AboveTheLargest(std::string_view number) {
    std::size_t i = number.starts_with('-') ? 1 : 0;
    long digits = 0, whole = -1, first = -1;  // digits seen, of them before the point, before the first not 0
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            whole = digits;
            continue;
        }
        if (first < 0 && number[i] != '0') first = digits;
        ++digits;
    }
    if (whole < 0) whole = digits;
    long exponent = 0;
    const bool negative = i + 1 < number.size() && number[i + 1] == '-';
    for (i += (i + 1 < number.size() && (number[i + 1] == '-' || number[i + 1] == '+')) ? 2 : 1; i < number.size(); ++i)
        exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000L);  // far beyond any double's order
    return whole - first - 1 + (negative ? -exponent : exponent) > 0;
}

}  // namespace

bool ParseDouble(const std::string& token, double& out) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    auto res = std::from_chars(first, last, out);
    if (res.ec == std::errc::result_out_of_range && res.ptr == last) {
        // Rounded as arithmetic rounds: to an infinity above the largest double, to 0 below the least.
        const bool negative = *first == '-';
        const double rounded = AboveTheLargest({first, last}) ? std::numeric_limits<double>::infinity() : 0.0;
        out = negative ? -rounded : rounded;
        return true;
    }
    return res.ec == std::errc() && res.ptr == last;
}

}  // namespace standin
