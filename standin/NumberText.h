// Numbers as text the same on every machine and in every locale: a double in
// the shortest digits that read back to it bit for bit. The host's scenario
// lines, the trace and the telemetry all write doubles through these.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace standin {

/// The longest shortest form of a double is 24 characters.
inline constexpr int SHORTEST_DOUBLE_SIZE = 32;

namespace detail {
// The texts of values written lately. A run writes the same values over and
// over (the step's time on every call it traces, masses and levels that hold
// for minutes), and finding the shortest digits costs far more than a look
// here. The stand-in works in one thread, as its world does.
struct Remembered {
    std::uint64_t bits = 0;
    unsigned char size = 0;  // 0: empty (no value has an empty text)
    char text[SHORTEST_DOUBLE_SIZE - 8] = {};  // the longest text is 24 characters
};
inline constexpr std::size_t REMEMBERED = 256;
extern Remembered remembered[REMEMBERED];
inline Remembered& RememberedFor(std::uint64_t bits) { return remembered[(bits * 0x9E3779B97F4A7C15ull) >> 56]; }
char* WriteAndRemember(char* out, double v, Remembered& slot);
}  // namespace detail

/// Writes the digits at `out` (room for SHORTEST_DOUBLE_SIZE); returns the end.
inline char* WriteShortest(char* out, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    detail::Remembered& r = detail::RememberedFor(bits);
    if (r.size == 0 || r.bits != bits) return detail::WriteAndRemember(out, v, r);
    std::memcpy(out, r.text, sizeof r.text);  // the whole slot: out has room for it
    return out + r.size;
}
void AppendShortest(std::string& out, double v);
std::string FormatDouble(double v);
/// Parses a whole token as a double, independent of the locale; a leading '+'
/// is taken. A number beyond the largest double reads as an infinity, one
/// below the least as 0, so that a range check names the range it breaks.
bool ParseDouble(const std::string& token, double& out);

}  // namespace standin
