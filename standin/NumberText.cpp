/*
 * Converts doubles to shortest text and back. WriteShortest comes to WriteAndRemember when its
 * slot holds another value, and the formatting functions build on it.
 */
#include "standin/NumberText.h"

#include <charconv>

namespace standin {

namespace detail {

Remembered remembered[REMEMBERED];

char* WriteAndRemember(char* out, double v, Remembered& slot) {
    char* end = std::to_chars(slot.text, slot.text + sizeof slot.text, v).ptr;
    slot.bits = std::bit_cast<std::uint64_t>(v);
    slot.size = static_cast<unsigned char>(end - slot.text);
    // Copies the full slot, so `out` needs 24 bytes even for a one-digit text.
    std::memcpy(out, slot.text, sizeof slot.text);
    return out + slot.size;
}

}  // namespace detail

void AppendShortest(std::string& out, double v) {
    char buf[SHORTEST_DOUBLE_SIZE];
    out.append(buf, WriteShortest(buf, v));
}

std::string FormatDouble(double v) {
    char buf[SHORTEST_DOUBLE_SIZE];
    return std::string(buf, WriteShortest(buf, v));
}

bool ParseDouble(const std::string& token, double& out) {
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars does not accept a leading plus.
    if (first != last && *first == '+') ++first;
    auto res = std::from_chars(first, last, out);
    // "12abc" fails here, though `out` may already hold 12.
    return res.ec == std::errc() && res.ptr == last;
}

}  // namespace standin
