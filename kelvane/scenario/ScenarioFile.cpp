/*
 * Turns the text of a scenario into settings and vessel blocks, and writes the same form back. A
 * path is read whole into memory, its limits checked on the way, and then parsed line by line: a
 * line belongs to the open vessel block if there is one, and is a setting otherwise. The first
 * problem ends the reading with false and a message. ScenarioText goes the other way, from
 * settings and saved vessels to text.
 */
#include "kelvane/scenario/ScenarioFile.h"

#include "kelvane/scenario/TextLines.h"
#include "standin/Echo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_set>

namespace kelvane {

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    // Read in pieces and checked as they come, so that a device that never
    // ends (/dev/zero) or a huge file stops at the first bad line or the limit.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    // Declared once the descriptor is known to be valid, so that each return below closes it.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // A directory can be opened for reading on Linux and fails only at the read; asking first
    // gives a plainer message.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + ": is a directory";
        return false;
    }
    // Cleared only now: a path that cannot be opened leaves the caller's text as it was, while a
    // later failure leaves the pieces read so far.
    text.clear();
    // One check serves the whole file, as it carries line number and length from piece to piece: a
    // line cut by the 65536-byte border still counts as one.
    TextCheck check(path);
    char piece[65536];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        // A signal that interrupts the read before a byte came is no failure; the read is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot read (" + std::strerror(errno) + ")";
            return false;
        }
        if (n == 0) return true;
        const std::string_view got(piece, static_cast<std::size_t>(n));
        if (!check.Feed(got, error)) return false;
        // Tested before the piece is added, so text never grows past the limit; exactly 16 MiB
        // still passes.
        if (text.size() + got.size() > MAX_FILE_BYTES) {
            error = path + ": larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
                    " MiB, the most a scenario or script may hold";
            return false;
        }
        text += got;
    }
}

namespace {

// Needs at least one word, which ParseScenario ensures by skipping blank lines. A value is stored
// only after it passes, and a repeated setting replaces the earlier one.
bool ParseSetting(const std::vector<std::string>& words, ScenarioFile& out, int number, std::string& problem) {
    const std::string key = Upper(words[0]);
    ScenarioSettings& s = out.settings;
    if (key == "STEP") {
        double v = 0;
        if (words.size() != 2 || !ParseNumber(words[1], v) || !(v > 0) || v > MAX_STEP_SECONDS) {
            problem = "'STEP' needs one step length in seconds, above 0 and at most 1e6";
            return false;
        }
        s.step = v;
    } else if (key == "FLIGHTMODEL") {
        int v = 0;
        if (words.size() != 2 || !ParseWhole(words[1], v) || v < 0) {
            problem = "'FLIGHTMODEL' needs a whole number, 0 or more";
            return false;
        }
        s.flightModel = v;
    } else if (key == "FOCUS") {
        if (words.size() != 2) {
            problem = "'FOCUS' needs one vessel name";
            return false;
        }
        s.focus = words[1];
        // Kept for the check at the end of ParseScenario, when this line is long past.
        out.focusLine = number;
    } else if (key == "VISUAL") {
        if (words.size() != 2 || !ParseOnOff(words[1], s.visual)) {
            problem = "'VISUAL' is on or off";
            return false;
        }
    } else {
        problem = "unknown setting '" + standin::Echo(words[0]) + "'";
        return false;
    }
    return true;
}

}  // namespace

bool ParseScenario(const std::string& text, const std::string& fileName, ScenarioFile& out, std::string& error) {
    out = ScenarioFile{};
    out.path = fileName;
    auto fail = [&](int number, const std::string& problem) {
        error = fileName + ":" + std::to_string(number) + ": " + problem;
        return false;
    };
    std::vector<std::string> lines;
    if (!CheckedLines(text, fileName, lines, error)) return false;
    // Points into out.vessels, whose growth may move the blocks. It stays valid because a block is
    // added only while open is null.
    VesselBlock* open = nullptr;
    std::unordered_set<std::string> names;  // a 16 MiB file may hold a million blocks: no search through them
    int number = 0;
    for (const std::string& raw : lines) {
        // Blank and comment lines count too, so that the numbers in messages match the file.
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> words = Words(line);
        const std::string key = Upper(words[0]);
        // Keywords match in any case, names only exactly. VESSEL and END are tested before the
        // open block gets the line, so a vessel's own line cannot begin with either word.
        if (key == "VESSEL") {
            if (open) return fail(number, "'VESSEL' inside the block of '" + standin::Echo(open->name) + "', whose END is missing");
            if (words.size() != 3) return fail(number, "'VESSEL' needs a name and a class");
            if (!names.insert(words[1]).second)
                return fail(number, "a second vessel named '" + standin::Echo(words[1]) + "'");
            out.vessels.push_back({words[1], words[2], number, {}});
            open = &out.vessels.back();
        } else if (key == "END") {
            if (!open) return fail(number, "'END' outside a vessel block");
            if (words.size() != 1) return fail(number, "'END' stands alone on its line");
            open = nullptr;
        } else if (open) {
            open->lines.push_back({line, number});
        } else {
            std::string problem;
            if (!ParseSetting(words, out, number, problem)) return fail(number, problem);
        }
    }
    if (open) return fail(open->line, "the block of vessel '" + standin::Echo(open->name) + "' has no END");
    if (out.vessels.empty()) {
        error = fileName + ": the scenario holds no vessel";
        return false;
    }
    // FOCUS may stand above the vessel it names, so the name is looked up only once all blocks are
    // known.
    if (!out.settings.focus.empty()) {
        bool found = false;
        for (const VesselBlock& v : out.vessels) found = found || v.name == out.settings.focus;
        if (!found) return fail(out.focusLine, "no vessel named '" + standin::Echo(out.settings.focus) + "' to focus on");
    }
    return true;
}

bool ReadScenarioFile(const std::string& path, ScenarioFile& out, std::string& error) {
    std::string text;
    // The parse runs only after a successful read, so a file that cannot be read leaves out
    // untouched.
    return ReadTextFile(path, text, error) && ParseScenario(text, path, out, error);
}

std::string ScenarioText(const ScenarioSettings& s, const std::vector<SavedVessel>& vessels) {
    std::string text = "# Kelvane scenario\n";
    text += "STEP " + standin::FormatDouble(s.step) + "\n";
    text += "FLIGHTMODEL " + std::to_string(s.flightModel) + "\n";
    // A FOCUS line without a name would be refused on reading, so an empty focus writes none.
    if (!s.focus.empty()) text += "FOCUS " + s.focus + "\n";
    text += std::string("VISUAL ") + (s.visual ? "on" : "off") + "\n";
    for (const SavedVessel& v : vessels) {
        text += "\nVESSEL " + v.name + " " + v.className + "\n";
        // ParseScenario trims the two leading blanks off again.
        for (const std::string& l : v.lines) text += "  " + l + "\n";
        text += "END\n";
    }
    return text;
}

}  // namespace kelvane
