/*
 * Writes a finished mission as lines of "key value" and reads such text back into a row's cells.
 * OUTCOME_COLUMNS names the keys on both sides, so writer and reader stay in step through that
 * table.
 */
#include "kelvane/sweep/Outcome.h"

#include "kelvane/physics/Orbit.h"
#include "kelvane/physics/Planet.h"
#include "kelvane/physics/Vector.h"
#include "kelvane/run/Mission.h"
#include "kelvane/scenario/TextLines.h"
#include "standin/NumberText.h"

#include <iterator>
#include <numbers>

namespace kelvane::sweep {

std::string OutcomeText(const Mission& mission) {
    const standin::World& world = standin::World::Get();
    KvObject* focus = world.Find(world.focus);
    std::string text;
    auto put = [&](const char* key, double v) { text += std::string(key) + " " + standin::FormatDouble(v) + "\n"; };
    // Without a focus vessel no column is written, and OutcomeCells then refuses the text for its
    // first column.
    if (focus) {
        const VESSELSTATUS& s = focus->Status();
        const Orbit orbit = OrbitOf(s.pos, s.vel);
        text += "vessel " + focus->name + "\n";
        put("time_s", mission.Time());
        // In the order of OUTCOME_COLUMNS, in km, degrees, m/s and kg. The assertion below checks
        // the count alone, so a reordered table needs this list reordered too.
        const double values[] = {orbit.periapsisAltitude / 1000, orbit.apoapsisAltitude / 1000,
                                 orbit.inclination * 180 / std::numbers::pi, (Length(s.pos) - PLANET_RADIUS) / 1000,
                                 Length(s.vel), focus->Mass()};
        static_assert(std::size(values) == std::size(OUTCOME_COLUMNS));
        for (std::size_t i = 0; i < std::size(values); ++i) put(OUTCOME_COLUMNS[i], values[i]);
    }
    for (const StagingMark& m : mission.TimelineOf().Marks())
        if (m.vessel.empty() || (focus && m.vessel == focus->name))
            text += "mark " + standin::FormatDouble(m.t) + " " + m.label + "\n";
    return text;
}

bool OutcomeCells(const std::string& text, std::vector<std::string>& cells, std::string& problem) {
    const std::size_t ends = std::size(OUTCOME_COLUMNS);
    // The columns come first, then one cell per milestone.
    cells.assign(ends + std::size(MILESTONES), "");
    for (const std::string& line : SplitLines(text)) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "mark") {
            // Only the first blank splits, so a label may hold blanks: "61.5 boosters out" is the
            // time 61.5 and the label "boosters out". The first mark of a milestone wins; of a
            // repeated column, the last value.
            const std::size_t space = value.find(' ');
            const std::string label = space == std::string::npos ? "" : value.substr(space + 1);
            for (std::size_t i = 0; i < std::size(MILESTONES); ++i)
                if (label == MILESTONES[i].mark && cells[ends + i].empty()) cells[ends + i] = value.substr(0, space);
            continue;
        }
        for (std::size_t i = 0; i < ends; ++i)
            if (key == OUTCOME_COLUMNS[i]) cells[i] = value;
    }
    // A column must have a value, while a milestone the flight never reached stays empty.
    for (std::size_t i = 0; i < ends; ++i)
        if (cells[i].empty()) {
            problem = std::string("the outcome has no ") + OUTCOME_COLUMNS[i];
            return false;
        }
    for (const std::string& c : cells) {
        double v = 0;
        if (!c.empty() && !standin::ParseDouble(c, v)) {
            problem = "the outcome holds '" + c.substr(0, 40) + "', not a number";
            return false;
        }
    }
    return true;
}

}  // namespace kelvane::sweep
