// The progress bar on a pseudo-terminal: it shares the screen with the
// timeline but never a line, and never runs past the terminal's width.
#include "Program.h"

#include <regex>

namespace {

// What a terminal shows after `bytes`: lines of text, and the widest the bar ever was.
struct Screen {
    // Starts with one empty line so that back() is valid from the first byte.
    std::vector<std::string> lines{""};
    int widestBar = 0;
};

// Replays the bytes with one cursor on the last line. Text after a carriage return overwrites from
// column 0 and leaves the rest, so "abc\rX" ends as "Xbc". Columns count bytes, and long lines are
// not wrapped.
Screen Show(const std::string& bytes) {
    Screen s;
    std::size_t col = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        std::string& line = s.lines.back();
        if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            s.lines.emplace_back();
            col = 0;
        } else if (c == '\x1b' && bytes.compare(i, 3, "\x1b[K") == 0) {
            // Erases from the cursor to the end of the line; i += 2 and the loop's own step pass
            // the three bytes.
            line.resize(std::min(line.size(), col));
            i += 2;
        } else {
            if (line.size() <= col) line.resize(col + 1, ' ');
            line[col++] = c;
            // Measured while drawing, so a bar erased later still counts.
            if (line.find('%') != std::string::npos) s.widestBar = std::max(s.widestBar, static_cast<int>(col));
        }
    }
    return s;
}

using Terminal = ProgramDir;

TEST_F(Terminal, TheBarNeverSharesALineWithTheTimelineAndFitsTheWidth) {
    const std::string scenarios = CORVANTA_SCENARIOS_DIR;
    for (int columns : {50, 80, 132}) {
        SCOPED_TRACE(columns);
        const std::string shown = RunOnTerminal(
            {"run", scenarios + "/launch.scn", "--events", scenarios + "/launch.events", "--until", "140"}, dir, columns);
        EXPECT_NE(shown.find("% "), std::string::npos) << "a bar was drawn";
        const Screen screen = Show(shown);
        EXPECT_GT(screen.widestBar, 0);
        // Strictly less: at 50 columns the bar may reach 49.
        EXPECT_LT(screen.widestBar, columns);
        const std::regex timelineLine(R"(^ *[0-9]+\.[0-9]{3}  [^ ]+: .*$)");
        int timeline = 0;
        for (const std::string& line : screen.lines) {
            if (line.empty()) continue;
            if (line.starts_with("kelvane: ")) continue;  // the summary
            EXPECT_TRUE(std::regex_match(line, timelineLine)) << "[" << line << "]";
            EXPECT_EQ(line.find('%'), std::string::npos) << line;
            ++timeline;
        }
        EXPECT_GT(timeline, 5);
        // The newline after the summary opens an empty last line, so the summary is the last but
        // one.
        EXPECT_TRUE(screen.lines.size() >= 2 && screen.lines[screen.lines.size() - 2].starts_with("kelvane: "));
    }
}

TEST_F(Terminal, NoProgressDrawsNoBar) {
    const std::string scenarios = CORVANTA_SCENARIOS_DIR;
    const std::string shown =
        RunOnTerminal({"run", scenarios + "/orbit.scn", "--until", "5", "--no-progress"}, dir, 80);
    // Checks the raw bytes, because a bar drawn and then erased would be gone from the lines Show
    // returns.
    EXPECT_EQ(shown.find('%'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
}

}  // namespace
