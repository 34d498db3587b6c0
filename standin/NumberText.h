// Numbers as text the same on every machine and in every locale: a double in
// the shortest digits that read back to it bit for bit. The host's scenario
// lines, the trace and the telemetry all write doubles through these.
#pragma once

#include <string>

namespace standin {

/// The longest shortest form of a double is 24 characters.
inline constexpr int SHORTEST_DOUBLE_SIZE = 32;

/// Writes the digits at `out` (room for SHORTEST_DOUBLE_SIZE); returns the end.
char* WriteShortest(char* out, double v);
void AppendShortest(std::string& out, double v);
std::string FormatDouble(double v);
/// Parses a whole token as a double, independent of the locale; a leading '+' is taken.
bool ParseDouble(const std::string& token, double& out);

}  // namespace standin
