/*
 * Runs a mission inside the test process and turns its printed timeline into lines a test can
 * search. Run captures the text and splits it; LineOf finds a vessel's line by the fixed layout of
 * a ten-character time followed by the name, and TimeOf reads the time from the line LineOf
 * returns. The files a test writes go to a scratch folder that lives as long as the fixture.
 */
#include "HostRun.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

std::optional<double> RunResult::TimeOf(const std::string& vessel, const std::string& text, bool whole) const {
    const std::string line = LineOf(vessel, text, whole);
    if (line.empty()) return std::nullopt;
    // stod skips the padding, so "     5.000" reads as 5.0.
    return std::stod(line.substr(0, 10));
}

std::string RunResult::LineOf(const std::string& vessel, const std::string& text, bool whole) const {
    const std::string head = "  " + vessel + ": ";
    for (const std::string& l : lines) {
        // The length check comes first because compare throws when its start lies beyond the end
        // of the line.
        if (l.size() <= 10 || l.compare(10, head.size(), head) != 0) continue;
        const std::string rest = l.substr(10 + head.size());
        if (whole ? rest == text : rest.find(text) != std::string::npos) return l;
    }
    return {};
}

HostRun::HostRun() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running at once out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("kelvane-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

HostRun::~HostRun() {
    std::error_code ec;
    // The error_code overload does not throw, which a destructor must not do.
    std::filesystem::remove_all(dir, ec);
}

std::string HostRun::Write(const std::string& name, const std::string& text) const {
    const std::string path = PathOf(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string HostRun::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> HostRun::Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

kelvane::RunOptions HostRun::Options(const std::string& scenario, const std::string& events) const {
    kelvane::RunOptions o;
    o.scenarioPath = scenario;
    o.eventsPath = events;
    o.moduleFolders = {CORVANTA_MODULES_DIR};
    o.defaultModules = false;
    return o;
}

RunResult HostRun::Run(const kelvane::RunOptions& options) const {
    RunResult r;
    std::ostringstream out;
    r.ok = kelvane::RunMission(options, out, r.error);
    r.timeline = out.str();
    std::istringstream in(r.timeline);
    // A final newline adds no empty entry, so lines.back() is the last line printed.
    for (std::string l; std::getline(in, l);) r.lines.push_back(l);
    return r;
}
