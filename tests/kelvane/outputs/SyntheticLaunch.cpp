/*
 * Builds telemetry samples and staging marks from closed formulas, so each call gives the same
 * data. MakeSyntheticLaunch steps one clock from 0 to 900 s and appends a row for each body that
 * exists at that time. MakeSyntheticFleet repeats that launch for each name, renames its bodies
 * and marks, adds the shuttle's mechanisms and merges everything by time.
 */
#include "SyntheticLaunch.h"

#include <algorithm>
#include <cmath>

namespace {

// Height is 0 up to 6 s, then nears 300 km with a time constant of 260 s: about 190 km at t = 266.
double Climb(double t) { return 300e3 * (1 - std::exp(-std::max(t - 6, 0.0) / 260)); }
double Ballistic(double t0, double t, double g = 9.81) {
    const double h0 = Climb(t0), v0 = 900;
    return std::max(0.0, h0 + v0 * (t - t0) - 0.5 * g * (t - t0) * (t - t0));
}

}  // namespace

SyntheticLaunch MakeSyntheticLaunch() {
    SyntheticLaunch launch;
    launch.marks = {{6, "Ignition"}, {127.2, "Booster separation"}, {512, "Tank separation"},
                    {600, "Doors open"}, {700, "Payload release"}, {712, "EVA"}};
    for (double t = 0; t <= 900; t += 2) {
        const double v = 7700 * std::min(1.0, std::max(t - 6, 0.0) / 512);
        // Mass jumps at each separation: from about 1531 t to 760 t at 127.2 s, and from 279 t to
        // 100 t at 512 s.
        const double shuttleMass = t < 127.2 ? 2040e3 - 4000 * t : (t < 512 ? 760e3 - 1250 * (t - 127.2) : 100e3);
        const double thrust = t < 6 ? 0 : (t < 127.2 ? 30e6 : (t < 512 ? 5.2e6 : 0));
        const double propellant = t < 512 ? 1 - t / 512 : 0.6;
        launch.samples.push_back({t, "Kite", Climb(t), v, t >= 700 ? 80e3 : shuttleMass, thrust, propellant,
                                  t < 127.2 ? 0 : (t < 512 ? 1 : 2)});
        // Samples fall on even seconds, so 128 is the first one after the separation mark at
        // 127.2.
        if (t >= 128) {
            for (const char* srb : {"Kite-SRB1", "Kite-SRB2"})
                launch.samples.push_back({t, srb, Ballistic(128, t), std::fabs(900 - 9.81 * (t - 128)), 87e3, 0, 0, -1});
        }
        if (t >= 512)
            launch.samples.push_back({t, "Kite-Tank", Ballistic(512, t, 3), 7700 - 2 * (t - 512), 30e3, 0, 0, -1});
        if (t >= 700) launch.samples.push_back({t, "Kite-Sat", Climb(t) + 20, v, 20e3, 0, 0, -1});
        if (t >= 712) launch.samples.push_back({t, "Kite-MMU", Climb(t) + 5, v, 0.2e3, 0.01e3, 0.9, -1});
    }
    return launch;
}

SyntheticLaunch MakeSyntheticFleet(const std::vector<std::string>& shuttles) {
    SyntheticLaunch fleet;
    for (const std::string& name : shuttles) {
        const SyntheticLaunch one = MakeSyntheticLaunch();
        for (kelvane::TelemetrySample s : one.samples) {
            // Must be read before the next line renames the body.
            const bool shuttle = s.body == "Kite";
            // Drops the four letters of "Kite", which every body name starts with: for a shuttle
            // "A", "Kite-SRB1" becomes "A-SRB1".
            s.body = name + s.body.substr(4);
            s.plugin = shuttle;
            // The doors go from 0 at 600 s to 1 at 662.5 s; the shoulder pitches from 0 to 10
            // between 700 and 710 s.
            if (shuttle)
                s.mechanisms = {std::clamp((s.t - 600) / 62.5, 0.0, 1.0), 0, {std::clamp(s.t - 700, 0.0, 10.0)}, 0,
                                s.t >= 700 ? 1.0 : 0.0};
            fleet.samples.push_back(std::move(s));
        }
        for (kelvane::StagingMark m : one.marks) {
            m.vessel = name;
            fleet.marks.push_back(std::move(m));
        }
    }
    // Launches were appended one after another; a stable sort interleaves them by time and keeps
    // the order of the shuttles, and of each one's bodies, at equal times.
    std::stable_sort(fleet.samples.begin(), fleet.samples.end(),
                     [](const kelvane::TelemetrySample& a, const kelvane::TelemetrySample& b) { return a.t < b.t; });
    std::stable_sort(fleet.marks.begin(), fleet.marks.end(),
                     [](const kelvane::StagingMark& a, const kelvane::StagingMark& b) { return a.t < b.t; });
    return fleet;
}
