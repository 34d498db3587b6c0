// The full-screen view: the focus vessel's readouts, the vessels, the last
// timeline lines, a status line and the keys; the help over it on demand.
// Everything is laid out for 80 columns by 24 lines; a larger terminal gets
// more timeline lines. A smaller one shows only what size it needs.
#pragma once

#include "kelvane/fly/KeyMap.h"
#include "kelvane/fly/Readouts.h"

#include <deque>
#include <string>
#include <vector>

namespace kelvane::fly {

inline constexpr int MIN_COLUMNS = 80;
inline constexpr int MIN_LINES = 24;

struct View {
    Readouts readouts;
    std::string scenario;
    double warp = 1;
    bool paused = false;
    bool behind = false;      ///< the machine cannot keep up with the warp
    std::string held;         ///< why the warp's steps are taken one by one ("Kite thrusts"); empty: they are not
    std::string prefixes;     ///< "Shift", "Control", "Shift+Control" or empty
    std::string message;      ///< the last thing the user should know
    const std::deque<std::string>* timeline = nullptr;
    bool help = false;
};

/// The screen's text lines for a terminal of that size (at least 80 x 24),
/// as plain text: what is drawn, and what tests read.
std::vector<std::string> Layout(const View& view, int columns, int lines);
/// The help page's lines.
std::vector<std::string> HelpLines();
/// What a terminal too small for the screen shows, the size needed first:
/// the message wrapped to the width, a shorter one where it would not fit.
std::vector<std::string> TooSmallLines(int columns, int lines);

/// A key code of the terminal library as the key map reads it; `resize` set
/// for the terminal's report of a new size.
Typed TypedOf(int code, bool& resize);

/// The terminal: takes it over on Open, gives it back on Close (and on destruction).
class Screen {
public:
    Screen() = default;
    ~Screen() { Close(); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void Open();
    void Close();
    /// Draws the view; false when the terminal is too small (it then says so).
    bool Draw(const View& view);
    /// The next key within `waitMs` milliseconds; false for none.
    bool NextKey(int waitMs, int& code);

private:
    bool open_ = false;
};

}  // namespace kelvane::fly
