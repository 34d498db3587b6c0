// How large a trace may grow. A plug-in that calls the host a thousand times
// a step fills a disk in minutes (a gigabyte every few seconds), so the trace
// stops at a limit, 1 GiB unless --trace-limit names another, and the run
// stops with it, leaving no output: a trace cut short replays nothing.
#pragma once

#include <cstdint>
#include <string>

namespace kelvane {

inline constexpr std::uint64_t DEFAULT_TRACE_LIMIT = std::uint64_t{1} << 30;  ///< 1 GiB, some forty launch missions
inline constexpr std::uint64_t LEAST_TRACE_LIMIT = std::uint64_t{1} << 10;    ///< 1 KiB
inline constexpr std::uint64_t MOST_TRACE_LIMIT = std::uint64_t{1} << 40;     ///< 1 TiB

/// A size as --trace-limit takes it: a whole number of bytes, or of KiB, MiB,
/// GiB or TiB with K, M, G or T after it ("500M"), from 1K to 1T; false with the problem.
bool ParseTraceLimit(const std::string& text, std::uint64_t& bytes, std::string& problem);
/// "1 GiB", "500 MiB", "1500 bytes": the largest unit that holds it whole.
std::string SizeText(std::uint64_t bytes);

}  // namespace kelvane
