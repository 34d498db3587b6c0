// Telemetry of a flown mission: the mechanism columns say what the module's
// own saved state says at the same time, and the orbit columns what the
// position and velocity give.
#include "HostRun.h"

#include <cmath>
#include <map>
#include <sstream>

namespace {

using Telemetry = HostRun;

// Rows of a telemetry file by body and time, each field by its column's name.
std::map<std::pair<std::string, double>, std::map<std::string, std::string>> RowsOf(const std::string& csv) {
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    for (std::istringstream h(line); std::getline(h, line, ',');) names.push_back(line);
    std::map<std::pair<std::string, double>, std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::map<std::string, std::string> row;
        std::istringstream fields(line);
        std::string field;
        for (const std::string& name : names) {
            std::getline(fields, field, ',');
            row[name] = field;
        }
        rows[{row["body"], std::stod(row["t"])}] = row;
    }
    return rows;
}

// The value of a key of the vessel Kite's block in a saved scenario (its last word with `last`).
std::string SavedValue(const std::string& scenario, const std::string& key, bool last = false) {
    std::istringstream in(scenario);
    std::string line;
    bool kite = false;
    while (std::getline(in, line)) {
        if (line.rfind("VESSEL ", 0) == 0) kite = line.rfind("VESSEL Kite ", 0) == 0;
        const std::string prefix = "  " + key + " ";
        if (kite && line.rfind(prefix, 0) == 0) {
            const std::string value = line.substr(prefix.size());
            return last ? value.substr(value.rfind(' ') + 1) : value;
        }
    }
    return {};
}

// The orbit mission's shuttle raises its shoulder (10 deg in 3.5 s) at 1 s,
// grapples the payload at 6 s and releases it at 8 s, then closes its doors
// (62.5 s) at 10 s; a save just after each sampled time holds the state of
// that time.
TEST_F(Telemetry, MechanismColumnsOfAJointMotionAndADoorStrokeAreTheSavedState) {
    struct Check {
        double t;
        const char* column;
        const char* key;
        double scale;     // from the saved value to the column's unit
        double expected;  // worked out from the motion's rate
    };
    constexpr double DEG = 180 / 3.141592653589793;
    const Check checks[] = {
        {1, "sh_p_deg", "ARM_SH_P", DEG, 0},
        {2, "sh_p_deg", "ARM_SH_P", DEG, 10 / 3.5},
        {3, "sh_p_deg", "ARM_SH_P", DEG, 20 / 3.5},
        {5, "sh_p_deg", "ARM_SH_P", DEG, 10},
        {5, "grappled", "SAT_GRAPPLED", 1, 0},
        {7, "grappled", "SAT_GRAPPLED", 1, 1},
        {7, "released", "SAT_JETTISONED", 1, 0},
        {9, "released", "SAT_JETTISONED", 1, 1},
        {20, "door", "CARGODOOR", 1, 1 - 10 / 62.5},
        {40, "door", "CARGODOOR", 1, 1 - 30 / 62.5},
        {80, "door", "CARGODOOR", 1, 0},
    };
    std::map<double, std::string> script = {{1, "key 1"}, {6, "key 8"}, {8, "key shift+J"}, {10, "key K"}};
    for (const Check& c : checks) script[c.t + 0.01] = "save " + PathOf(std::to_string(c.t) + ".scn");
    std::string events;
    for (const auto& [t, command] : script) events += std::to_string(t) + " " + command + "\n";
    auto o = Options(Sample("orbit.scn"), Write("run.events", events));
    o.telemetryPath = PathOf("t.csv");
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    const auto rows = RowsOf(Read(o.telemetryPath));
    for (const Check& c : checks) {
        SCOPED_TRACE(std::to_string(c.t) + " s, " + c.column);
        const auto row = rows.find({"Kite", c.t});
        ASSERT_NE(row, rows.end());
        const std::string saved = SavedValue(Read(PathOf(std::to_string(c.t) + ".scn")), c.key, c.scale == 1);
        ASSERT_FALSE(saved.empty());
        const double column = std::stod(row->second.at(c.column));
        EXPECT_DOUBLE_EQ(column, std::stod(saved) * c.scale);
        EXPECT_NEAR(column, c.expected, c.scale == 1 ? 0.001 : 0.05);
        // A host body has no mechanisms: empty fields.
        const auto sat = rows.find({"Kite-Sat", c.t});
        if (sat != rows.end()) {
            EXPECT_EQ(sat->second.at(c.column), "");
        }
    }
    // The orbit columns: 300 km circular, from the scenario's own position and speed.
    const auto start = rows.at({"Kite", 0});
    EXPECT_NEAR(std::stod(start.at("periapsis_m")), 300000, 1);
    EXPECT_NEAR(std::stod(start.at("apoapsis_m")), 300000, 1);
    EXPECT_EQ(start.at("grappled"), "0");
    EXPECT_EQ(start.at("released"), "0");
}

}  // namespace
