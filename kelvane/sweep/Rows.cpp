/*
 * Turns finished runs into CSV rows and reads them back, so that a sweep can be stopped and taken
 * up again. RowLine makes one line of a run, Journal appends such lines to a file, and RowStore
 * reads the files, keeps the whole rows by run number and tells which runs have none. Header and
 * RowLine must keep the same order of columns, since a cell is matched to its column by position
 * alone.
 */
#include "kelvane/sweep/Rows.h"

#include "kelvane/sweep/Outcome.h"
#include "standin/NumberText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace kelvane::sweep {

std::string Header(const SweepFile& sweep) {
    std::string h = "run,status";
    for (const Vary& v : sweep.varies) h += "," + CsvField(v.Column());
    for (const char* c : OUTCOME_COLUMNS) h += std::string(",") + c;
    for (const Milestone& m : MILESTONES) h += std::string(",") + m.column;
    return h + "\n";
}

std::string RowLine(const RunResult& result, const std::vector<double>& drawn) {
    std::string row = std::to_string(result.run) + "," + CsvField(result.status);
    for (double d : drawn) row += "," + standin::FormatDouble(d);
    for (const std::string& c : result.cells) row += "," + c;
    return row + "\n";
}

std::string CsvField(const std::string& text) {
    // Text that needs no quoting goes out as it is; a"b comes out as "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

std::vector<std::string> SplitCsv(const std::string& line) {
    // There is a field from the start, so an empty line gives one empty field, and "a," gives "a"
    // and an empty one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the extra step of
            // i passes over its second half.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

void RowStore::ReadFile(const std::string& path, bool header) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {  // cut off before its line end
            ++dropped_;
            break;
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The flag is cleared by the first line whatever `header` says, so at most that one line
        // is skipped, and it is not counted as dropped.
        if (std::exchange(first, false) && header) continue;
        const std::vector<std::string> fields = SplitCsv(line);
        long long run = -1;
        const std::string& r = fields[0];
        const auto parsed = std::from_chars(r.data(), r.data() + r.size(), run);
        // The first field must be a number from end to end: "12x" parses as 12 but stops short of
        // the field's end, so the row is dropped.
        if (fields.size() != columns_ || parsed.ec != std::errc() || parsed.ptr != r.data() + r.size() || run < 0 ||
            run >= runs_) {
            ++dropped_;
            continue;
        }
        // emplace leaves a row that is already there, so for a run found twice the one read first
        // stays.
        rows_.emplace(run, line + "\n");
    }
}

std::vector<long long> RowStore::Missing() const {
    std::vector<long long> missing;
    for (long long i = 0; i < runs_; ++i)
        if (!rows_.count(i)) missing.push_back(i);
    return missing;
}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

bool Journal::Open(const std::string& path, std::string& error) {
    path_ = path;
    // O_APPEND puts each write at the file's end, so rows from before are kept.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) error = path + ": cannot open for its rows (" + std::strerror(errno) + ")";
    return fd_ >= 0;
}

bool Journal::Append(const std::string& line, std::string& error) {
    const ssize_t n = ::write(fd_, line.data(), line.size());
    // A short write fails too, but sets no errno, hence the separate message for it.
    if (n == static_cast<ssize_t>(line.size())) return true;
    error = path_ + ": cannot append a row (" + (n < 0 ? std::strerror(errno) : "the disk is full") + ")";
    return false;
}

}  // namespace kelvane::sweep
