// The rows of a sweep: runs.csv, one row per run in run order, and the
// journals its runs append to as they end (part-local.csv on this machine,
// part-K.csv for task K of a job array), merged into it in run order.
#pragma once

#include "kelvane/sweep/Flight.h"
#include "kelvane/sweep/SweepFile.h"

#include <map>
#include <string>
#include <vector>

namespace kelvane::sweep {

/// runs.csv's first line, with its end.
std::string Header(const SweepFile& sweep);
/// A finished run's row, with its end: run, status, the drawn numbers, the outcome's cells.
std::string RowLine(const RunResult& result, const std::vector<double>& drawn);

/// A field as CSV writes it: quoted (its quotes doubled) when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);
/// The fields of one line of CSV.
std::vector<std::string> SplitCsv(const std::string& line);

/// Rows by run number, read from runs.csv and the journals.
class RowStore {
public:
    RowStore(std::size_t columns, long long runs) : columns_(columns), runs_(runs) {}
    /// The whole rows of a file; a line cut off by a hard kill (no line end,
    /// or too few fields) is dropped, and counted. A missing file holds none.
    void ReadFile(const std::string& path, bool header);
    void Add(long long run, std::string line) { rows_.emplace(run, std::move(line)); }
    bool Has(long long run) const { return rows_.count(run) != 0; }
    const std::map<long long, std::string>& Rows() const { return rows_; }
    int Dropped() const { return dropped_; }
    /// The runs of [0, runs) without a row, in order.
    std::vector<long long> Missing() const;

private:
    std::size_t columns_;
    long long runs_;
    std::map<long long, std::string> rows_;
    int dropped_ = 0;
};

/// A file rows are appended to, each row in one write, so that a kill
/// between two leaves whole rows and at most one cut off.
class Journal {
public:
    ~Journal();
    bool Open(const std::string& path, std::string& error);
    bool Append(const std::string& line, std::string& error);

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace kelvane::sweep
