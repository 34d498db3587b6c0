// What the plot decides before it draws: which panels there are, which
// lines each draws and how the legend names them, where the event labels
// stand, and what the payload's lines say; read from the page the plot
// library lays out.
#include "SyntheticLaunch.h"
#include "kelvane/outputs/PlotLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <tuple>

namespace {

using kelvane::StagingMark;
using kelvane::TelemetrySample;
using kelvane::plot::Label;
using kelvane::plot::Page;
using kelvane::plot::Panel;
using Strings = std::vector<std::string>;

Page LayOut(const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks) {
    std::string error;
    const kelvane::PlotLibrary* plot = kelvane::LoadPlotLibrary(error);
    if (plot == nullptr) {
        ADD_FAILURE() << error;
        return {};
    }
    return plot->layOut(samples, marks);
}

Strings AxesOf(const Page& page) {
    Strings axes;
    for (const Panel& p : page.panels) axes.push_back(p.axis);
    return axes;
}

const Panel* PanelOf(const Page& page, const std::string& axis) {
    for (const Panel& p : page.panels)
        if (p.axis == axis) return &p;
    return nullptr;
}

Strings NamesOf(const std::vector<kelvane::plot::Line>& lines) {
    Strings names;
    for (const auto& l : lines) names.push_back(l.name);
    return names;
}

// One host body flying 0 to `end` s, a sample a second: the thrust and the periapsis as given.
std::vector<TelemetrySample> Flight(double end, double (*thrust)(double), double periapsis = 0) {
    std::vector<TelemetrySample> samples;
    for (double t = 0; t <= end; t += 1)
        samples.push_back({t, "Kite", 1000 * t, 3 * t, 2e6 - 100 * t, thrust(t), 0, -1, periapsis});
    return samples;
}

TEST(PlotLayout, PanelsWithNothingToShowAreLeftOutAndTheRestCloseUp) {
    const SyntheticLaunch launch = MakeSyntheticLaunch();
    std::vector<TelemetrySample> coast = launch.samples;
    for (TelemetrySample& s : coast) s.thrust = 0, s.periapsis = 250e3;
    struct Case {
        const char* what;
        std::vector<TelemetrySample> samples;
        Strings axes;
    };
    const Case cases[] = {
        // Its periapsis is 0 throughout; the crew member's 10 N against the
        // launch's 30 MN gets a panel of its own scale.
        {"launch", launch.samples, {"Altitude (km)", "Speed (m/s)", "Mass (t)", "Thrust (kN)", "Small burns (kN)"}},
        {"coast", coast, {"Altitude (km)", "Periapsis (km)", "Speed (m/s)", "Mass (t)"}},
        {"no samples", {}, {}},
    };
    for (const Case& c : cases) {
        const Page page = LayOut(c.samples, launch.marks);
        EXPECT_EQ(AxesOf(page), c.axes) << c.what;
        EXPECT_GT(page.heightPx, 0) << c.what;
        for (size_t i = 1; i < page.panels.size(); ++i) {
            const Panel &above = page.panels[i - 1], &below = page.panels[i];
            EXPECT_EQ(below.top - (above.top + above.height), page.panels[1].top - (page.panels[0].top + page.panels[0].height))
                << c.what << ": the same gap between every two body panels";
            EXPECT_FALSE(above.numbered) << c.what;
        }
        EXPECT_TRUE(page.panels.empty() || page.panels.back().numbered) << c.what;
    }
}

TEST(PlotLayout, ABurnFarSmallerThanThePanelsRangeGetsAPanelOfItsOwnScale) {
    struct Case {
        const char* what;
        double (*thrust)(double);
        double smallTop;  // kN: the small burns' panel reaches just above it; 0: none
    };
    const Case cases[] = {
        {"ascent, then a 53.4 kN circularising burn",
         [](double t) { return t < 130 ? 35e6 : t < 580 ? 6e6 : (t >= 2033 && t < 2200 ? 53.4e3 : 0.0); }, 53.4},
        {"a burn a sixth of the first", [](double t) { return t < 130 ? 30e6 : t < 580 ? 5.2e6 : 0.0; }, 0},
        {"one burn", [](double t) { return t < 130 ? 30e6 : 0.0; }, 0},
    };
    for (const Case& c : cases) {
        const Page page = LayOut(Flight(2300, c.thrust), {});
        const Panel* thrust = PanelOf(page, "Thrust (kN)");
        ASSERT_NE(thrust, nullptr) << c.what;
        EXPECT_GE(thrust->y.hi, c.thrust(0) / 1e3) << c.what;
        const Panel* small = PanelOf(page, "Small burns (kN)");
        if (c.smallTop == 0) {
            EXPECT_EQ(small, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(small, nullptr) << c.what;
        EXPECT_EQ(small - thrust, 1) << c.what << ": right below the thrust";
        EXPECT_EQ(small->y.lo, 0) << c.what;
        // The burn fills most of the panel's height.
        EXPECT_GE(small->y.hi, c.smallTop) << c.what;
        EXPECT_LT(small->y.hi, 1.15 * c.smallTop) << c.what;
    }
}

TEST(PlotLayout, BodiesWhoseLinesLieOnEachOtherAreNamedTogether) {
    const SyntheticLaunch launch = MakeSyntheticLaunch();
    std::vector<TelemetrySample> apart = launch.samples;
    for (TelemetrySample& s : apart)
        if (s.body == "Kite-SRB2") s.altitude += 5e3;  // a few pixels above the other
    struct Case {
        const char* what;
        std::vector<TelemetrySample> samples;
        Strings legend;
    };
    const Case cases[] = {
        {"the boosters fly one path", launch.samples, {"Kite", "Kite-SRB1, Kite-SRB2", "Kite-Tank", "Kite-Sat", "Kite-MMU"}},
        {"the second booster 5 km higher", apart, {"Kite", "Kite-SRB1", "Kite-SRB2", "Kite-Tank", "Kite-Sat", "Kite-MMU"}},
    };
    for (const Case& c : cases) {
        const Page page = LayOut(c.samples, launch.marks);
        Strings legend;
        std::set<std::pair<int, int>> looks;
        for (const auto& e : page.legend) {
            legend.push_back(e.text);
            EXPECT_TRUE(looks.insert({e.colour, e.style}).second) << c.what << ": " << e.text << " looks like another";
        }
        EXPECT_EQ(legend, c.legend) << c.what;
        // Each panel draws one line for each entry, solid lines first.
        for (const Panel& p : page.panels) {
            Strings names = NamesOf(p.lines);
            EXPECT_TRUE(std::is_partitioned(p.lines.begin(), p.lines.end(),
                                            [](const auto& l) { return l.style == kelvane::plot::kSolid; }))
                << c.what << " " << p.axis;
            std::sort(names.begin(), names.end());
            Strings expected = c.legend;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(names, expected) << c.what << " " << p.axis;
        }
    }
    // The boosters' entry has the first booster's look.
    const Page together = LayOut(launch.samples, launch.marks);
    const kelvane::LineLook first = kelvane::PlotLineLook(1);
    const auto& rgb = kelvane::plot::kPalette[together.legend[1].colour];
    EXPECT_EQ(std::tie(rgb.r, rgb.g, rgb.b), std::tie(first.r, first.g, first.b));
    EXPECT_EQ(static_cast<int>(together.legend[1].style), first.style);
}

// A run of 0 to 2300 s, one sample a second.
std::vector<TelemetrySample> LongRun() { return Flight(2300, [](double) { return 0.0; }); }

TEST(PlotLayout, EventsCloserThanALabelShareOneBesideItsLines) {
    const std::vector<StagingMark> marks = {{5, "ignition"},          {1200, "circularisation"}, {2200, "doors opening"},
                                            {2282, "payload grappled"}, {2283, "payload let go"},  {2284, "payload release"}};
    const Page page = LayOut(LongRun(), marks);
    ASSERT_FALSE(page.strips.empty());
    const std::vector<Label>& labels = page.strips.front().labels;
    Strings texts;
    for (const Label& l : labels) texts.push_back(l.text);
    EXPECT_EQ(texts, (Strings{"ignition", "circularisation", "doors opening, payload grappled, payload let go, payload release"}));
    ASSERT_EQ(labels.size(), 3u);
    // The three events within 2 s of 2300 are one line; the doors' 40 px
    // before them is a line of its own, joined to theirs by the label.
    EXPECT_EQ(labels[2].lines.size(), 2u);
    for (const Panel& p : page.panels) EXPECT_EQ(p.marks, (std::vector<double>{5, 1200, 2200, 2282})) << p.axis;
    // At the left edge the text starts right of its line, at the right edge
    // it ends left of the first of its lines, a few pixels from them.
    EXPECT_FALSE(labels[0].leftOfLines);
    EXPECT_GT(labels[0].anchor, labels[0].lines.back());
    EXPECT_LT(labels[0].anchor, labels[0].lines.back() + 10);
    EXPECT_TRUE(labels[2].leftOfLines);
    EXPECT_LT(labels[2].anchor, labels[2].lines.front());
    EXPECT_GT(labels[2].anchor, labels[2].lines.front() - 10);
}

// Where a label's text lies on its row (px).
std::pair<double, double> TextOf(const Label& l) {
    const double from = l.leftOfLines ? l.anchor - l.width : l.anchor;
    return {from, from + l.width};
}

// Labels of every kind of crowding: none covers another, no lead rises
// through another's text, every text stays on the page beside its lines, and
// every event in the strip's time is named or counted once.
TEST(PlotLayout, NoLabelCoversAnotherOrIsCrossedByALead) {
    const std::vector<TelemetrySample> run = LongRun();
    std::vector<StagingMark> dense;
    for (int i = 0; i < 40; ++i) dense.push_back({57.5 * i, std::string(1 + i % 7 * 4, 'x') + " event"});
    std::vector<StagingMark> orbit = {{17, "payload grappled"}, {23, "payload release"}, {47, "Kite-MMU created"},
                                      {50, "doors closing"},    {113, "doors opening"}};
    for (StagingMark& m : orbit) m.t *= 2300 / 185.0;
    const SyntheticLaunch launch = MakeSyntheticLaunch();
    const SyntheticLaunch fleet = MakeSyntheticFleet({"Kestrel-One-of-a-Long-Named-Fleet", "Kestrel-Two", "Kestrel-Three"});
    struct Case {
        const char* what;
        std::vector<TelemetrySample> samples;
        std::vector<StagingMark> marks;
    };
    const Case cases[] = {
        {"dense", run, dense},
        {"orbit's operations", run, orbit},
        {"at both edges", run, {{0, "first"}, {2300, "last"}, {2299, "nearly last"}}},
        {"launch", launch.samples, launch.marks},
        {"fleet", fleet.samples, fleet.marks},
    };
    for (const Case& c : cases) {
        const Page page = LayOut(c.samples, c.marks);
        size_t named = 0;
        for (const auto& strip : page.strips) {
            for (const Label& a : strip.labels) {
                const auto [from, to] = TextOf(a);
                EXPECT_GE(from, 0) << c.what << ": " << a.text;
                EXPECT_LE(to, kelvane::plot::kWidthPx) << c.what << ": " << a.text;
                EXPECT_TRUE(a.leftOfLines ? to <= a.lines.front() && to > a.lines.front() - 10
                                          : from >= a.lines.back() && from < a.lines.back() + 10)
                    << c.what << ": " << a.text;
                std::smatch count;
                if (&strip == &page.strips.front())
                    named += std::regex_search(a.text, count, std::regex("^(\\d+) events "))
                                 ? std::stoul(count[1])
                                 : static_cast<size_t>(std::count(a.text.begin(), a.text.end(), ',') + 1);
                for (const Label& b : strip.labels) {
                    if (&a == &b) continue;
                    const auto [bFrom, bTo] = TextOf(b);
                    EXPECT_TRUE(a.row != b.row || to <= bFrom || bTo <= from) << c.what << ": " << a.text << " | " << b.text;
                    for (double x : a.lines)
                        EXPECT_FALSE(a.row > b.row && x > bFrom && x < bTo)
                            << c.what << ": the lead of " << a.text << " crosses " << b.text;
                }
            }
        }
        EXPECT_EQ(named, c.marks.size()) << c.what;
    }
}

// A plug-in shuttle's payload as the module's flags give it: grappled from
// `grapple` on (its flag stays set), let go at `letGo`, released at `release`.
std::vector<TelemetrySample> Payload(double grapple, double letGo, double release, bool doorsMove) {
    std::vector<TelemetrySample> samples;
    for (double t = 0; t <= 40; t += 1) {
        TelemetrySample s{t, "Kite", 300e3, 7700, 100e3, 0, 0, 2, 300e3};
        s.plugin = true;
        s.mechanisms = {doorsMove ? std::min(t / 10, 1.0) : 1.0, 0, {}, t >= grapple && t < letGo ? 1.0 : 0.0,
                        t >= release ? 1.0 : 0.0};
        samples.push_back(s);
    }
    return samples;
}

// The value a line shows at `t`: its last point up to then.
double ValueAt(const kelvane::plot::Line& line, double t) {
    double v = std::nan("");
    for (size_t i = 0; i < line.t.size() && line.t[i] <= t; ++i) v = line.v[i];
    return v;
}

TEST(PlotLayout, ThePayloadReadsAsHeldByTheArmThenReleased) {
    struct Case {
        const char* what;
        std::vector<TelemetrySample> samples;
        double heldFrom, heldTo, releasedFrom;
        bool doors;
    };
    const Case cases[] = {
        // The module's grapple flag stays set after the release.
        {"grappled, then released", Payload(17, 1e9, 23, false), 17, 23, 23, false},
        {"grappled, let go, released", Payload(12, 13, 14, true), 12, 13, 14, true},
    };
    for (const Case& c : cases) {
        const Page page = LayOut(c.samples, {});
        std::vector<const Panel*> mechanisms;
        for (const Panel& p : page.panels)
            if (p.keyed) mechanisms.push_back(&p);
        ASSERT_EQ(mechanisms.size(), 1u) << c.what << ": no arm panel, as no joint moved";
        const Panel& panel = *mechanisms.front();
        const Strings keys = NamesOf(panel.lines);
        EXPECT_EQ(keys, c.doors ? (Strings{"doors", "held", "released"}) : (Strings{"held", "released"})) << c.what;
        for (double t = 0; t <= 40; t += 0.5) {
            EXPECT_EQ(ValueAt(panel.lines[keys.size() - 2], t), t >= c.heldFrom && t < c.heldTo ? 1 : 0) << c.what << " " << t;
            EXPECT_EQ(ValueAt(panel.lines.back(), t), t >= c.releasedFrom ? 1 : 0) << c.what << " " << t;
        }
        // The title names what is drawn, nothing else.
        EXPECT_NE(panel.title.find("Kite: "), std::string::npos) << panel.title;
        EXPECT_NE(panel.title.find("held by the arm"), std::string::npos) << panel.title;
        EXPECT_NE(panel.title.find("released"), std::string::npos) << panel.title;
        EXPECT_EQ(panel.title.find("gear"), std::string::npos) << panel.title;
        EXPECT_EQ(panel.title.find("doors") != std::string::npos, c.doors) << panel.title;
    }
}

}  // namespace
