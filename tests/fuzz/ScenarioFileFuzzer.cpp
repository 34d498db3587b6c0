// The headless host's scenario-file reader: any text reads without a fault,
// a refusal names the file, and a file that reads writes back, through the
// host's own writer, as a text that reads to the same settings and blocks.
#include "kelvane/scenario/ScenarioFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Both readings use this name, and a refusal must begin with it.
const std::string FILE_NAME = "fuzz.scn";

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n--- text ---\n%s\n--- end ---\n", what, text.c_str());
    std::abort();
}

// Turns a parsed file into the form the writer takes. Line numbers are dropped, which lets the
// original and the rewritten text compare equal although their lines may stand at different
// places.
std::vector<kelvane::SavedVessel> AsSaved(const kelvane::ScenarioFile& f) {
    std::vector<kelvane::SavedVessel> saved;
    for (const auto& v : f.vessels) {
        kelvane::SavedVessel s{v.name, v.className, {}};
        for (const auto& l : v.lines) s.lines.push_back(l.text);
        saved.push_back(std::move(s));
    }
    return saved;
}

// The step is compared exactly, so the writer must print enough digits for the same double to be
// read back.
bool SameSettings(const kelvane::ScenarioSettings& a, const kelvane::ScenarioSettings& b) {
    return a.step == b.step && a.flightModel == b.flightModel && a.focus == b.focus && a.visual == b.visual;
}

// The order of vessels and of their lines counts. Comparing the sizes first keeps b[i] within
// range.
bool SameBlocks(const std::vector<kelvane::SavedVessel>& a, const std::vector<kelvane::SavedVessel>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].className != b[i].className || a[i].lines != b[i].lines) return false;
    return true;
}

// What a file that reads holds, whatever its text was.
void CheckRead(const kelvane::ScenarioFile& f, const std::string& text) {
    const auto& s = f.settings;
    if (f.vessels.empty()) Fail("a scenario without vessels was read", text);
    // The negated test also fails a NaN step, which could never equal itself in the later
    // comparison of settings. Flight model 0 is allowed.
    if (!(s.step > 0) || s.flightModel < 0) Fail("a step or flight model out of range was read", text);
    // An empty focus counts as found, since it names no vessel.
    bool focusFound = s.focus.empty();
    for (std::size_t i = 0; i < f.vessels.size(); ++i) {
        const auto& v = f.vessels[i];
        focusFound = focusFound || v.name == s.focus;
        // Looking only at earlier vessels compares each pair once.
        for (std::size_t j = 0; j < i; ++j)
            if (f.vessels[j].name == v.name) Fail("two vessels of one name were read", text);
        // Starts again at each vessel's own line, so the first line of a block must come after it
        // and each further one after its predecessor.
        int last = v.line;
        for (const auto& l : v.lines) {
            if (l.number <= last) Fail("block lines out of file order", text);
            // Only the first character is tested; a '#' further along is part of the line.
            if (l.text.empty() || l.text[0] == '#') Fail("a blank or comment line kept in a block", text);
            last = l.number;
        }
    }
    if (!focusFound) Fail("a focus on no vessel was read", text);
}

}  // namespace

// Reads the text, checks the result, writes it out and reads that again. The written text need not
// match the input, only its meaning must.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kelvane::ScenarioFile first;
    std::string error;
    if (!kelvane::ParseScenario(text, FILE_NAME, first, error)) {
        // Unlike the event script's check, this one asks for no line number after the file name.
        if (error.rfind(FILE_NAME + ":", 0) != 0) Fail(("a refusal that names no file: " + error).c_str(), text);
        return 0;
    }
    CheckRead(first, text);

    // Serves both as the writer's input and as the expected side of the last comparison.
    const auto saved = AsSaved(first);
    const std::string written = kelvane::ScenarioText(first.settings, saved);
    kelvane::ScenarioFile second;
    // A refusal here is a failure, not a valid outcome: the writer must produce only what the
    // reader accepts.
    if (!kelvane::ParseScenario(written, FILE_NAME, second, error))
        Fail(("the written scenario does not read: " + error + "\n--- written ---\n" + written).c_str(), text);
    if (!SameSettings(first.settings, second.settings) || !SameBlocks(saved, AsSaved(second)))
        Fail(("the written scenario reads differently\n--- written ---\n" + written).c_str(), text);
    return 0;
}
