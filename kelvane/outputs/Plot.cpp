// The plot drawing, built as a library of its own (libkelvaneplot.so) that a
// run loads only when it draws a plot: PLplot and the ten libraries under it
// stay out of every other run's start.
#include "kelvane/outputs/Outputs.h"
#include "kelvane/outputs/PlotLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <plplot/plplot.h>

namespace kelvane {

namespace {

struct Panel {
    const char* label;
    double TelemetrySample::*field;
    double scale;       // from the sample's SI unit to the axis unit
    bool aboveGround;   // the axis starts at 0 and a line below it is cut off there
};
// The periapsis shows the orbit a body is on: the ascent's insertion, a burn
// that raises it, a body the air brings down. Below the ground (a booster,
// a body at rest: thousands of km below) only where it crosses 0.
constexpr Panel kPanels[] = {
    {"Altitude (km)", &TelemetrySample::altitude, 1e-3, false},
    {"Periapsis (km)", &TelemetrySample::periapsis, 1e-3, true},
    {"Speed (m/s)", &TelemetrySample::speed, 1.0, false},
    {"Mass (t)", &TelemetrySample::mass, 1e-3, false},
    {"Thrust (kN)", &TelemetrySample::thrust, 1e-3, false},
};

struct Rgb {
    PLINT r, g, b;
};
// Colour map 0: background, ink, staging marks, grid, then one colour per body.
constexpr Rgb kPalette[] = {
    {255, 255, 255}, {0, 0, 0}, {110, 110, 110}, {225, 225, 225},
    {31, 119, 180}, {214, 39, 40}, {44, 160, 44}, {255, 127, 14}, {148, 103, 189},
    {140, 86, 75}, {227, 119, 194}, {23, 190, 207}, {188, 189, 34}, {127, 127, 127},
};
constexpr PLINT kInk = 1, kMarkColour = 2, kGridColour = 3, kFirstLineColour = 4;
constexpr size_t kLineColours = std::size(kPalette) - kFirstLineColour;
// Line styles as marks and spaces in micrometres on the page. The dashes are
// long: the svg driver writes every dash as an element of its own.
struct LineStyle {
    PLINT count;
    PLINT marks[2], spaces[2];
};
constexpr LineStyle kSolid = {0, {}, {}}, kDashed = {1, {6000}, {3000}}, kDashDotted = {2, {6000, 1200}, {2000, 2000}};
constexpr LineStyle kMarkLine = {1, {2500}, {2000}};  // the staging marks
constexpr const LineStyle* kBodyStyles[] = {&kSolid, &kDashed, &kDashDotted};
constexpr size_t kBodyStyleCount = std::size(kBodyStyles);

void Use(const LineStyle& style) {
    if (style.count == 0) {
        pllsty(1);
        return;
    }
    PLINT marks[2] = {style.marks[0], style.marks[1]}, spaces[2] = {style.spaces[0], style.spaces[1]};
    plstyl(style.count, marks, spaces);
}
static_assert(kLineColours >= 6, "the shuttle and its five spawned bodies each get a colour of their own");

// A mechanism's line in its vessel's panels.
struct Mechanism {
    std::string_view name;
    int panel;  // 0 doors, gear and payload; 1 the arm
    double (*value)(const MechanismSample&);
    size_t colour;  // of the line colours
    const LineStyle* style;
    bool steps;  // a state that changes at once: the line holds its value up to the next sample
};
template <int J>
double Joint(const MechanismSample& m) { return m.joints[J]; }
constexpr Mechanism kMechanisms[] = {
    {"doors", 0, [](const MechanismSample& m) { return m.door; }, 0, &kSolid, false},
    {"gear", 0, [](const MechanismSample& m) { return m.gear; }, 3, &kSolid, false},
    {"grappled", 0, [](const MechanismSample& m) { return m.grappled; }, 2, &kDashed, true},
    {"released", 0, [](const MechanismSample& m) { return m.released; }, 1, &kDashDotted, true},
    {stack::ARM_JOINTS[0].name, 1, Joint<0>, 0, &kSolid, false},
    {stack::ARM_JOINTS[1].name, 1, Joint<1>, 1, &kSolid, false},
    {stack::ARM_JOINTS[2].name, 1, Joint<2>, 2, &kSolid, false},
    {stack::ARM_JOINTS[3].name, 1, Joint<3>, 3, &kDashed, false},
    {stack::ARM_JOINTS[4].name, 1, Joint<4>, 4, &kDashed, false},
    {stack::ARM_JOINTS[5].name, 1, Joint<5>, 5, &kDashed, false},
};
static_assert(std::size(kMechanisms) == 4 + stack::JOINTS, "a line for each of the arm's joints");
// Each panel's title, and a shorter one for a vessel whose name leaves no room.
constexpr const char* kMechanismPanelTitles[][2] = {
    {"payload bay doors and landing gear (0 closed to 1 open), payload (0 or 1)", "doors, gear, payload"},
    {"arm joint angles", "arm"}};
constexpr const char* kMechanismPanelAxes[] = {"Position", "Angle (deg)"};

// Page layout in pixels, top to bottom: title, the strip of staging labels,
// the five panels, a panel per vessel and mechanism kind that moved, the time
// axis, then the legend of the bodies in as many columns as fit. The
// mechanisms' keys sit to the right of their panels. A vessel whose
// mechanisms all moved within a short part of the run (the launch's last
// minutes) gets its panels over that part alone, with a strip of their own
// labels above and a time axis of their own below.
constexpr PLINT kWidthPx = 1400;
constexpr double kTitlePx = 64, kStripRowPx = 24, kStripPadPx = 8, kPanelPx = 190, kGapPx = 12, kMechPanelPx = 170, kMechTitlePx = 30,
                 kAxisPx = 64, kLegendRowPx = 30, kLegendPadPx = 30;
constexpr double kZoomBelow = 0.3;  // of the run's time: a shorter span of motion gets panels of its own time
constexpr double kZoomPad = 0.1;    // of that span, either side
constexpr PLFLT kLeft = 0.085, kRight = 0.88, kKeyLeft = 0.888;
// Characters keep one size whatever the page's height (PLplot would scale
// them with it): its default at 1400 x 1000 pixels, 72 pixels an inch.
constexpr PLFLT kDefaultCharMm = 8.46667, kPxPerMm = 72 / 25.4;
constexpr PLFLT kTitleSize = 0.9, kTextSize = 0.62, kMarkTextSize = 0.55;  // scales of PLplot's default character height
// PLplot keeps its measure of text to itself: a character of the sans font is
// taken as this wide, a little more than most are.
constexpr PLFLT kCharWidthPerHeight = 0.8;
constexpr PLFLT kLineWidth = 2.0;
constexpr double kLegendSamplePx = 70, kLegendSpacingPx = 30, kKeyRowPx = 24, kKeySamplePx = 50;

double LegendCharHeightPx() { return kDefaultCharMm * kPxPerMm * kTextSize; }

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

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // A range fit for an axis: never empty, and for the quantities that are
    // at least zero starting at zero, with a little room above the highest.
    Range Padded(bool fromZero) const {
        Range r = *this;
        if (!(r.lo <= r.hi)) r = {0.0, 1.0};
        if (fromZero) r.lo = std::min(r.lo, 0.0);
        const double span = r.hi - r.lo;
        if (span <= 0) return fromZero ? Range{r.lo, r.lo + 1.0} : Range{r.lo - 0.5, r.hi + 0.5};
        if (fromZero) return {r.lo, r.hi + 0.06 * span};
        return r;
    }
    Range Widened(double share) const {
        const double span = hi - lo;
        return {lo - share * span, hi + share * span};
    }
};

// A staging mark's label in a strip above panels (page pixels).
struct PlacedLabel {
    std::string text;
    double line, start;  // x of the mark's line and of the text's left end
    int row;             // 0 nearest the panels
};

struct Strip {
    std::vector<PlacedLabel> labels;
    double bottom = 0;  // the top of the panel below
    int Rows() const {
        int rows = 1;
        for (const PlacedLabel& l : labels) rows = std::max(rows, l.row + 1);
        return rows;
    }
};

// One panel of the page: what it plots and where it sits (pixels from the top).
struct PanelPlace {
    double top, height;
    int kind;            // -1 a body panel, else the mechanism panel kind
    size_t index;        // the body panel, or the track
    Range time;          // its time axis
    bool numbered = false;  // the time axis's numbers and name below it
    double titleRaise = 0;  // px between its title and its top: a strip of labels
    bool ownTime = false;   // a vessel's panels over the part of the run its mechanisms moved in
};

struct Page {
    double heightPx = 0;
    std::vector<Strip> strips;  // the first above every panel, then one for each vessel's panels of its own time
    std::vector<PanelPlace> panels;
    double axisTop = 0, legendTop = 0;
    PLINT legendColumns = 1, legendRows = 0;
    PLFLT Y(double px) const { return 1 - px / heightPx; }  // normalised from the top in pixels
};

bool Moves(const Track& track, const Mechanism& m) {
    double first = std::numeric_limits<double>::quiet_NaN();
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

// The width a legend entry takes, in pixels, at the legend's text size.
double EntryWidthPx(const std::string& name, double charHeightPx) {
    return kLegendSamplePx + kLegendSpacingPx + static_cast<double>(name.size()) * kCharWidthPerHeight * charHeightPx;
}

// The label a mark shows: with several plug-in vessels, whose event it is.
std::string MarkLabel(const StagingMark& m, bool several) {
    return several && !m.vessel.empty() ? m.label + " (" + m.vessel + ")" : m.label;
}

// Each label beside its mark's line, right of it unless it would run past the
// panels' right edge; a label that would cover another takes the next row up,
// as many rows as it needs.
// A vessel's own strip shows its marks and those of no vessel, without its name.
std::vector<PlacedLabel> PlaceLabels(const std::vector<StagingMark>& marks, const Range& time, bool several,
                                     const std::string* own = nullptr) {
    const double left = kLeft * kWidthPx, right = kRight * kWidthPx, gap = 5;
    const double charPx = kDefaultCharMm * kPxPerMm * kMarkTextSize * kCharWidthPerHeight;
    std::vector<PlacedLabel> placed;
    std::vector<double> rowEnd;
    for (const StagingMark& m : marks) {
        if (!(m.t >= time.lo && m.t <= time.hi)) continue;
        if (own != nullptr && !m.vessel.empty() && m.vessel != *own) continue;
        PlacedLabel p{MarkLabel(m, several && own == nullptr), left + (m.t - time.lo) / (time.hi - time.lo) * (right - left),
                      0, 0};
        const double length = static_cast<double>(p.text.size()) * charPx;
        p.start = p.line + gap + length > right ? std::max(left, p.line - gap - length) : p.line + gap;
        size_t row = 0;
        while (row < rowEnd.size() && rowEnd[row] + gap > p.start) ++row;
        if (row == rowEnd.size()) rowEnd.push_back(0);
        rowEnd[row] = p.start + length;
        p.row = static_cast<int>(row);
        placed.push_back(std::move(p));
    }
    return placed;
}

Page LayOut(const std::vector<Track>& tracks, const std::vector<StagingMark>& marks, const Range& time, bool several,
            double charHeightPx) {
    Page page;
    Strip top{PlaceLabels(marks, time, several), 0};
    top.bottom = kTitlePx + top.Rows() * kStripRowPx + kStripPadPx;
    page.strips.push_back(std::move(top));
    double y = page.strips.front().bottom;
    for (size_t i = 0; i < std::size(kPanels); ++i) {
        page.panels.push_back({y, kPanelPx, -1, i, time});
        y += kPanelPx + kGapPx;
    }
    // The vessels' panels over the whole run first, under the body panels;
    // then those of their own time, each group with its axis and strip.
    for (bool ofTheirOwn : {false, true})
        for (size_t k = 0; k < tracks.size(); ++k) {
            if (!tracks[k].plugin) continue;
            const Range own = MechanismTime(tracks[k], time);
            const bool zoomed = own.lo != time.lo || own.hi != time.hi;
            if (zoomed != ofTheirOwn) continue;
            bool first = true;
            for (int kind = 0; kind < 2; ++kind) {
                if (!Moves(tracks[k], kind)) continue;
                double raise = 0;
                if (first && zoomed) {
                    // Below the panel before, its time axis; then the title and this strip.
                    page.panels.back().numbered = true;
                    y += kAxisPx - kGapPx;
                    Strip strip{PlaceLabels(marks, own, several, &tracks[k].body), 0};
                    raise = strip.Rows() * kStripRowPx + kStripPadPx;
                    strip.bottom = y + kMechTitlePx + raise;
                    y = strip.bottom - kMechTitlePx;
                    page.strips.push_back(std::move(strip));
                }
                first = false;
                y += kMechTitlePx;
                page.panels.push_back({y, kMechPanelPx, kind, k, own, false, raise, zoomed});
                y += kMechPanelPx + kGapPx;
            }
        }
    page.panels.back().numbered = true;
    page.axisTop = y - kGapPx;
    page.legendTop = page.axisTop + kAxisPx;
    double widest = 0;
    for (const Track& t : tracks) widest = std::max(widest, EntryWidthPx(t.body, charHeightPx));
    const double room = (kRight - kLeft) * kWidthPx;
    page.legendColumns = static_cast<PLINT>(std::clamp(std::floor(room / std::max(widest, 1.0)), 1.0,
                                                       static_cast<double>(std::max<size_t>(tracks.size(), 1))));
    page.legendRows = static_cast<PLINT>((tracks.size() + static_cast<size_t>(page.legendColumns) - 1) /
                                         static_cast<size_t>(page.legendColumns));
    page.heightPx = page.legendTop + page.legendRows * kLegendRowPx + kLegendPadPx;
    return page;
}

// Without the driver PLplot would ask on stdin for another device.
bool DriverInstalled(const char* name) {
    // PLplot fills arrays of the caller's, as many entries as `count` says.
    std::vector<const char*> menuArray(64), nameArray(64);
    const char** menus = menuArray.data();
    const char** names = nameArray.data();
    int count = static_cast<int>(nameArray.size());
    plgDevs(&menus, &names, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0) return true;
    return false;
}

// PLplot reads '#' as the start of a text escape: a name shows as it is written.
std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '#') out += '#';
    }
    return out;
}

// Ten colours and three styles: every pair differs up to 30 bodies, and
// bodies next to each other (the two boosters, the payload and the crew
// member, who fly together) differ in style as well.
PLINT ColourOf(size_t track) { return kFirstLineColour + static_cast<PLINT>(track % kLineColours); }
const LineStyle& StyleOf(size_t track) { return *kBodyStyles[(track + track / kLineColours) % kBodyStyleCount]; }

// World units per pixel of the panel being drawn, so that a line drops the
// points it does not need: within a third of a pixel of the line through its
// neighbours that are kept (Douglas-Peucker), a plot of an hour's samples is
// a few hundred points a line.
struct PixelScale {
    double x, y;
};
constexpr double kSimplifyPx = 0.33;

void Simplify(const std::vector<PLFLT>& xs, const std::vector<PLFLT>& ys, const PixelScale& px, std::vector<PLFLT>& outX,
              std::vector<PLFLT>& outY) {
    const size_t n = xs.size();
    std::vector<bool> keep(n, n <= 2);
    if (n > 2) {
        keep.front() = keep.back() = true;
        std::vector<std::pair<size_t, size_t>> spans{{0, n - 1}};
        while (!spans.empty()) {
            const auto [from, to] = spans.back();
            spans.pop_back();
            const double ax = xs[from] / px.x, ay = ys[from] / px.y;
            const double dx = xs[to] / px.x - ax, dy = ys[to] / px.y - ay;
            const double length = std::hypot(dx, dy);
            double worst = 0;
            size_t at = from;
            for (size_t i = from + 1; i < to; ++i) {
                const double qx = xs[i] / px.x - ax, qy = ys[i] / px.y - ay;
                const double d = length > 0 ? std::abs(qx * dy - qy * dx) / length : std::hypot(qx, qy);
                if (d > worst) worst = d, at = i;
            }
            if (worst > kSimplifyPx) {
                keep[at] = true;
                if (at - from > 1) spans.push_back({from, at});
                if (to - at > 1) spans.push_back({at, to});
            }
        }
    }
    outX.clear();
    outY.clear();
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) outX.push_back(xs[i]), outY.push_back(ys[i]);
}

void DrawLine(const std::vector<const TelemetrySample*>& samples, const std::function<double(const TelemetrySample&)>& value,
              const PixelScale& px, bool steps = false) {
    std::vector<PLFLT> xs, ys, keptX, keptY;
    // A value that is not finite breaks the line rather than the scale.
    auto flush = [&] {
        Simplify(xs, ys, px, keptX, keptY);
        if (keptX.size() > 1) plline(static_cast<PLINT>(keptX.size()), keptX.data(), keptY.data());
        if (keptX.size() == 1) plpoin(1, keptX.data(), keptY.data(), 1);
        xs.clear();
        ys.clear();
    };
    for (const TelemetrySample* s : samples) {
        const double v = value(*s);
        if (!std::isfinite(v) || !std::isfinite(s->t)) {
            flush();
            continue;
        }
        if (steps && !ys.empty() && ys.back() != v) {
            xs.push_back(s->t);
            ys.push_back(ys.back());
        }
        xs.push_back(s->t);
        ys.push_back(v);
    }
    flush();
}

PixelScale ScaleOf(const PanelPlace& place, const Range& time, const Range& y) {
    return {(time.hi - time.lo) / ((kRight - kLeft) * kWidthPx), (y.hi - y.lo) / place.height};
}

// With `own`, the panels of that vessel's own time: its marks and those of no vessel.
void DrawMarks(const Range& time, const Range& y, const std::vector<StagingMark>& marks, const std::string* own = nullptr) {
    plcol0(kMarkColour);
    Use(kMarkLine);
    plwidth(1.0);
    std::vector<double> drawn;  // several vessels' events at one time share a line
    for (const StagingMark& m : marks) {
        if (!(m.t >= time.lo && m.t <= time.hi) || std::find(drawn.begin(), drawn.end(), m.t) != drawn.end()) continue;
        if (own != nullptr && !m.vessel.empty() && m.vessel != *own) continue;
        drawn.push_back(m.t);
        pljoin(m.t, y.lo, m.t, y.hi);
    }
    Use(kSolid);
}

void DrawFrame(bool numbered, const char* label) {
    plcol0(kInk);
    plwidth(1.0);
    Use(kSolid);
    plbox(numbered ? "bcnst" : "bcst", 0, 0, "bcnstv", 0, 0);
    plmtex("l", 6.0, 0.5, 0.5, label);
    if (numbered) plmtex("b", 3.0, 0.5, 0.5, "Simulation time (s)");
}

void Grid() {
    plcol0(kGridColour);
    plwidth(1.0);
    plbox("g", 0, 0, "g", 0, 0);
}

void Viewport(const Page& page, const PanelPlace& place) {
    plvpor(kLeft, kRight, page.Y(place.top + place.height), page.Y(place.top));
}

void DrawBodyPanel(const Page& page, const PanelPlace& place, const std::vector<Track>& tracks,
                   const std::vector<StagingMark>& marks) {
    const Range& time = place.time;
    const Panel& panel = kPanels[place.index];
    Range values;
    for (const Track& track : tracks)
        for (const TelemetrySample* s : track.samples) {
            const double v = s->*panel.field * panel.scale;
            if (!panel.aboveGround || v >= 0) values.Add(v);
        }
    const Range y = values.Padded(true);
    Viewport(page, place);
    plwind(time.lo, time.hi, y.lo, y.hi);
    Grid();
    DrawMarks(time, y, marks);
    plwidth(kLineWidth);
    // Solid lines first, so that a styled line drawn over one shows both colours.
    for (bool styled : {false, true})
        for (size_t k = 0; k < tracks.size(); ++k) {
            if ((&StyleOf(k) != &kSolid) != styled) continue;
            plcol0(ColourOf(k));
            Use(StyleOf(k));
            DrawLine(tracks[k].samples, [&](const TelemetrySample& s) { return s.*panel.field * panel.scale; },
                     ScaleOf(place, time, y));
        }
    DrawFrame(place.numbered, panel.label);
}

struct LegendEntry {
    std::string text;
    PLINT colour;
    const LineStyle* style;
};

// Entries in rows of `columns`, from the top left corner (page pixels), each
// a line sample and its name; the text scale sets the row height.
void DrawEntries(const Page& page, const std::vector<LegendEntry>& entries, double left, double top, PLINT columns,
                 double columnPx, double rowPx, double samplePx, PLFLT textScale) {
    plvpor(0, 1, 0, 1);
    plwind(0, kWidthPx, 0, page.heightPx);
    plschr(0, textScale);
    for (size_t i = 0; i < entries.size(); ++i) {
        const double x = left + static_cast<double>(i % static_cast<size_t>(columns)) * columnPx;
        const double y = page.heightPx - (top + (static_cast<double>(i / static_cast<size_t>(columns)) + 0.5) * rowPx);
        plcol0(entries[i].colour);
        Use(*entries[i].style);
        plwidth(kLineWidth);
        pljoin(x + 8, y, x + samplePx - 8, y);
        Use(kSolid);
        plwidth(1.0);
        plcol0(kInk);
        plptex(x + samplePx, y, 1.0, 0.0, 0.0, Literal(entries[i].text).c_str());
    }
    plschr(0, kTextSize);
}

void DrawKey(const Page& page, const PanelPlace& place, const std::vector<const Mechanism*>& shown) {
    std::vector<LegendEntry> entries;
    for (const Mechanism* m : shown) entries.push_back({std::string(m->name), kFirstLineColour + static_cast<PLINT>(m->colour), m->style});
    DrawEntries(page, entries, kKeyLeft * kWidthPx, place.top + 4, 1, 0, kKeyRowPx, kKeySamplePx, kMarkTextSize);
}

void DrawMechanismPanel(const Page& page, const PanelPlace& place, const Track& track,
                        const std::vector<StagingMark>& marks) {
    const Range& time = place.time;
    // Only what moved: lines that stay put would lie on each other at 0.
    std::vector<const Mechanism*> shown;
    Range values;
    for (const Mechanism& m : kMechanisms) {
        if (m.panel != place.kind || !Moves(track, m)) continue;
        for (const TelemetrySample* s : track.samples) values.Add(m.value(s->mechanisms));
        shown.push_back(&m);
    }
    Range y = place.kind == 0 ? Range{0, 1} : values.Padded(false);
    y = y.Widened(0.08);
    Viewport(page, place);
    plwind(time.lo, time.hi, y.lo, y.hi);
    Grid();
    DrawMarks(time, y, marks, place.ownTime ? &track.body : nullptr);
    plwidth(kLineWidth);
    for (const LineStyle* style : {&kSolid, &kDashed, &kDashDotted})
        for (const Mechanism* m : shown) {
            if (m->style != style) continue;
            plcol0(kFirstLineColour + static_cast<PLINT>(m->colour));
            Use(*m->style);
            DrawLine(track.samples, [&](const TelemetrySample& s) { return m->value(s.mechanisms); }, ScaleOf(place, time, y),
                     m->steps);
        }
    DrawFrame(place.numbered, kMechanismPanelAxes[place.kind]);
    plschr(0, kTextSize);
    std::string title = track.body + ": " + kMechanismPanelTitles[place.kind][0];
    if (static_cast<double>(title.size()) * kDefaultCharMm * kPxPerMm * kTextSize * kCharWidthPerHeight >
        (kRight - kLeft) * kWidthPx)
        title = track.body + ": " + kMechanismPanelTitles[place.kind][1];
    plmtex("t", 0.7 + place.titleRaise / LegendCharHeightPx(), 0.0, 0.0, Literal(title).c_str());
    DrawKey(page, place, shown);
    plschr(0, kTextSize);
}

// The staging marks' labels in their strips, each with a dashed lead from its line.
void DrawMarkLabels(const Page& page) {
    plvpor(0, 1, 0, 1);
    plwind(0, kWidthPx, 0, page.heightPx);
    plschr(0, kMarkTextSize);
    for (const Strip& strip : page.strips)
        for (const PlacedLabel& l : strip.labels) {
            const double y = page.heightPx - (strip.bottom - kStripPadPx - (l.row + 0.5) * kStripRowPx);
            plcol0(kMarkColour);
            Use(kMarkLine);
            pljoin(l.line, page.heightPx - strip.bottom, l.line, y + 0.3 * kStripRowPx);
            Use(kSolid);
            plcol0(kInk);
            plptex(l.start, y, 1.0, 0.0, 0.0, Literal(l.text).c_str());
        }
    plschr(0, kTextSize);
}

void DrawLegend(const Page& page, const std::vector<Track>& tracks) {
    if (tracks.empty()) return;
    std::vector<LegendEntry> entries;
    double columnPx = 0;
    for (size_t k = 0; k < tracks.size(); ++k) {
        entries.push_back({tracks[k].body, ColourOf(k), &StyleOf(k)});
        columnPx = std::max(columnPx, EntryWidthPx(tracks[k].body, LegendCharHeightPx()));
    }
    const double left = kLeft * kWidthPx, top = page.legendTop;
    const double right = left + columnPx * page.legendColumns, bottom = top + kLegendRowPx * page.legendRows;
    plvpor(0, 1, 0, 1);
    plwind(0, kWidthPx, 0, page.heightPx);
    plcol0(kInk);
    plwidth(1.0);
    const PLFLT xs[] = {left - 6, right, right, left - 6, left - 6};
    const PLFLT ys[] = {page.heightPx - top + 4, page.heightPx - top + 4, page.heightPx - bottom - 4,
                        page.heightPx - bottom - 4, page.heightPx - top + 4};
    plline(5, xs, ys);
    DrawEntries(page, entries, left, top, page.legendColumns, columnPx, kLegendRowPx, kLegendSamplePx, kTextSize);
}

Range TimeRange(const std::vector<TelemetrySample>& samples) {
    Range time;
    for (const TelemetrySample& s : samples) time.Add(s.t);
    return time.Padded(false);
}

bool SeveralPlugins(const std::vector<Track>& tracks) {
    return std::count_if(tracks.begin(), tracks.end(), [](const Track& t) { return t.plugin; }) > 1;
}

void Draw(const Page& page, const std::vector<Track>& tracks, const std::vector<StagingMark>& marks) {
    pladv(0);
    plsyax(7, 0);  // thrust in kN runs to five digits: no exponent label
    plcol0(kInk);
    plvpor(kLeft, kRight, page.Y(kTitlePx), page.Y(4));
    plschr(0, kTitleSize);
    plmtex("t", -1.5, 0.5, 0.5, "Flight telemetry over simulation time");
    plschr(0, kTextSize);
    for (size_t i = 0; i < page.panels.size(); ++i) {
        const PanelPlace& p = page.panels[i];
        if (p.kind < 0)
            DrawBodyPanel(page, p, tracks, marks);
        else
            DrawMechanismPanel(page, p, tracks[p.index], marks);
    }
    DrawMarkLabels(page);
    DrawLegend(page, tracks);
}

// One plot into `file` on PLplot's `device`, in a stream of its own, ended
// before returning, so that the next plot of this process starts from a clean state.
void DrawPlot(const char* device, const char* file, const std::vector<TelemetrySample>& samples,
              const std::vector<StagingMark>& marks) {
    PLINT previous = 0;
    plgstrm(&previous);
    PLINT stream = 0;
    plmkstrm(&stream);
    plsdev(device);
    plsfnam(file);
    const std::vector<Track> tracks = TracksByBody(samples);
    const Range time = TimeRange(samples);
    const Page page = LayOut(tracks, marks, time, SeveralPlugins(tracks), LegendCharHeightPx());
    plspage(0, 0, kWidthPx, static_cast<PLINT>(std::lround(page.heightPx)), 0, 0);
    plscmap0n(static_cast<PLINT>(std::size(kPalette)));
    for (size_t i = 0; i < std::size(kPalette); ++i)
        plscol0(static_cast<PLINT>(i), kPalette[i].r, kPalette[i].g, kPalette[i].b);
    plinit();
    plschr(kDefaultCharMm, kTextSize);
    Draw(page, tracks, marks);
    plend1();
    plsstrm(previous);
}

LineLook LookOf(size_t body) {
    const Rgb& c = kPalette[ColourOf(body)];
    const LineStyle* style = &StyleOf(body);
    return {c.r, c.g, c.b, static_cast<int>(std::find(std::begin(kBodyStyles), std::end(kBodyStyles), style) - std::begin(kBodyStyles))};
}

constexpr PlotLibrary kLibrary{&DriverInstalled, &DrawPlot, &LookOf};

}  // namespace

}  // namespace kelvane

extern "C" [[gnu::visibility("default")]] const kelvane::PlotLibrary* kelvane_plot_library() { return &kelvane::kLibrary; }
