// Numbers as text the same on every machine and in every locale: a double in
// the shortest digits that read back to it bit for bit. The host's scenario
// lines, the trace and the telemetry all write doubles through these.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace standin {

/// Room for the longest shortest form of a double (24 characters) or a float (15).
inline constexpr int SHORTEST_DOUBLE_SIZE = 32;

namespace detail {
// The texts of values written lately. A run writes the same values over and
// over (the step's time on every call it traces, masses and levels that hold
// for minutes, a joint's turn by the same angle every frame), and finding
// the shortest digits costs far more than a look here. The stand-in works in
// one thread, as its world does.
struct Remembered {
    std::uint64_t bits = 0;
    unsigned char kind = 0;  // 0: empty, 1: a double's text, 2: a float's
    unsigned char size = 0;
    char text[SHORTEST_DOUBLE_SIZE - 8] = {};  // the longest text is 24 characters
};
inline constexpr std::size_t REMEMBERED = 256;
extern Remembered remembered[REMEMBERED];
template <class T>
constexpr unsigned char KIND = sizeof(T) == 8 ? 1 : 2;
template <class T>
std::uint64_t BitsOf(T v) {
    return std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(v);
}
char* WriteAndRemember(char* out, double v, Remembered& slot);
char* WriteAndRemember(char* out, float v, Remembered& slot);

template <class T>
char* WriteRemembered(char* out, T v) {
    const std::uint64_t bits = BitsOf(v);
    Remembered& r = remembered[(bits * 0x9E3779B97F4A7C15ull) >> 56];
    if (r.kind != KIND<T> || r.bits != bits) return WriteAndRemember(out, v, r);
    std::memcpy(out, r.text, sizeof r.text);  // the whole slot: out has room for it
    return out + r.size;
}
}  // namespace detail

/// Writes the digits at `out` (room for SHORTEST_DOUBLE_SIZE); returns the end.
inline char* WriteShortest(char* out, double v) { return detail::WriteRemembered(out, v); }
/// The same for a float: the shortest digits that read back to it as a float.
inline char* WriteShortest(char* out, float v) { return detail::WriteRemembered(out, v); }
void AppendShortest(std::string& out, double v);
std::string FormatDouble(double v);
/// Parses a whole token as a double, independent of the locale; a leading '+'
/// is taken. A number beyond the largest double reads as an infinity, one
/// below the least as 0, so that a range check names the range it breaks.
bool ParseDouble(const std::string& token, double& out);

}  // namespace standin
