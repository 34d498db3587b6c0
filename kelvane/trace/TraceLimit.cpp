/*
 * Reads a size limit from text into bytes and words a byte count for messages, both through one
 * table of binary shifts.
 */
#include "kelvane/trace/TraceLimit.h"

#include "standin/Echo.h"

#include <charconv>
#include <cctype>

namespace kelvane {

namespace {

struct Unit {
    char letter;
    const char* name;
    unsigned shift;
};

// Largest first: SizeText takes the first unit that divides the count, so with K in front 1 GiB
// would read "1048576 KiB".
constexpr Unit UNITS[] = {{'T', "TiB", 40}, {'G', "GiB", 30}, {'M', "MiB", 20}, {'K', "KiB", 10}};

}  // namespace

bool ParseTraceLimit(const std::string& text, std::uint64_t& bytes, std::string& problem) {
    std::uint64_t count = 0;
    const char* end = text.data() + text.size();
    // For an unsigned count from_chars takes no sign or leading space and reports overflow as an
    // error, so "-1" and " 5M" fail here.
    const auto [digitsEnd, ec] = std::from_chars(text.data(), end, count);
    unsigned shift = 0;
    bool known = ec == std::errc() && digitsEnd != text.data();
    if (known && digitsEnd != end) {
        known = false;
        // Just one character may follow the digits: "500MB" stays unknown.
        if (digitsEnd + 1 == end)
            for (const Unit& u : UNITS)
                if (std::toupper(static_cast<unsigned char>(*digitsEnd)) == u.letter) shift = u.shift, known = true;
    }
    // Beyond the most, in whatever unit, without the shift overflowing.
    const bool inRange = known && count <= (MOST_TRACE_LIMIT >> shift) && (count << shift) >= LEAST_TRACE_LIMIT;
    if (!inRange) {
        problem = "a trace's size limit is from 1K to 1T bytes, a whole number with K, M, G or T for KiB, MiB, GiB "
                  "or TiB (500M), not '" + standin::Echo(text) + "'";
        return false;
    }
    // "500M" gives 500 << 20 = 524288000; a refused text leaves bytes as it was.
    bytes = count << shift;
    return true;
}

std::string SizeText(std::uint64_t bytes) {
    for (const Unit& u : UNITS)
        if (bytes >= (std::uint64_t{1} << u.shift) && bytes % (std::uint64_t{1} << u.shift) == 0)
            return std::to_string(bytes >> u.shift) + " " + u.name;
    return std::to_string(bytes) + " bytes";
}

}  // namespace kelvane
