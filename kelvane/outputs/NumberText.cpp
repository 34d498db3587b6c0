#include "kelvane/outputs/NumberText.h"

#include <charconv>

namespace kelvane {

void AppendNumber(std::string& out, double value) {
    char digits[32];  // the longest shortest form of a double is 24 characters
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace kelvane
