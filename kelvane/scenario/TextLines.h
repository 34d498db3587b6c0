// Small text helpers shared by the scenario and event readers.
#pragma once

#include <string>
#include <vector>

namespace kelvane {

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
