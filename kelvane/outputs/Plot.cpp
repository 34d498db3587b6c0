#include "kelvane/outputs/AtomicOutput.h"
#include "kelvane/outputs/Outputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include <sys/stat.h>

#include <plplot/plplot.h>

namespace kelvane {

namespace {

struct Device {
    const char* extension;
    const char* name;
};
constexpr Device kDevices[] = {{".png", "pngcairo"}, {".svg", "svgcairo"}};

struct Panel {
    const char* label;
    double TelemetrySample::*field;
    double scale;  // from the sample's SI unit to the axis unit
};
constexpr Panel kPanels[] = {
    {"Altitude (km)", &TelemetrySample::altitude, 1e-3},
    {"Speed (m/s)", &TelemetrySample::speed, 1.0},
    {"Mass (t)", &TelemetrySample::mass, 1e-3},
    {"Thrust (kN)", &TelemetrySample::thrust, 1e-3},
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
constexpr PLINT kMarkLine = 2, kDashedLine = 3;  // PLplot's short and long dashes
static_assert(kLineColours >= 6, "the shuttle and its five spawned bodies each get a colour of their own");

constexpr PLINT kWidthPx = 1400, kHeightPx = 1000;
// Page layout in normalised coordinates: the panels, the strip of staging
// labels above them, the title above that, and the legend to the right.
constexpr PLFLT kLeft = 0.085, kRight = 0.85, kBottom = 0.07, kPanelsTop = 0.83, kStripTop = 0.935, kGap = 0.012;
constexpr PLFLT kLegendLeft = 0.865, kLegendRight = 0.995;
constexpr PLFLT kTitleSize = 0.9, kTextSize = 0.62, kMarkTextSize = 0.55;  // scales of PLplot's default character height
constexpr PLFLT kCharWidthPerHeight = 0.75;
constexpr PLFLT kLineWidth = 2.0;

// One body's samples, in the order they came.
struct Track {
    std::string body;
    std::vector<const TelemetrySample*> samples;
};

std::vector<Track> TracksByBody(const std::vector<TelemetrySample>& samples) {
    std::vector<Track> tracks;
    for (const TelemetrySample& s : samples) {
        auto it = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.body == s.body; });
        if (it == tracks.end()) it = tracks.insert(tracks.end(), Track{s.body, {}});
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
};

const Device* DeviceFor(const std::string& path) {
    for (const Device& d : kDevices) {
        const size_t n = std::strlen(d.extension);
        if (path.size() <= n) continue;
        bool same = true;
        for (size_t i = 0; i < n; ++i)
            same = same && std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) == d.extension[i];
        if (same) return &d;
    }
    return nullptr;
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

PLINT ColourOf(size_t track) { return kFirstLineColour + static_cast<PLINT>(track % kLineColours); }
bool IsDashed(size_t track) { return track % 2 == 1; }

void DrawTrack(const Track& track, size_t index, const Panel& panel) {
    plcol0(ColourOf(index));
    pllsty(IsDashed(index) ? kDashedLine : 1);
    std::vector<PLFLT> xs, ys;
    // A value that is not finite breaks the line rather than the scale.
    auto flush = [&] {
        if (xs.size() > 1) plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
        if (xs.size() == 1) plpoin(1, xs.data(), ys.data(), 1);
        xs.clear();
        ys.clear();
    };
    for (const TelemetrySample* s : track.samples) {
        const double v = s->*panel.field * panel.scale;
        if (!std::isfinite(v) || !std::isfinite(s->t)) {
            flush();
            continue;
        }
        xs.push_back(s->t);
        ys.push_back(v);
    }
    flush();
}

void DrawPanel(size_t index, const Range& time, const std::vector<Track>& tracks, const std::vector<StagingMark>& marks) {
    const Panel& panel = kPanels[index];
    const size_t count = std::size(kPanels);
    const PLFLT height = (kPanelsTop - kBottom - kGap * static_cast<PLFLT>(count - 1)) / static_cast<PLFLT>(count);
    const PLFLT top = kPanelsTop - static_cast<PLFLT>(index) * (height + kGap);
    const bool last = index + 1 == count;

    Range values;
    for (const Track& track : tracks)
        for (const TelemetrySample* s : track.samples) values.Add(s->*panel.field * panel.scale);
    const Range y = values.Padded(true);

    plvpor(kLeft, kRight, top - height, top);
    plwind(time.lo, time.hi, y.lo, y.hi);

    plcol0(kGridColour);
    plwidth(1.0);
    plbox("g", 0, 0, "g", 0, 0);

    plcol0(kMarkColour);
    pllsty(kMarkLine);
    for (const StagingMark& m : marks)
        if (m.t >= time.lo && m.t <= time.hi) pljoin(m.t, y.lo, m.t, y.hi);
    pllsty(1);

    plwidth(kLineWidth);
    // Bodies flying together (the two boosters, the payload and the crew
    // member) share a line: every other body is dashed and drawn after the
    // solid ones, so both colours show.
    for (bool dashed : {false, true})
        for (size_t k = 0; k < tracks.size(); ++k)
            if (IsDashed(k) == dashed) DrawTrack(tracks[k], k, panel);
    pllsty(1);

    plcol0(kInk);
    plwidth(1.0);
    plbox(last ? "bcnst" : "bcst", 0, 0, "bcnstv", 0, 0);
    plmtex("l", 6.0, 0.5, 0.5, panel.label);
    if (last) plmtex("b", 3.0, 0.5, 0.5, "Simulation time (s)");
}

// The staging marks' labels sit in a strip above the first panel, each beside
// a dashed lead from its line; a label that would cover another takes the next
// row up, and when every row is taken it goes where the shortest row ends.
void DrawMarkLabels(const Range& time, const std::vector<StagingMark>& marks) {
    constexpr int kRows = 4;
    plvpor(kLeft, kRight, kPanelsTop, kStripTop);
    plwind(time.lo, time.hi, 0.0, kRows);
    // Text lengths come in millimetres: world units of x per millimetre here.
    PLFLT pageXmin, pageXmax, pageYmin, pageYmax;
    plgspa(&pageXmin, &pageXmax, &pageYmin, &pageYmax);
    const PLFLT perMm = (time.hi - time.lo) / ((kRight - kLeft) * (pageXmax - pageXmin));
    const PLFLT gap = 1.5 * perMm;

    PLFLT rowEnd[kRows];
    std::fill(std::begin(rowEnd), std::end(rowEnd), -std::numeric_limits<PLFLT>::infinity());
    plschr(0, kMarkTextSize);
    PLFLT defaultHeight, charHeight;
    plgchr(&defaultHeight, &charHeight);
    for (const StagingMark& m : marks) {
        if (!(m.t >= time.lo && m.t <= time.hi)) continue;
        // PLplot keeps its measure of text to itself: a character of the sans
        // font is taken as this wide, a little more than most are.
        const PLFLT length = static_cast<PLFLT>(m.label.size()) * kCharWidthPerHeight * charHeight * perMm;
        // Left of its line where it would run past the right edge.
        const bool leftOfLine = m.t + gap + length > time.hi;
        const PLFLT from = leftOfLine ? m.t - gap - length : m.t + gap;
        int row = 0;
        while (row < kRows && rowEnd[row] + gap > from) ++row;
        PLFLT start = from;
        if (row == kRows) {
            row = static_cast<int>(std::min_element(std::begin(rowEnd), std::end(rowEnd)) - std::begin(rowEnd));
            start = rowEnd[row] + gap;
        }
        rowEnd[row] = start + length;
        const PLFLT baseline = row + 0.5;  // plptex centres the text on it
        plcol0(kMarkColour);
        pllsty(kMarkLine);
        pljoin(m.t, 0.0, m.t, baseline + 0.3);
        pllsty(1);
        plcol0(kInk);
        plptex(start, baseline, 1.0, 0.0, 0.0, Literal(m.label).c_str());
    }
    plschr(0, kTextSize);
}

void DrawLegend(const std::vector<Track>& tracks) {
    const size_t n = tracks.size();
    if (n == 0) return;
    std::vector<PLINT> options(n, PL_LEGEND_LINE), textColours(n, kInk), lineColours(n), lineStyles(n);
    std::vector<PLFLT> lineWidths(n, kLineWidth);
    std::vector<std::string> names(n);
    std::vector<const char*> texts(n);
    for (size_t k = 0; k < n; ++k) {
        lineColours[k] = ColourOf(k);
        lineStyles[k] = IsDashed(k) ? kDashedLine : 1;
        names[k] = Literal(tracks[k].body);
        texts[k] = names[k].c_str();
    }
    PLFLT width = 0, height = 0;
    plcol0(kInk);
    plvpor(kLegendLeft, kLegendRight, kBottom, kPanelsTop);
    plwind(0, 1, 0, 1);
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_LEFT | PL_POSITION_TOP | PL_POSITION_INSIDE, 0.0, 0.0, 0.25, 0, kInk, 1, 0, 0,
             static_cast<PLINT>(n), options.data(), 1.0, kTextSize, 2.0, 0.0, textColours.data(), texts.data(), nullptr,
             nullptr, nullptr, nullptr, lineColours.data(), lineStyles.data(), lineWidths.data(), nullptr, nullptr,
             nullptr, nullptr);
}

void Draw(const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks) {
    const std::vector<Track> tracks = TracksByBody(samples);
    Range time;
    for (const TelemetrySample& s : samples) time.Add(s.t);
    time = time.Padded(false);

    pladv(0);
    plsyax(7, 0);  // thrust in kN runs to five digits: no exponent label
    plcol0(kInk);
    plvpor(kLeft, kRight, kStripTop, 0.99);
    plschr(0, kTitleSize);
    plmtex("t", -1.5, 0.5, 0.5, "Flight telemetry over simulation time");
    plschr(0, kTextSize);
    for (size_t i = 0; i < std::size(kPanels); ++i) DrawPanel(i, time, tracks, marks);
    DrawMarkLabels(time, marks);
    DrawLegend(tracks);
}

}  // namespace

bool PlotKindKnown(const std::string& path, std::string& error) {
    const Device* device = DeviceFor(path);
    if (device == nullptr) {
        error = FileError(path, "a plot is written as .png or .svg");
        return false;
    }
    if (!DriverInstalled(device->name)) {
        error = FileError(path, std::string("PLplot has no '") + device->name + "' driver installed");
        return false;
    }
    return true;
}

bool WritePlot(const std::string& path, const std::vector<TelemetrySample>& samples,
               const std::vector<StagingMark>& marks, std::string& error) {
    if (!PlotKindKnown(path, error)) return false;
    AtomicOutput out;
    return out.Open(path, error) && WritePlot(out, samples, marks, error) && out.Commit(error);
}

bool WritePlot(AtomicOutput& out, const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks,
               std::string& error) {
    const std::string& path = out.Path();
    if (!PlotKindKnown(path, error)) return false;
    const Device* device = DeviceFor(path);
    // PLplot opens the file by name: it writes into the temporary file reserved
    // for it, which then takes the target's name as any other output does.
    if (!out.Close(error)) return false;

    // Each plot gets a stream of its own, ended before returning, so that the
    // next plot of this process starts from a clean state.
    PLINT previous = 0;
    plgstrm(&previous);
    PLINT stream = 0;
    plmkstrm(&stream);
    plsdev(device->name);
    plsfnam(out.TempPath().c_str());
    plspage(0, 0, kWidthPx, kHeightPx, 0, 0);
    plscmap0n(static_cast<PLINT>(std::size(kPalette)));
    for (size_t i = 0; i < std::size(kPalette); ++i)
        plscol0(static_cast<PLINT>(i), kPalette[i].r, kPalette[i].g, kPalette[i].b);
    plinit();
    Draw(samples, marks);
    plend1();
    plsstrm(previous);

    struct stat written {};
    if (::stat(out.TempPath().c_str(), &written) != 0 || written.st_size == 0) {
        error = FileError(path, "the plotting library wrote nothing");
        return false;
    }
    return true;
}

}  // namespace kelvane

// Fontconfig, under the cairo drivers, keeps its font cache until the process
// ends; the leak checker of a sanitized build is told so rather than failing
// every program that plots.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
