// The spread of a sweep's outcomes: per column, over the runs that ended
// well, the mean, the standard deviation and the 1/5/50/95/99 % points; and
// the count of each status.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kelvane::sweep {

/// runs.csv read back: its columns, and each row's fields.
struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    /// The numbers of column `c` in the rows whose status is "ok" (not finite ones left out).
    std::vector<double> Numbers(std::size_t c) const;
    /// "ok", "error", "crash SIGSEGV", "timeout": how many rows of each.
    std::map<std::string, long long> Statuses() const;
};

struct Spread {
    long long n = 0;
    double mean = 0, sd = 0;
    double points[5] = {};  ///< at 1, 5, 50, 95, 99 %
};
inline constexpr double SPREAD_POINTS[] = {0.01, 0.05, 0.5, 0.95, 0.99};

/// The spread of some numbers; the points between order statistics drawn linearly.
Spread SpreadOf(std::vector<double> values);

/// The summary as text: a line of statuses, then a line per numeric column (from `firstNumber` on).
std::string SummaryText(const Table& table, std::size_t firstNumber, const std::string& title);

}  // namespace kelvane::sweep
