// The plot's samples thinned as they come: a short run keeps all of them; a
// long one keeps a number that does not grow with its length, and the page
// laid out from them is the page of all of them, to the panels, their time
// and value ranges, the lines and the legend; its extremes, a short burn, a
// break in a line and the mechanisms' motion survive.
#include "kelvane/outputs/PlotLibrary.h"
#include "kelvane/outputs/PlotPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using kelvane::PlotPoints;
using kelvane::TelemetrySample;

constexpr double PI = 3.141592653589793;

// A shuttle on an orbit sampled every second from 0: a 1 s burn at 40,000 s,
// its doors closing over 62 s from 60,000 s, the payload grappled at 60,100 s
// and the shoulder turning 10 deg from 60,200 s; its gear line unwritten
// (not a number) from 70,000 to 70,005 s. A satellite from 1,000 s on.
std::vector<TelemetrySample> Orbit(long long seconds) {
    std::vector<TelemetrySample> samples;
    for (long long i = 0; i < seconds; ++i) {
        const double t = static_cast<double>(i), turn = 2 * PI * t / 5400;
        const double jitter = 1e-3 * static_cast<double>((i * 7919) % 13);  // the osculating orbit's rounding
        TelemetrySample kite{t, "Kite", 300e3 + 20e3 * std::sin(turn), 7700 - 10 * std::sin(turn), 100e3 - 1e-3 * t,
                             t == 40000 ? 30e3 : 0, 500, 3};
        kite.periapsis = 280e3 + jitter;
        kite.apoapsis = 320e3 - jitter;
        kite.plugin = true;
        kite.mechanisms = {std::clamp(1 - (t - 60000) / 62, 0.0, 1.0), t >= 70000 && t < 70005 ? std::nan("") : 0,
                           {std::clamp(t - 60200, 0.0, 10.0)}, t >= 60100 ? 1.0 : 0.0, 0};
        samples.push_back(kite);
        if (t < 1000) continue;
        TelemetrySample sat{t, "Kite-Sat", 300e3 + 20e3 * std::sin(turn + 0.1), 7700, 20e3, 0, 0, -1};
        sat.periapsis = 280e3 + jitter;
        samples.push_back(sat);
    }
    return samples;
}

std::vector<TelemetrySample> Thinned(const std::vector<TelemetrySample>& samples) {
    PlotPoints points;
    for (const TelemetrySample& s : samples) points.Add(s);
    return points.Take();
}

long long CountOf(const std::vector<TelemetrySample>& samples, const std::string& body) {
    return std::count_if(samples.begin(), samples.end(), [&](const TelemetrySample& s) { return s.body == body; });
}

kelvane::plot::Page LayOut(const std::vector<TelemetrySample>& samples) {
    std::string error;
    const kelvane::PlotLibrary* plot = kelvane::LoadPlotLibrary(error);
    if (plot == nullptr) {
        ADD_FAILURE() << error;
        return {};
    }
    return plot->layOut(samples, {{40000, "burn"}, {60000, "doors closing", "Kite"}});
}

TEST(PlotPoints, ARunShorterThanTheBucketsKeepsEverySample) {
    const std::vector<TelemetrySample> samples = Orbit(kelvane::PLOT_BUCKETS);
    const std::vector<TelemetrySample> kept = Thinned(samples);
    ASSERT_EQ(kept.size(), samples.size());
    // Body by body, as the plot's tracks are.
    for (std::size_t i = 0, k = 0; i < samples.size(); ++i) {
        if (samples[i].body != "Kite") continue;
        EXPECT_EQ(kept[k].t, samples[i].t);
        EXPECT_EQ(kept[k++].body, "Kite");
    }
    EXPECT_EQ(kept.back().body, "Kite-Sat");
}

TEST(PlotPoints, ALongRunKeepsABoundedNumberAndThePageOfAllItsSamples) {
    const std::vector<TelemetrySample> samples = Orbit(100000);
    const std::vector<TelemetrySample> kept = Thinned(samples);
    // Four times as long a run keeps no more.
    const std::vector<TelemetrySample> longer = Thinned(Orbit(400000));
    for (const char* body : {"Kite", "Kite-Sat"}) {
        EXPECT_LT(CountOf(kept, body), 8 * static_cast<long long>(kelvane::PLOT_BUCKETS)) << body;
        EXPECT_LT(CountOf(longer, body), 8 * static_cast<long long>(kelvane::PLOT_BUCKETS)) << body;
    }
    EXPECT_LT(CountOf(kept, "Kite"), CountOf(samples, "Kite") / 4);

    const kelvane::plot::Page all = LayOut(samples), few = LayOut(kept);
    ASSERT_EQ(few.panels.size(), all.panels.size());
    for (std::size_t i = 0; i < all.panels.size(); ++i) {
        const kelvane::plot::Panel &a = all.panels[i], &b = few.panels[i];
        SCOPED_TRACE(a.axis + " " + a.title);
        EXPECT_EQ(b.axis, a.axis);
        EXPECT_EQ(b.title, a.title);
        EXPECT_EQ(b.time.lo, a.time.lo);  // the mechanisms' panels over their own 211 s alike
        EXPECT_EQ(b.time.hi, a.time.hi);
        EXPECT_EQ(b.y.lo, a.y.lo);
        EXPECT_EQ(b.y.hi, a.y.hi);
        EXPECT_EQ(b.top, a.top);
        ASSERT_EQ(b.lines.size(), a.lines.size());
        for (std::size_t k = 0; k < a.lines.size(); ++k) {
            EXPECT_EQ(b.lines[k].name, a.lines[k].name);
            EXPECT_EQ(b.lines[k].colour, a.lines[k].colour);
            // A break where the line broke.
            const auto breaks = [](const kelvane::plot::Line& l) {
                return std::any_of(l.v.begin(), l.v.end(), [](double v) { return std::isnan(v); });
            };
            EXPECT_EQ(breaks(b.lines[k]), breaks(a.lines[k])) << a.lines[k].name;
        }
    }
    EXPECT_EQ(few.heightPx, all.heightPx);
    ASSERT_EQ(few.legend.size(), all.legend.size());
    for (std::size_t k = 0; k < all.legend.size(); ++k) EXPECT_EQ(few.legend[k].text, all.legend[k].text);
    // The mechanisms' panels of their own time keep every sample of the
    // motion: each where a mechanism moved, and the one before it.
    std::vector<double> moved;
    for (std::size_t i = 2; i < samples.size(); ++i)
        if (samples[i].body == "Kite" && (samples[i].mechanisms.door != samples[i - 2].mechanisms.door ||
                                          samples[i].mechanisms.joints[0] != samples[i - 2].mechanisms.joints[0]))
            moved.insert(moved.end(), {samples[i].t - 1, samples[i].t});
    ASSERT_EQ(moved.size(), 2u * (62 + 10));
    int zoomed = 0;
    for (const kelvane::plot::Panel& p : few.panels) {
        if (p.time.hi - p.time.lo >= 1000) continue;
        ++zoomed;
        for (const kelvane::plot::Line& l : p.lines) {
            if (l.name != "doors" && l.name != "SH_P") continue;
            for (double t : moved) EXPECT_NE(std::find(l.t.begin(), l.t.end(), t), l.t.end()) << l.name << " at " << t;
        }
    }
    EXPECT_EQ(zoomed, 2);
}

}  // namespace
