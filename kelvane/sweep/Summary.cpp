/*
 * Condenses a sweep's rows into a text table of statistics. For each column SummaryText lets
 * Table::Numbers pick the usable values, passes them to SpreadOf and prints one line; Statuses
 * supplies the counts above the table. Field 1 of a row is taken to be its status.
 */
#include "kelvane/sweep/Summary.h"

#include "standin/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvane::sweep {

std::vector<double> Table::Numbers(std::size_t c) const {
    std::vector<double> values;
    for (const std::vector<std::string>& r : rows) {
        double v = 0;
        // Cells that do not parse as a number are passed over, so n can differ from column to
        // column.
        if (r.size() > c && r[1] == "ok" && standin::ParseDouble(r[c], v) && std::isfinite(v)) values.push_back(v);
    }
    return values;
}

std::map<std::string, long long> Table::Statuses() const {
    std::map<std::string, long long> counts;
    for (const std::vector<std::string>& r : rows) {
        const std::string& s = r.size() > 1 ? r[1] : std::string();
        // Statuses that begin with "error" are counted together whatever follows; others are
        // counted by their full text.
        ++counts[s.starts_with("error") ? "error" : s];
    }
    return counts;
}

Spread SpreadOf(std::vector<double> values) {
    Spread s;
    s.n = static_cast<long long>(values.size());
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    // Divides by n - 1, the sample form, which has no value for a single number; 0 stands there
    // instead. The values 1 and 3 give sqrt(2 / 1), about 1.41.
    s.sd = values.size() > 1 ? std::sqrt(squares / static_cast<double>(values.size() - 1)) : 0;
    for (std::size_t k = 0; k < std::size(SPREAD_POINTS); ++k) {
        // The point's place among the sorted values, from 0: 5 % of 11 values is at 0.5, halfway
        // between the first and the second. The min below keeps `above` in range at the last
        // value, as when there is only one.
        const double at = SPREAD_POINTS[k] * static_cast<double>(values.size() - 1);
        const std::size_t below = static_cast<std::size_t>(std::floor(at));
        const std::size_t above = std::min(below + 1, values.size() - 1);
        s.points[k] = values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
    }
    return s;
}

std::string SummaryText(const Table& table, std::size_t firstNumber, const std::string& title) {
    std::string text = title + "\n\nstatus:";
    for (const auto& [status, count] : table.Statuses()) text += " " + status + " " + std::to_string(count) + ",";
    text.back() = '\n';
    text += "\nover the runs that ended well:\n";
    char line[512];
    std::snprintf(line, sizeof line, "%-24s %6s %14s %12s %14s %14s %14s %14s %14s\n", "column", "n", "mean", "sd", "1%", "5%",
                  "50%", "95%", "99%");
    text += line;
    for (std::size_t c = firstNumber; c < table.columns.size(); ++c) {
        const Spread s = SpreadOf(table.Numbers(c));
        // A column without numbers shows its count alone, so that zeros are not read as results.
        if (s.n == 0) {
            std::snprintf(line, sizeof line, "%-24s %6d\n", table.columns[c].c_str(), 0);
        } else {
            std::snprintf(line, sizeof line, "%-24s %6lld %14.8g %12.4g %14.8g %14.8g %14.8g %14.8g %14.8g\n",
                          table.columns[c].c_str(), s.n, s.mean, s.sd, s.points[0], s.points[1], s.points[2], s.points[3],
                          s.points[4]);
        }
        text += line;
    }
    return text;
}

}  // namespace kelvane::sweep
