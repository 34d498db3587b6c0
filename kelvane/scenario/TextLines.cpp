/*
 * Checks raw text, cuts it into lines and words, and reads words as numbers or switches.
 * CheckedLines ties the first half together: it drops the byte-order mark, runs TextCheck, splits
 * the text and then applies the exact line limit. The parsers take a whole word or fail, so a
 * half-read value never counts as success.
 */
#include "kelvane/scenario/TextLines.h"

#include "standin/World.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace kelvane {

// line_ and lineBytes_ live on between calls: the pieces of a text must come in order, and another
// text needs its own TextCheck.
bool TextCheck::Feed(std::string_view bytes, std::string& error) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            ++line_;
            lineBytes_ = 0;
            continue;
        }
        if (c == '\0') {
            error = file_ + ":" + std::to_string(line_) + ": a NUL byte at column " + std::to_string(lineBytes_ + 1) +
                    "; a scenario or script is text";
            return false;
        }
        // A line's "\r\n" end counts as its end, and so does the byte-order mark of the first.
        if (++lineBytes_ > MAX_LINE_BYTES + 4) {
            error = file_ + ":" + std::to_string(line_) + ": line too long (more than " +
                    std::to_string(MAX_LINE_BYTES) + " bytes)";
            return false;
        }
    }
    return true;
}

bool CheckedLines(const std::string& text, const std::string& fileName, std::vector<std::string>& lines,
                  std::string& error) {
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    TextCheck check(fileName);
    if (!check.Feed(body, error)) return false;
    lines = SplitLines(std::string(body));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Feed lets up to 4100 bytes through, room for a mark and a carriage return that are gone
        // by now; here a line of 4097 fails.
        if (lines[i].size() > MAX_LINE_BYTES) {
            error = fileName + ":" + std::to_string(i + 1) + ": line too long (more than " +
                    std::to_string(MAX_LINE_BYTES) + " bytes)";
            return false;
        }
    }
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without an end still counts, and an end at the very end adds no empty line:
        // "a\nb" and "a\nb\n" both give two lines.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string Trim(const std::string& s) {
    // The casts below matter: a byte of a UTF-8 letter may be negative as a char, and isspace is
    // undefined for that.
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ParseNumber(const std::string& word, double& out) {
    double v = 0;
    if (!standin::ParseDouble(word, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseWhole(const std::string& word, int& out) {
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars skips no blanks, takes no plus sign and stops at the first character that does
    // not fit: "12x" reads 12 but ends before last, so the result is false. A number too large for
    // an int fails by res.ec.
    auto res = std::from_chars(first, last, out);
    return !word.empty() && res.ec == std::errc() && res.ptr == last;
}

bool ParseOnOff(const std::string& word, bool& out) {
    const std::string w = Lower(word);
    // A refused word leaves out as it was, which lets ParseSetting pass the setting itself.
    if (w != "on" && w != "off") return false;
    out = w == "on";
    return true;
}

}  // namespace kelvane
