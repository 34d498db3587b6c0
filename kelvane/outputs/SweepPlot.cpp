// The sweep picture, drawn by PLplot in the plot library: a grid of
// histograms, one per outcome, then a row per varied number of its scatter
// against the main outcomes.
#include "kelvane/outputs/SweepPlotLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <plplot/plplot.h>

namespace kelvane {

namespace {

struct Rgb {
    PLINT r, g, b;
};
// Colour map 0: background, ink, grid, bars, points, the mean's line.
constexpr Rgb kPalette[] = {{255, 255, 255}, {0, 0, 0}, {225, 225, 225}, {31, 119, 180}, {214, 39, 40}, {44, 160, 44}};
constexpr PLINT kInk = 1, kGridColour = 2, kBarColour = 3, kPointColour = 4, kMeanColour = 5;

// Page layout in pixels: the title, then rows of panels, kColumns a row.
// The page is kept small: writing its PNG is most of the time a sweep of a
// few dozen short runs spends outside them.
constexpr PLINT kWidthPx = 1200;
constexpr int kColumns = 4;
constexpr double kTitlePx = 60, kSectionPx = 36, kPanelPx = 170, kRowGapPx = 72, kBottomPx = 24;
constexpr double kLeft = 0.07, kRight = 0.98, kColumnGap = 0.07;
constexpr PLFLT kDefaultCharMm = 8.46667, kTitleSize = 0.75, kTextSize = 0.5;
constexpr PLFLT kPointSize = 0.45;
// Bins: the square root of the count, between these.
constexpr int kLeastBins = 5, kMostBins = 40;

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool Empty() const { return !(lo <= hi); }
    // Room either side; a column of one value gets a span around it.
    Range Padded() const {
        if (Empty()) return {0, 1};
        const double span = hi - lo;
        if (span <= 0) {
            const double half = lo == 0 ? 0.5 : std::abs(lo) * 1e-6;
            return {lo - half, hi + half};
        }
        return {lo - 0.04 * span, hi + 0.04 * span};
    }
};

// An axis over a spread small beside its values (a time near 590 s that
// varies by a second) counts from a round number near them, which its label
// names: "tank_separation_s - 590". Its numbers then stay short and apart.
struct Axis {
    Range range;
    double offset = 0;
    std::string label;
};
constexpr double kOffsetBelow = 0.025;  // of the values' size: a narrower span counts from an offset

std::string Short(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

Axis AxisOf(const Range& values, const std::string& name) {
    Axis a{values.Padded(), 0, name};
    const double span = a.range.hi - a.range.lo, size = std::max(std::abs(a.range.lo), std::abs(a.range.hi));
    if (values.Empty() || !(span < kOffsetBelow * size)) return a;
    const double unit = std::pow(10.0, std::floor(std::log10(span)) + 1);
    a.offset = std::round((a.range.lo + a.range.hi) / 2 / unit) * unit;
    a.range = {a.range.lo - a.offset, a.range.hi - a.offset};
    a.label = name + (a.offset < 0 ? " + " + Short(-a.offset) : " - " + Short(a.offset));
    return a;
}

Range RangeOf(const std::vector<double>& values) {
    Range r;
    for (double v : values) r.Add(v);
    return r;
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

struct Page {
    double heightPx = 0;
    PLFLT Y(double px) const { return 1 - px / heightPx; }
};

void Viewport(const Page& page, double top, int column) {
    const double width = (kRight - kLeft - (kColumns - 1) * kColumnGap) / kColumns;
    const double left = kLeft + column * (width + kColumnGap);
    plvpor(left, left + width, page.Y(top + kPanelPx), page.Y(top));
}

void Frame(const Range& x, const Range& y, const std::string& xLabel, const std::string& yLabel) {
    plwind(x.lo, x.hi, y.lo, y.hi);
    plcol0(kGridColour);
    plwidth(1.0);
    plbox("g", 0, 0, "g", 0, 0);
    plcol0(kInk);
    plbox("bcnst", 0, 0, "bcnstv", 0, 0);
    plmtex("b", 3.2, 0.5, 0.5, Literal(xLabel).c_str());
    if (!yLabel.empty()) plmtex("l", 6.0, 0.5, 0.5, Literal(yLabel).c_str());
}

bool Constant(const std::vector<double>& values) {
    const Range r = RangeOf(values);
    return !r.Empty() && r.lo == r.hi;
}

void Histogram(const Page& page, double top, int column, const SweepColumn& c) {
    std::vector<double> values;
    for (double v : c.values)
        if (std::isfinite(v)) values.push_back(v);
    Viewport(page, top, column);
    if (values.empty() || Constant(values)) {
        // A column without a spread shows its one value, not a bar on an axis of equal numbers.
        plwind(0, 1, 0, 1);
        plcol0(kInk);
        plbox("bc", 0, 0, "bc", 0, 0);
        plmtex("b", 3.2, 0.5, 0.5, Literal(c.name).c_str());
        plptex(0.5, 0.5, 1, 0, 0.5, values.empty() ? "no run gave it" : ("every run: " + Short(values[0])).c_str());
        return;
    }
    const Axis x = AxisOf(RangeOf(values), c.name);
    const int bins = std::clamp(static_cast<int>(std::lround(std::sqrt(static_cast<double>(values.size())))), kLeastBins,
                                kMostBins);
    std::vector<double> counts(static_cast<std::size_t>(bins), 0);
    const double width = (x.range.hi - x.range.lo) / bins;
    for (double v : values)
        counts[static_cast<std::size_t>(std::clamp(static_cast<int>((v - x.offset - x.range.lo) / width), 0, bins - 1))] += 1;
    const double most = *std::max_element(counts.begin(), counts.end());
    Frame(x.range, {0, most * 1.1}, x.label, column == 0 ? "runs" : "");
    plcol0(kBarColour);
    for (int b = 0; b < bins; ++b) {
        if (counts[static_cast<std::size_t>(b)] == 0) continue;
        const PLFLT x0 = x.range.lo + b * width, x1 = x0 + width, h = counts[static_cast<std::size_t>(b)];
        PLFLT xs[] = {x0, x1, x1, x0}, ys[] = {0, 0, h, h};
        plfill(4, xs, ys);
    }
    double sum = 0;
    for (double v : values) sum += v - x.offset;
    const double mean = sum / static_cast<double>(values.size());
    plcol0(kMeanColour);
    plwidth(2.0);
    pljoin(mean, 0, mean, most * 1.1);
    plwidth(1.0);
}

void Scatter(const Page& page, double top, int column, const SweepColumn& varied, const SweepColumn& outcome) {
    std::vector<PLFLT> xs, ys;
    for (std::size_t i = 0; i < varied.values.size() && i < outcome.values.size(); ++i)
        if (std::isfinite(varied.values[i]) && std::isfinite(outcome.values[i]))
            xs.push_back(varied.values[i]), ys.push_back(outcome.values[i]);
    const Axis x = AxisOf(RangeOf(xs), varied.name), y = AxisOf(RangeOf(ys), outcome.name);
    for (PLFLT& v : xs) v -= x.offset;
    for (PLFLT& v : ys) v -= y.offset;
    Viewport(page, top, column);
    Frame(x.range, y.range, x.label, y.label);
    plcol0(kPointColour);
    plssym(0, kPointSize);
    if (!xs.empty()) plpoin(static_cast<PLINT>(xs.size()), xs.data(), ys.data(), 17);
}

void Section(const Page& page, double top, const std::string& text) {
    plvpor(kLeft, kRight, page.Y(top + kSectionPx), page.Y(top));
    plwind(0, 1, 0, 1);
    plcol0(kInk);
    plschr(0, kTextSize * 1.2);
    plptex(0, 0.35, 1, 0, 0, Literal(text).c_str());
    plschr(0, kTextSize);
}

int Rows(std::size_t panels) { return static_cast<int>((panels + kColumns - 1) / kColumns); }

void DrawSweep(const char* device, const char* file, const std::string& title, const std::vector<SweepColumn>& outcomes,
               const std::vector<SweepColumn>& varied, const std::vector<SweepColumn>& main) {
    const std::size_t against = std::min(main.size(), static_cast<std::size_t>(kColumns));
    const int histogramRows = Rows(outcomes.size());
    const int scatterRows = against > 0 ? static_cast<int>(varied.size()) : 0;
    Page page;
    page.heightPx = kTitlePx + kSectionPx + histogramRows * (kPanelPx + kRowGapPx) +
                    (scatterRows > 0 ? kSectionPx + scatterRows * (kPanelPx + kRowGapPx) : 0) + kBottomPx;
    PLINT previous = 0, stream = 0;
    plgstrm(&previous);
    plmkstrm(&stream);
    plsdev(device);
    plsfnam(file);
    plspage(0, 0, kWidthPx, static_cast<PLINT>(std::lround(page.heightPx)), 0, 0);
    plscmap0n(static_cast<PLINT>(std::size(kPalette)));
    for (std::size_t i = 0; i < std::size(kPalette); ++i)
        plscol0(static_cast<PLINT>(i), kPalette[i].r, kPalette[i].g, kPalette[i].b);
    plinit();
    pladv(0);
    plschr(kDefaultCharMm, kTitleSize);
    plcol0(kInk);
    plvpor(kLeft, kRight, page.Y(kTitlePx), page.Y(4));
    plmtex("t", -1.6, 0.5, 0.5, Literal(title).c_str());
    plschr(0, kTextSize);
    plsyax(5, 0);

    const std::size_t n = outcomes.empty() ? 0 : outcomes.front().values.size();
    double top = kTitlePx;
    Section(page, top, "Outcomes of the " + std::to_string(n) + " runs that ended well (the green line: the mean)");
    top += kSectionPx;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Histogram(page, top + static_cast<double>(i / kColumns) * (kPanelPx + kRowGapPx), static_cast<int>(i % kColumns),
                  outcomes[i]);
    }
    top += histogramRows * (kPanelPx + kRowGapPx);
    if (scatterRows > 0) {
        Section(page, top, "Each varied number against the main outcomes");
        top += kSectionPx;
        for (const SweepColumn& v : varied) {
            for (std::size_t k = 0; k < against; ++k) Scatter(page, top, static_cast<int>(k), v, main[k]);
            top += kPanelPx + kRowGapPx;
        }
    }
    plend1();
    plsstrm(previous);
}

constexpr SweepPlotLibrary kLibrary{&DrawSweep};

}  // namespace

}  // namespace kelvane

extern "C" [[gnu::visibility("default")]] const kelvane::SweepPlotLibrary* kelvane_sweep_plot_library() {
    return &kelvane::kLibrary;
}
