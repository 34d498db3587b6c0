// Reading and writing the numbers and names of scenario lines, independent of
// the process's C locale: a host running with a comma as its decimal mark
// reads and writes the same lines as one running in the "C" locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace corvanta {

/// Reads values one after another from a text the way formatted input does:
/// each read skips leading white space, then takes the longest integer or
/// number that the C library's conversions take in the "C" locale, or a
/// token. A read that fails leaves its target and the position unchanged, so
/// a caller stops at the first failure as a formatted read would.
class ValueScanner {
public:
    explicit ValueScanner(std::string_view text) : pos_(text.data()), end_(text.data() + text.size()) {}

    /// A decimal 32-bit integer with an optional sign; one that does not fit fails.
    bool Int(std::int32_t& out);
    /// An Int within [lowest, highest]; any other is refused, leaving target and position.
    bool Int(std::int32_t& out, std::int32_t lowest, std::int32_t highest);
    /// The same, for the module's 32-bit enumerations.
    template <class E>
        requires std::is_enum_v<E> && (sizeof(E) == sizeof(std::int32_t))
    bool Int(E& out) {
        std::int32_t v;
        if (!Int(v)) return false;
        out = static_cast<E>(v);
        return true;
    }
    /// A decimal or hexadecimal floating-point number with an optional sign,
    /// or inf, infinity, nan. One too large for a double, or so small that it
    /// would read as zero, fails rather than turning into infinity or 0.
    bool Double(double& out);
    /// A Double that is finite and within [lowest, highest]; any other number
    /// is refused as one out of range is, leaving target and position.
    bool Double(double& out, double lowest, double highest);
    /// One token up to the next white space, stored zero-terminated in a field
    /// of `size` bytes. A token that does not fit is refused, not shortened:
    /// a cut name would silently name another mesh or vessel class.
    bool Token(char* out, std::size_t size);

private:
    void SkipSpace();
    const char* pos_;
    const char* end_;
};

/// Room for the "%d %0.4f" text of any status and position: sign and ten
/// digits, a blank, sign, every integer digit of the largest double, the
/// point, four decimals and the terminator.
inline constexpr std::size_t MECH_TEXT_SIZE =
    11 + 1 + 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 4 + 1;

struct MechText {
    char text[MECH_TEXT_SIZE];
};

/// The "%d %0.4f" text of a mechanism's status and position ("1 1.0000").
MechText FormatMechanism(std::int32_t status, double position);

}  // namespace corvanta
