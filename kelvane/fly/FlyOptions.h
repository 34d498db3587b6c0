// What `kelvane fly` is asked to do.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane::fly {

struct FlyOptions {
    std::string scenarioPath;
    std::string eventsPath;    ///< a script that plays along; empty: none
    std::string recordPath;    ///< the session as an event script; empty: none
    std::string savePath;      ///< the scenario at the end; empty: none
    std::string tracePath;     ///< every module call, as kelvane run writes it
    std::string timelinePath;  ///< the timeline and summary, as kelvane run prints them
    std::vector<std::string> moduleFolders;
    double warp = 1;
    std::vector<double> pauseAt;  ///< simulation times at which the flight pauses
};

/// The warp factors ] and [ step through.
inline constexpr double WARPS[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

}  // namespace kelvane::fly
