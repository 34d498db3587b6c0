#include "standin/NumberText.h"

#include <charconv>

namespace standin {

char* WriteShortest(char* out, double v) { return std::to_chars(out, out + SHORTEST_DOUBLE_SIZE, v).ptr; }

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
    if (first != last && *first == '+') ++first;
    auto res = std::from_chars(first, last, out);
    return res.ec == std::errc() && res.ptr == last;
}

}  // namespace standin
