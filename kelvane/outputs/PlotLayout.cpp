#include "kelvane/outputs/PlotLayout.h"

#include "kelvane/outputs/PlotLabels.h"
#include "kelvane/stack/StackState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string_view>

namespace kelvane::plot {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A body quantity's panel.
struct Quantity {
    const char* axis;
    double TelemetrySample::*field;
    double scale;       // from the sample's SI unit to the axis unit
    bool aboveGround;   // the axis starts at 0 and a line below it is cut off there
    const char* small;  // the axis of a panel of its own for the burns far smaller than the rest
};
// The periapsis shows the orbit a body is on: the ascent's insertion, a burn
// that raises it, a body the air brings down. Below the ground (a booster,
// a body at rest: thousands of km below) only where it crosses 0.
constexpr Quantity kQuantities[] = {
    {"Altitude (km)", &TelemetrySample::altitude, 1e-3, false, nullptr},
    {"Periapsis (km)", &TelemetrySample::periapsis, 1e-3, true, nullptr},
    {"Speed (m/s)", &TelemetrySample::speed, 1.0, false, nullptr},
    {"Mass (t)", &TelemetrySample::mass, 1e-3, false, nullptr},
    {"Thrust (kN)", &TelemetrySample::thrust, 1e-3, false, "Small burns (kN)"},
};
// A burn whose peak is under this share of the panel's highest rises less
// than 10 px on it: it gets a panel of its own scale below.
constexpr double kSmallBurnShare = 0.05;

constexpr size_t kLineColours = std::size(kPalette) - kFirstLineColour;
static_assert(kLineColours >= 6, "the shuttle and its five spawned bodies each get a colour of their own");
constexpr Style kBodyStyles[] = {kSolid, kDashed, kDashDotted};

// The parts of a mechanism panel's title, each naming the lines of its kind
// that are drawn: "payload bay doors (0 closed to 1 open); payload held by
// the arm, released (0 no, 1 yes)"; a vessel whose name leaves no room for
// it gets the short one, "doors, payload".
struct Clause {
    std::string_view lead, join, tail;
    std::string_view shortText;  // empty: the keys of its lines
    std::string_view axis;
};
constexpr Clause kClauses[] = {
    {"", " and ", " (0 closed to 1 open)", "", "position"},
    {"payload ", ", ", " (0 no, 1 yes)", "payload", "state"},
    {"arm joint angles", "", "", "arm", "angle (deg)"},
};

double Held(const MechanismSample& m) {
    if (std::isnan(m.grappled)) return kNaN;
    return stack::HeldByArm(m.grappled == 1, m.released == 1) ? 1 : 0;
}
template <int J>
double Joint(const MechanismSample& m) { return m.joints[J]; }

// A mechanism's line in its vessel's panels.
struct Mechanism {
    std::string_view name;  // in the key
    int panel;              // 0 doors, gear and payload; 1 the arm
    double (*value)(const MechanismSample&);
    size_t colour;  // of the line colours
    Style style;
    bool steps;  // a state that changes at once: the line holds its value up to the next sample
    int clause;
    std::string_view phrase;  // in the title
};
constexpr Mechanism kMechanisms[] = {
    {"doors", 0, [](const MechanismSample& m) { return m.door; }, 0, kSolid, false, 0, "payload bay doors"},
    {"gear", 0, [](const MechanismSample& m) { return m.gear; }, 3, kSolid, false, 0, "landing gear"},
    {"held", 0, Held, 2, kDashed, true, 1, "held by the arm"},
    {"released", 0, [](const MechanismSample& m) { return m.released; }, 1, kDashDotted, true, 1, "released"},
    {stack::ARM_JOINTS[0].name, 1, Joint<0>, 0, kSolid, false, 2, ""},
    {stack::ARM_JOINTS[1].name, 1, Joint<1>, 1, kSolid, false, 2, ""},
    {stack::ARM_JOINTS[2].name, 1, Joint<2>, 2, kSolid, false, 2, ""},
    {stack::ARM_JOINTS[3].name, 1, Joint<3>, 3, kDashed, false, 2, ""},
    {stack::ARM_JOINTS[4].name, 1, Joint<4>, 4, kDashed, false, 2, ""},
    {stack::ARM_JOINTS[5].name, 1, Joint<5>, 5, kDashed, false, 2, ""},
};
static_assert(std::size(kMechanisms) == 4 + stack::JOINTS, "a line for each of the arm's joints");
constexpr int kMechanismKinds = 2;

// Page layout in pixels, top to bottom: title, the strip of event labels,
// the body panels that have something to show, a panel per vessel and
// mechanism kind that moved, the time axis, then the legend of the bodies
// in as many columns as fit. A vessel whose mechanisms all moved within a
// short part of the run (the launch's last minutes) gets its panels over
// that part alone, with a strip of their own labels above and a time axis
// of their own below.
constexpr double kPanelPx = 190, kGapPx = 12, kMechPanelPx = 170, kMechTitlePx = 30, kAxisPx = 64, kNoPanelsPx = 120;
constexpr double kZoomBelow = 0.3;  // of the run's time: a shorter span of motion gets panels of its own time
constexpr double kZoomPad = 0.1;    // of that span, either side

// One body's samples, in the order they came.
struct Track {
    std::string body;
    bool plugin = false;
    std::vector<const TelemetrySample*> samples;
};

std::vector<Track> TracksByBody(const std::vector<TelemetrySample>& samples) {
    std::vector<Track> tracks;
    for (const TelemetrySample& s : samples) {
        auto it = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.body == s.body; });
        if (it == tracks.end()) it = tracks.insert(tracks.end(), Track{s.body, s.plugin, {}});
        it->samples.push_back(&s);
    }
    return tracks;
}

double ValueOf(const Quantity& q, const TelemetrySample& s) { return s.*q.field * q.scale; }

Range ValuesOf(const std::vector<Track>& tracks, const Quantity& q) {
    Range values;
    for (const Track& track : tracks)
        for (const TelemetrySample* s : track.samples) {
            const double v = ValueOf(q, *s);
            if (!q.aboveGround || v >= 0) values.Add(v);
        }
    return values;
}

// The peak of every burn (a run of samples with a value above 0) of every body.
std::vector<double> BurnPeaks(const std::vector<Track>& tracks, const Quantity& q) {
    std::vector<double> peaks;
    for (const Track& track : tracks) {
        bool burning = false;
        for (const TelemetrySample* s : track.samples) {
            const double v = ValueOf(q, *s);
            if (!(v > 0) || !std::isfinite(v)) {
                burning = false;
                continue;
            }
            if (!burning) peaks.push_back(v);
            burning = true;
            peaks.back() = std::max(peaks.back(), v);
        }
    }
    return peaks;
}

// The burns far smaller than the panel's highest: the highest of them, or NaN without any.
double SmallBurnsTop(const std::vector<Track>& tracks, const Quantity& q, double highest) {
    double top = kNaN;
    for (double peak : BurnPeaks(tracks, q))
        if (peak < kSmallBurnShare * highest) top = std::isnan(top) ? peak : std::max(top, peak);
    return top;
}

// A line through a track's samples, NaN where a value or time is not finite;
// a line of `steps` holds its value up to the next sample.
template <typename Value>
Line LineOf(const Track& track, Value value, std::string name, int colour, Style style, bool steps = false) {
    Line line{std::move(name), colour, style, {}, {}};
    for (const TelemetrySample* s : track.samples) {
        const double v = value(*s);
        const bool finite = std::isfinite(v) && std::isfinite(s->t);
        if (finite && steps && !line.v.empty() && std::isfinite(line.v.back()) && line.v.back() != v) {
            line.t.push_back(s->t);
            line.v.push_back(line.v.back());
        }
        line.t.push_back(s->t);
        line.v.push_back(finite ? v : kNaN);
    }
    return line;
}

// A body panel and the quantity it shows, while the page is laid out.
struct BodyPanel {
    const Quantity* quantity;
    const char* axis;
    Range y;
};

// The body panels with something to show, top to bottom: a quantity that
// is 0 throughout (the orbit's thrust) or never above the ground leaves
// none, and the small burns get one of their own below their quantity's.
std::vector<BodyPanel> BodyPanels(const std::vector<Track>& tracks) {
    std::vector<BodyPanel> panels;
    for (const Quantity& q : kQuantities) {
        const Range values = ValuesOf(tracks, q);
        if (values.Empty() || (values.lo == 0 && values.hi == 0)) continue;
        const Range y = values.Padded(true);
        panels.push_back({&q, q.axis, y});
        if (q.small == nullptr) continue;
        const double small = SmallBurnsTop(tracks, q, values.hi);
        if (!std::isnan(small)) panels.push_back({&q, q.small, Range{0, small}.Padded(true)});
    }
    return panels;
}

// Two bodies whose lines lie within half a pixel of each other, sample for
// sample, in every body panel: the later is hidden under the earlier.
bool Coincide(const Track& a, const Track& b, const std::vector<BodyPanel>& panels) {
    if (a.samples.size() != b.samples.size()) return false;
    for (size_t i = 0; i < a.samples.size(); ++i)
        if (!(a.samples[i]->t == b.samples[i]->t)) return false;
    for (const BodyPanel& p : panels) {
        const double halfPixel = 0.5 * (p.y.hi - p.y.lo) / kPanelPx;
        for (size_t i = 0; i < a.samples.size(); ++i) {
            const double u = ValueOf(*p.quantity, *a.samples[i]), v = ValueOf(*p.quantity, *b.samples[i]);
            if (!std::isfinite(u) && !std::isfinite(v)) continue;
            // Off the panel alike: both cut off at its edge.
            if (!(std::abs(std::clamp(u, p.y.lo, p.y.hi) - std::clamp(v, p.y.lo, p.y.hi)) <= halfPixel)) return false;
        }
    }
    return true;
}

// The width a legend entry takes, in pixels.
double EntryWidthPx(const std::string& text) {
    return kLegendSamplePx + kLegendSpacingPx + TextWidthPx(text, kTextSize);
}

// Each body's line in the panels: its own, or that of the first of the
// bodies whose lines lie on each other throughout, which the legend then
// names together ("Kite-SRB1, Kite-SRB2"). Bodies too many to name in one
// entry keep theirs: a legend pairing some of them at random would mislead.
std::vector<size_t> DrawnAs(const std::vector<Track>& tracks, const std::vector<BodyPanel>& panels,
                            std::vector<std::string>& names) {
    std::vector<size_t> drawnAs(tracks.size());
    names.assign(tracks.size(), {});
    for (size_t k = 0; k < tracks.size(); ++k) {
        drawnAs[k] = k;
        names[k] = tracks[k].body;
        for (size_t j = 0; j < k; ++j)
            if (drawnAs[j] == j && Coincide(tracks[j], tracks[k], panels)) {
                drawnAs[k] = j;
                break;
            }
    }
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (drawnAs[j] != j) continue;
        std::vector<std::string> together;
        for (size_t k = j; k < tracks.size(); ++k)
            if (drawnAs[k] == j) together.push_back(tracks[k].body);
        if (together.size() == 1) continue;
        const std::string both = Join(together, ", ");
        if (EntryWidthPx(both) <= kPanelsRightPx - kPanelsLeftPx) {
            names[j] = both;
            continue;
        }
        for (size_t k = j; k < tracks.size(); ++k)
            if (drawnAs[k] == j) drawnAs[k] = k;
    }
    return drawnAs;
}

bool Moves(const Track& track, const Mechanism& m) {
    double first = kNaN;
    for (const TelemetrySample* s : track.samples) {
        const double v = m.value(s->mechanisms);
        if (!std::isfinite(v)) continue;
        if (std::isnan(first)) first = v;
        if (v != first) return true;
    }
    return false;
}

bool Moves(const Track& track, int kind) {
    return std::any_of(std::begin(kMechanisms), std::end(kMechanisms),
                       [&](const Mechanism& m) { return m.panel == kind && Moves(track, m); });
}

// The time axis of a vessel's mechanism panels: the run's, or, when all its
// mechanisms moved within a short part of it, that part and a little more.
Range MechanismTime(const Track& track, const Range& run) {
    Range moved;
    for (const Mechanism& m : kMechanisms) {
        const TelemetrySample* before = nullptr;
        for (const TelemetrySample* s : track.samples) {
            const double v = m.value(s->mechanisms);
            if (!std::isfinite(v)) continue;
            if (before != nullptr && v != m.value(before->mechanisms)) {
                moved.Add(before->t);
                moved.Add(s->t);
            }
            before = s;
        }
    }
    const double span = moved.hi - moved.lo, whole = run.hi - run.lo;
    if (!(span > 0) || !(whole > 0) || span * (1 + 2 * kZoomPad) >= kZoomBelow * whole) return run;
    return {std::max(run.lo, moved.lo - kZoomPad * span), std::min(run.hi, moved.hi + kZoomPad * span)};
}

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// A mechanism panel's title and axis, naming only the lines it draws.
void NameMechanismPanel(Panel& panel, const std::string& body, const std::vector<const Mechanism*>& shown) {
    std::vector<std::string> full, brief, axes;
    for (int c = 0; c < static_cast<int>(std::size(kClauses)); ++c) {
        std::vector<std::string> phrases, keys;
        for (const Mechanism* m : shown)
            if (m->clause == c) {
                if (!m->phrase.empty()) phrases.emplace_back(m->phrase);
                keys.emplace_back(m->name);
            }
        if (keys.empty()) continue;
        const Clause& clause = kClauses[c];
        full.push_back(std::string(clause.lead) + Join(phrases, clause.join) + std::string(clause.tail));
        brief.push_back(clause.shortText.empty() ? Join(keys, ", ") : std::string(clause.shortText));
        axes.emplace_back(clause.axis);
    }
    panel.title = body + ": " + Join(full, "; ");
    if (TextWidthPx(panel.title, kTextSize) > kPanelsRightPx - kPanelsLeftPx) panel.title = body + ": " + Join(brief, ", ");
    panel.axis = Capitalised(Join(axes, ", "));
}

Panel MechanismPanel(const Track& track, int kind, const Range& time) {
    Panel panel;
    panel.time = time;
    panel.keyed = true;
    // Only what moved: lines that stay put would lie on each other at 0.
    std::vector<const Mechanism*> shown;
    Range values;
    for (const Mechanism& m : kMechanisms) {
        if (m.panel != kind || !Moves(track, m)) continue;
        for (const TelemetrySample* s : track.samples) values.Add(m.value(s->mechanisms));
        shown.push_back(&m);
    }
    panel.y = (kind == 0 ? Range{0, 1} : values.Padded(false)).Widened(0.08);
    NameMechanismPanel(panel, track.body, shown);
    // Solid lines first, so that a styled line drawn over one shows both colours.
    for (Style style : kBodyStyles)
        for (const Mechanism* m : shown)
            if (m->style == style)
                panel.lines.push_back(LineOf(track, [m](const TelemetrySample& s) { return m->value(s.mechanisms); },
                                             std::string(m->name), kFirstLineColour + static_cast<int>(m->colour),
                                             m->style, m->steps));
    return panel;
}

Range TimeRange(const std::vector<TelemetrySample>& samples) {
    Range time;
    for (const TelemetrySample& s : samples) time.Add(s.t);
    return time.Padded(false);
}

bool SeveralPlugins(const std::vector<Track>& tracks) {
    return std::count_if(tracks.begin(), tracks.end(), [](const Track& t) { return t.plugin; }) > 1;
}

void LayOutLegend(Page& page, const std::vector<Track>& tracks, const std::vector<size_t>& drawnAs,
                  const std::vector<std::string>& names) {
    for (size_t k = 0; k < tracks.size(); ++k) {
        if (drawnAs[k] != k) continue;
        page.legend.push_back({names[k], ColourOf(k), StyleOf(k)});
        page.legendColumnPx = std::max(page.legendColumnPx, EntryWidthPx(names[k]));
    }
    const size_t entries = page.legend.size();
    const double room = kPanelsRightPx - kPanelsLeftPx;
    page.legendColumns = static_cast<int>(std::clamp(std::floor(room / std::max(page.legendColumnPx, 1.0)), 1.0,
                                                     static_cast<double>(std::max<size_t>(entries, 1))));
    page.legendRows = static_cast<int>((entries + static_cast<size_t>(page.legendColumns) - 1) /
                                       static_cast<size_t>(page.legendColumns));
    page.heightPx = page.legendTop + page.legendRows * kLegendRowPx + kLegendPadPx;
}

}  // namespace

double TextWidthPx(const std::string& text, double scale) {
    // Characters, not bytes: a UTF-8 continuation byte adds none.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    constexpr double kCharWidthPerHeight = 0.8;
    return static_cast<double>(characters) * CharHeightPx(scale) * kCharWidthPerHeight;
}

void Range::Add(double v) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

Range Range::Padded(bool fromZero) const {
    Range r = *this;
    if (r.Empty()) r = {0.0, 1.0};
    if (fromZero) r.lo = std::min(r.lo, 0.0);
    const double span = r.hi - r.lo;
    if (span <= 0) return fromZero ? Range{r.lo, r.lo + 1.0} : Range{r.lo - 0.5, r.hi + 0.5};
    if (fromZero) return {r.lo, r.hi + 0.06 * span};
    return r;
}

Range Range::Widened(double share) const {
    const double span = hi - lo;
    return {lo - share * span, hi + share * span};
}

int Strip::Rows() const {
    int rows = 1;
    for (const Label& l : labels) rows = std::max(rows, l.row + 1);
    return rows;
}

// Ten colours and three styles: every pair differs up to 30 bodies, and
// bodies next to each other (the two boosters, the payload and the crew
// member, who fly together) differ in style as well.
int ColourOf(size_t track) { return kFirstLineColour + static_cast<int>(track % kLineColours); }
Style StyleOf(size_t track) { return kBodyStyles[(track + track / kLineColours) % std::size(kBodyStyles)]; }

Page LayOut(const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks) {
    const std::vector<Track> tracks = TracksByBody(samples);
    const Range time = TimeRange(samples);
    const bool several = SeveralPlugins(tracks);
    Page page;
    const EventMarks runMarks = MarksOf(marks, time, several, nullptr);
    Strip top{runMarks.labels, 0};
    top.bottom = kTitlePx + top.Rows() * kStripRowPx + kStripPadPx;
    page.strips.push_back(std::move(top));
    double y = page.strips.front().bottom;

    const std::vector<BodyPanel> bodyPanels = BodyPanels(tracks);
    std::vector<std::string> names;
    const std::vector<size_t> drawnAs = DrawnAs(tracks, bodyPanels, names);
    for (const BodyPanel& b : bodyPanels) {
        Panel panel;
        panel.axis = b.axis;
        panel.top = y;
        panel.height = kPanelPx;
        panel.time = time;
        panel.y = b.y;
        panel.marks = runMarks.lines;
        // Solid lines first, so that a styled line drawn over one shows both colours.
        for (Style style : kBodyStyles)
            for (size_t k = 0; k < tracks.size(); ++k)
                if (drawnAs[k] == k && StyleOf(k) == style)
                    panel.lines.push_back(LineOf(tracks[k], [&](const TelemetrySample& s) { return ValueOf(*b.quantity, s); },
                                                 names[k], ColourOf(k), style));
        page.panels.push_back(std::move(panel));
        y += kPanelPx + kGapPx;
    }
    if (page.panels.empty()) y += kNoPanelsPx;

    // The vessels' panels over the whole run first, under the body panels;
    // then those of their own time, each group with its axis and strip.
    for (bool ofTheirOwn : {false, true})
        for (const Track& track : tracks) {
            if (!track.plugin) continue;
            const Range own = MechanismTime(track, time);
            const bool zoomed = own.lo != time.lo || own.hi != time.hi;
            if (zoomed != ofTheirOwn) continue;
            const EventMarks ownMarks = zoomed ? MarksOf(marks, own, several, &track.body) : runMarks;
            bool first = true;
            for (int kind = 0; kind < kMechanismKinds; ++kind) {
                if (!Moves(track, kind)) continue;
                Panel panel = MechanismPanel(track, kind, own);
                if (first && zoomed) {
                    // Below the panel before, its time axis; then the title and this strip.
                    if (!page.panels.empty()) page.panels.back().numbered = true;
                    y += kAxisPx - kGapPx;
                    Strip strip{ownMarks.labels, 0};
                    panel.titleRaise = strip.Rows() * kStripRowPx + kStripPadPx;
                    strip.bottom = y + kMechTitlePx + panel.titleRaise;
                    y = strip.bottom - kMechTitlePx;
                    page.strips.push_back(std::move(strip));
                }
                first = false;
                y += kMechTitlePx;
                panel.top = y;
                panel.height = kMechPanelPx;
                panel.marks = ownMarks.lines;
                page.panels.push_back(std::move(panel));
                y += kMechPanelPx + kGapPx;
            }
        }
    if (!page.panels.empty()) page.panels.back().numbered = true;
    page.legendTop = y - kGapPx + kAxisPx;
    LayOutLegend(page, tracks, drawnAs, names);
    return page;
}

}  // namespace kelvane::plot
