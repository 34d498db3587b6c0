/*
 * Turns a View into plain text rows and puts them on the terminal through curses, which also
 * delivers the keys. Layout builds the whole page as strings without touching the terminal; Draw
 * picks the page, the help or the too-small message and paints it. Open must come before Draw and
 * NextKey, since these use the curses window it sets up, and Close gives the terminal back.
 * TypedOf turns the codes NextKey yields into what the key map reads.
 */
#include "kelvane/fly/Screen.h"

#include "kelvane/fly/KeyMap.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdarg>
#include <cstdio>

namespace kelvane::fly {

namespace {

// Text beyond 255 characters is cut by vsnprintf, which still ends it with a zero. The attribute
// lets the compiler check the arguments against the format.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

std::string Km(double m) {
    if (std::isnan(m)) return "-";
    return Format("%.1f km", m / 1000);
}

// A negative width counts as zero, since it would become a huge size once unsigned.
std::string Fit(std::string s, int width) {
    if (static_cast<int>(s.size()) > width) s.resize(static_cast<std::size_t>(std::max(width, 0)));
    return s;
}

// A timeline line's text starts after its time ("   140.010  ").
constexpr std::size_t TIMELINE_INDENT = 12;

// A timeline line in rows of `width`, broken after a blank where there is one.
std::vector<std::string> Wrap(const std::string& line, std::size_t width) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (true) {
        // Rows after the first start under the text, so they hold less: at width 80 the first row
        // takes 80 characters and the next ones 68. The width must be larger than the indent, as
        // the subtraction is unsigned.
        const std::size_t indent = rows.empty() ? 0 : TIMELINE_INDENT;
        const std::size_t room = width - indent;
        if (line.size() - at <= room) {
            rows.push_back(std::string(indent, ' ') + line.substr(at));
            return rows;
        }
        // Looks for the last blank in the row and breaks after it, but only when it lies past the
        // middle; otherwise the row is cut at full length. For a first row of 80, a blank at 60
        // ends the row after 61 characters, while one at 40 or before is passed over. This also
        // makes sure that `at` moves forward each time, and that the blanks before a timeline
        // line's time do not make a nearly empty row.
        std::size_t end = line.rfind(' ', at + room - 1);
        end = end == std::string::npos || end <= at + room / 2 ? at + room : end + 1;
        rows.push_back(std::string(indent, ' ') + line.substr(at, end - at));
        at = end;
    }
}

// Words in rows of `width`, a word longer than a row cut across rows.
std::vector<std::string> WrapWords(const std::string& text, std::size_t width) {
    std::vector<std::string> rows;
    std::string row;
    std::size_t at = 0;
    while (at < text.size()) {
        // The last word has no blank after it: find then gives npos, which the minimum turns into
        // the end of the text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        at = end + 1;
        if (!row.empty() && row.size() + 1 + word.size() <= width) {
            row += ' ' + word;
            continue;
        }
        if (!row.empty()) rows.push_back(row);
        // Cuts full rows off a long word and leaves the rest to start the next row. A width of
        // zero would erase nothing and never end, so callers must pass at least 1.
        for (; word.size() > width; word.erase(0, width)) rows.push_back(word.substr(0, width));
        row = word;
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

// Both forms are four characters wide, so an unknown position does not shift what follows.
std::string Percent(const stack::Mechanism& m) {
    return std::isnan(m.position) ? "  ?%" : Format("%3.0f%%", m.position * 100);
}

}  // namespace

std::vector<std::string> Layout(const View& view, int columns, int lines) {
    const Readouts& r = view.readouts;
    std::vector<std::string> out;
    // Every row goes through Fit, so none is longer than the terminal is wide.
    auto add = [&](const std::string& s) { out.push_back(Fit(s, columns)); };

    // Paused wins over behind: a flight that stands still is not shown as lagging.
    std::string state = view.paused ? "PAUSED" : view.behind ? "running (behind)" : "running";
    add(Format("kelvane fly  %-20s  t %10.3f s  warp %.7gx  %s", Fit(std::filesystem::path(view.scenario).filename().string(), 20).c_str(), r.time, view.warp,
               state.c_str()));
    add(Format("Focus     %s (%s%s)", r.focus.c_str(), r.className.c_str(), r.plugin ? ", plug-in" : ", host body"));
    // Room for "ballistic, apoapsis 1234.5 km" within 80 columns.
    add(Format("Altitude  %-10s  Speed %8.1f m/s  Orbit  %s", Km(r.altitude).c_str(), r.speed, PathText(r).c_str()));
    add(Format("Mass      %9.0f kg  Thrust %9.1f kN    Throttle %3.0f%%", r.mass, r.thrust / 1000, r.throttle * 100));
    const stack::StackState& st = r.stack;
    if (r.plugin && st.present) {
        // The tests depend on their order: configuration 0 is settled first, then a burn in
        // progress, and only then does a number above 1 mean the boosters are gone. Configuration
        // 1 with no burn shows nothing.
        std::string boosters = st.config == 0          ? "boosters ready"
                               : st.BoostersBurning() ? Format("burn time %.1f s", st.sinceIgnition)
                               : st.config > 1        ? "boosters gone"
                                                      : "";
        add(Format("Config    %d %-18s %s", st.config, std::string(ConfigText(st.config)).c_str(), boosters.c_str()));
        add(Format("Doors     %-8s %s       Gear  %-10s %s", std::string(DoorText(st.doors.status)).c_str(),
                   Percent(st.doors).c_str(), std::string(GearText(st.gear.status)).c_str(), Percent(st.gear).c_str()));
        // The payload as a person means it: the module's grapple flag stays set after a release.
        const bool released = st.released == 1;
        add(Format("Arm       step %g deg   platform %s   payload %s", r.stepDeg, r.platform ? "mounted" : "off",
                   released                                     ? "released"
                   : stack::HeldByArm(st.grappled == 1, released) ? "held by the arm"
                                                                  : "aboard"));
        for (int row = 0; row < 2; ++row) {
            std::string s = " ";
            for (int c = 0; c < 3; ++c) {
                // Joints 0 to 2 fill the first row and 3 to 5 the second; they are shown as 1 to
                // 6, the digits that move them.
                const int j = row * 3 + c;
                const stack::ArmJoint& l = stack::ARM_JOINTS[j];
                std::string joint = Format("%c%d %s %6.1f %g..%g", r.movingJoint == j ? '>' : ' ', j + 1,
                                           std::string(l.name).c_str(), JointDegrees(r, static_cast<std::size_t>(j)),
                                           l.lowerDeg, l.upperDeg);
                // Three cells of 26 characters after the leading blank make 79, which fits the 80
                // columns of the smallest screen.
                joint.resize(26, ' ');
                s += joint;
            }
            add(s);
        }
    } else {
        // A host body has no module; another plug-in's lines are shown as it saves them.
        std::vector<std::string> rows{r.plugin ? "Module   " : "Config    a host body: no module state"};
        for (std::size_t i = 0; r.plugin && i < r.moduleLines.size(); ++i) {
            const std::string item = "  " + r.moduleLines[i];
            // Starts a new row when the next line would run over the edge. At five rows the
            // remaining lines are left out.
            if (static_cast<int>(rows.back().size() + item.size()) > columns) {
                if (rows.size() == 5) break;
                rows.push_back("         ");
            }
            rows.back() += item;
        }
        if (r.plugin && r.moduleLines.empty()) rows.back() += "  (it saves no lines of its own)";
        // Always five rows, as many as the shuttle's block above takes, so the vessels and the
        // timeline stay in place when the focus moves between kinds of vessel.
        rows.resize(5);
        for (const std::string& row : rows) add(row);
    }
    // As many vessels as fit, in creation order; the focus line names the focus anyway.
    std::string vessels = "Vessels   ";
    std::size_t shown = 0;
    for (std::size_t i = 0; i < r.vessels.size(); ++i) {
        const std::string item = (shown ? ", " : "") + r.vessels[i] + (i == r.focusIndex ? "*" : "");
        // Room is kept for the count of those left out, except at the last vessel, after which
        // nothing can be left out.
        const std::size_t reserve = i + 1 < r.vessels.size() ? 14 : 0;  // ", +NNNNN more"
        if (static_cast<int>(vessels.size() + item.size() + reserve) > columns) break;
        vessels += item;
        ++shown;
    }
    if (shown < r.vessels.size()) vessels += (shown ? ", +" : "+") + std::to_string(r.vessels.size() - shown) + " more";
    add(vessels);
    add(std::string("Timeline ") + std::string(static_cast<std::size_t>(std::max(columns - 10, 0)), '-'));
    // The newest lines that fit, a long one wrapped under its text (past its time).
    const std::size_t room = static_cast<std::size_t>(std::max(lines - static_cast<int>(out.size()) - 2, 0));
    std::vector<std::string> rows;  // newest first
    for (std::size_t i = view.timeline ? view.timeline->size() : 0; i > 0 && rows.size() < room; --i) {
        const std::string& line = (*view.timeline)[i - 1];
        const std::vector<std::string> wrapped = Wrap(line, static_cast<std::size_t>(columns));
        // Rows are gathered from the bottom up, so when room runs out it is the oldest line that
        // loses its first rows, and the newest is kept to its end.
        for (auto it = wrapped.rbegin(); it != wrapped.rend() && rows.size() < room; ++it) rows.push_back(*it);
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) add(*it);
    while (static_cast<int>(out.size()) < lines - 2) add("");
    // While paused no steps are taken, so the reason that holds the warp is left out.
    const std::string held = view.held.empty() || view.paused ? std::string() : "warp held: " + view.held + "   ";
    add((view.prefixes.empty() ? std::string() : "[" + view.prefixes + "] ") + held + view.message);
    add(columns >= 100 ? "Up/Down throttle  PgUp/PgDn full/cut  [ ] warp  Space pause  Tab focus  s save  ? help  q quit"
                       : "Up/Down/PgUp/PgDn throttle  [ ] warp  Space pause  Tab focus  ? help  q quit");
    return out;
}

// The 22 lines must stay within MIN_LINES: Draw shows no more lines than the terminal has and
// there is no scrolling.
std::vector<std::string> HelpLines() {
    return {
        "Keys of the shuttle (go to the focus vessel)     Host keys",
        "  g       landing gear                            Up / Down  throttle +/- 10%",
        "  j       next separation, or payload release:    PgUp/PgDn  throttle 100% / 0",
        "          the focus follows the payload           ] / [      warp faster/slower",
        "  J       the same, the focus stays",
        "  k       payload bay doors                       Space      pause / go on",
        "  1 .. 6  arm joint + one step (SH_P .. WR_R)     Tab        focus next vessel",
        "  ! @ # $ % ^   the same joint - one step         s          save the scenario",
        "  8       grapple / let go                        ?  F1      this help",
        "  9       stow the arm                            q  Ctrl-C  quit",
        "  0       arm step size 10, 1, 0.1 deg            Ctrl-C x2  stop a hung flight",
        "  e       EVA crew member     E   EVA platform (arm stowed)",
        "Other letters but s and q, and 7, reach the module too (it ignores them).",
        "Capitals are Shift+letter; ! @ # $ % ^ & * ( ) are Shift+1 .. Shift+0 (US),",
        "Ctrl+letter is sent as typed (the module takes no key with Control).",
        "What a terminal cannot send, prefix keys give for the next key: ` Shift,",
        "\\ Control, ~ right Shift, | right Control (Esc drops them): ` 3 is Shift+3",
        "on any layout, \\ 1 Control+1, ` \\ j Shift+Control+J, ~ J right Shift+J.",
        Format("A key typed again within %g s is held (the terminal's repeat): the module", REPEAT_WINDOW),
        "takes such repeats as its delayed-key rule allows.",
        "",
        "                  any key closes this help; the flight waits",
    };
}

std::vector<std::string> TooSmallLines(int columns, int lines) {
    const std::string messages[] = {
        Format("kelvane fly needs %d x %d; this terminal is %d x %d. Paused until it is larger; q quits.",
               MIN_COLUMNS, MIN_LINES, columns, lines),
        Format("needs %d x %d", MIN_COLUMNS, MIN_LINES),
        Format("%d x %d", MIN_COLUMNS, MIN_LINES),
    };
    // At least one column and one row, because WrapWords would not end with a width of zero.
    const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
    const std::size_t rows = static_cast<std::size_t>(std::max(lines, 1));
    std::vector<std::string> text;
    // Tries the messages from longest to shortest and stops at the first that fits the height. If
    // not even the shortest does, the resize below cuts it to the rows there are.
    for (const std::string& m : messages) {
        text = WrapWords(m, width);
        if (text.size() <= rows) break;
    }
    text.resize(std::min(text.size(), rows));
    return text;
}

// A new size comes back as an Other key with `resize` set, so the caller must look at `resize`
// before it maps the key.
Typed TypedOf(int code, bool& resize) {
    resize = code == KEY_RESIZE;
    switch (code) {
        case KEY_UP: return {TermKey::Up, 0};
        case KEY_DOWN: return {TermKey::Down, 0};
        case KEY_PPAGE: return {TermKey::PageUp, 0};
        case KEY_NPAGE: return {TermKey::PageDown, 0};
        case KEY_F(1): return {TermKey::F1, 0};
        // Listed on its own because 27 is below 128 and would otherwise pass as a character.
        case 27: return {TermKey::Escape, 0};
        // The keypad's Enter gives the same code 13 as Return, which nonl keeps from being turned
        // into a newline.
        case KEY_ENTER: return {TermKey::Char, 13};
        default: break;
    }
    if (code >= 0 && code < 128) return {TermKey::Char, code};
    return {TermKey::Other, code};
}

void Screen::Open() {
    if (open_) return;
    initscr();
    raw();
    // Ctrl-C stays a signal, the only one the keyboard sends: when a plug-in
    // hangs, a second one still ends the session (Fly.cpp). Ctrl-Z and the
    // Ctrl-\ of SIGQUIT arrive as keys, as in raw mode.
    termios modes{};
    // If the modes cannot be read, the terminal simply stays in raw mode, where Ctrl-C arrives as
    // character 3; HOST_KEYS has an entry for that too.
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_lflag |= ISIG;
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        modes.c_cc[VSUSP] = _POSIX_VDISABLE;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        // Curses keeps its own copy of the modes the program runs in. This takes the change into
        // that copy, so that the library does not later put back the modes without the signal.
        def_prog_mode();
    }
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // Esc alone is told from the start of an arrow's or PgUp's sequence by
    // the wait for what follows: long enough for a slow link, where a
    // sequence cut in two would turn into Esc, [ (warp down) and a letter.
    set_escdelay(200);
    curs_set(0);
    open_ = true;
}

void Screen::Close() {
    // May be called any number of times: the session closes the screen itself, and the destructor
    // calls this again.
    if (!open_) return;
    endwin();
    open_ = false;
}

bool Screen::Draw(const View& view) {
    int lines = 0, columns = 0;
    getmaxyx(stdscr, lines, columns);
    erase();
    // The size is read anew at each drawing, so a resize needs no handling of its own. The false
    // returned here is what makes the session hold the flight.
    if (columns < MIN_COLUMNS || lines < MIN_LINES) {
        const std::vector<std::string> text = TooSmallLines(columns, lines);
        for (std::size_t i = 0; i < text.size(); ++i) mvaddnstr(static_cast<int>(i), 0, text[i].c_str(), columns);
        refresh();
        return false;
    }
    const std::vector<std::string> text = view.help ? HelpLines() : Layout(view, columns, lines);
    for (std::size_t i = 0; i < text.size() && static_cast<int>(i) < lines; ++i) {
        // The first and last rows of the normal page are drawn in reverse as bars; the help page
        // has none.
        const bool bar = !view.help && (i == 0 || i + 1 == text.size());
        if (bar) attron(A_REVERSE);
        mvaddnstr(static_cast<int>(i), 0, text[i].c_str(), columns);
        if (bar) {
            // Blanks carry on from where the text left the cursor, so that the bar reaches the
            // right edge.
            for (int c = static_cast<int>(text[i].size()); c < columns; ++c) addch(' ');
            attroff(A_REVERSE);
        }
    }
    refresh();
    return true;
}

bool Screen::NextKey(int waitMs, int& code) {
    // Zero only polls and a negative wait blocks until a key comes. When none comes, `code` keeps
    // its old value.
    timeout(waitMs);
    const int c = getch();
    if (c == ERR) return false;
    code = c;
    return true;
}

}  // namespace kelvane::fly
