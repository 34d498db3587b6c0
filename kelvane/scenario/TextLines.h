// Small text helpers shared by the scenario and event readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

/// What a scenario or an event script may hold: lines of at most 4096 bytes
/// (the line end not counted), 16 MiB in all, no NUL byte. A UTF-8 byte-order
/// mark at the start of a file is skipped.
inline constexpr std::size_t MAX_LINE_BYTES = 4096;
inline constexpr std::size_t MAX_FILE_BYTES = 16u << 20;

/// Checks text as it is read, piece by piece: the first line too long or
/// holding a NUL byte is an error naming the file and the line.
class TextCheck {
public:
    explicit TextCheck(std::string fileName) : file_(std::move(fileName)) {}
    bool Feed(std::string_view bytes, std::string& error);

private:
    std::string file_;
    int line_ = 1;
    std::size_t lineBytes_ = 0;
};

/// The lines of a checked text (a leading byte-order mark dropped); false with "file:line: problem".
bool CheckedLines(const std::string& text, const std::string& fileName, std::vector<std::string>& lines,
                  std::string& error);

/// Lines of a text, without their ends ("\n" or "\r\n").
std::vector<std::string> SplitLines(const std::string& text);
std::string Trim(const std::string& s);
/// Words separated by blanks or tabs.
std::vector<std::string> Words(const std::string& s);
std::string Upper(std::string s);
std::string Lower(std::string s);
/// A whole word as a finite number, independent of the locale.
bool ParseNumber(const std::string& word, double& out);
bool ParseWhole(const std::string& word, int& out);
bool ParseOnOff(const std::string& word, bool& out);

}  // namespace kelvane
