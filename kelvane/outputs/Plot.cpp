// The plot drawing, built as a library of its own (libkelvaneplot.so) that a
// run loads only when it draws a plot: PLplot and the ten libraries under it
// stay out of every other run's start. The page is laid out first
// (outputs/PlotLayout.h); this draws it.
#include "kelvane/outputs/Outputs.h"
#include "kelvane/outputs/PlotLayout.h"
#include "kelvane/outputs/PlotLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <plplot/plplot.h>

namespace kelvane {

namespace {

using namespace plot;

// Line styles as marks and spaces in micrometres on the page, in the order
// of plot::Style. The dashes are long: the svg driver writes every dash as
// an element of its own.
struct LineStyle {
    PLINT count;
    PLINT marks[2], spaces[2];
};
constexpr LineStyle kStyles[] = {{0, {}, {}}, {1, {6000}, {3000}}, {2, {6000, 1200}, {2000, 2000}}};
constexpr LineStyle kMarkLine = {1, {2500}, {2000}};  // the event lines

void Use(const LineStyle& style) {
    if (style.count == 0) {
        pllsty(1);
        return;
    }
    PLINT marks[2] = {style.marks[0], style.marks[1]}, spaces[2] = {style.spaces[0], style.spaces[1]};
    plstyl(style.count, marks, spaces);
}
void Use(Style style) { Use(kStyles[style]); }

constexpr PLFLT kLineWidth = 2.0;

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

// A line's finite runs of points, each simplified to the panel's pixels.
void DrawLine(const Line& line, const PixelScale& px) {
    std::vector<PLFLT> xs, ys, keptX, keptY;
    auto flush = [&] {
        Simplify(xs, ys, px, keptX, keptY);
        if (keptX.size() > 1) plline(static_cast<PLINT>(keptX.size()), keptX.data(), keptY.data());
        if (keptX.size() == 1) plpoin(1, keptX.data(), keptY.data(), 1);
        xs.clear();
        ys.clear();
    };
    for (size_t i = 0; i < line.t.size(); ++i) {
        if (!std::isfinite(line.v[i]) || !std::isfinite(line.t[i])) {
            flush();
            continue;
        }
        xs.push_back(line.t[i]);
        ys.push_back(line.v[i]);
    }
    flush();
}

void DrawFrame(bool numbered, const std::string& axis) {
    plcol0(kInk);
    plwidth(1.0);
    Use(kSolid);
    plbox(numbered ? "bcnst" : "bcst", 0, 0, "bcnstv", 0, 0);
    plmtex("l", 6.0, 0.5, 0.5, axis.c_str());
    if (numbered) plmtex("b", 3.0, 0.5, 0.5, "Simulation time (s)");
}

struct KeyEntry {
    std::string text;
    PLINT colour;
    Style style;
};

// The page in pixels as PLplot's window, from its bottom left corner.
void PageWindow(const Page& page) {
    plvpor(0, 1, 0, 1);
    plwind(0, kWidthPx, 0, page.heightPx);
}

// Entries in rows of `columns`, from the top left corner (page pixels), each
// a line sample and its name; the text scale sets the row height.
void DrawEntries(const Page& page, const std::vector<KeyEntry>& entries, double left, double top, PLINT columns,
                 double columnPx, double rowPx, double samplePx, PLFLT textScale) {
    PageWindow(page);
    plschr(0, textScale);
    for (size_t i = 0; i < entries.size(); ++i) {
        const double x = left + static_cast<double>(i % static_cast<size_t>(columns)) * columnPx;
        const double y = page.heightPx - (top + (static_cast<double>(i / static_cast<size_t>(columns)) + 0.5) * rowPx);
        plcol0(entries[i].colour);
        Use(entries[i].style);
        plwidth(kLineWidth);
        pljoin(x + 8, y, x + samplePx - 8, y);
        Use(kSolid);
        plwidth(1.0);
        plcol0(kInk);
        plptex(x + samplePx, y, 1.0, 0.0, 0.0, Literal(entries[i].text).c_str());
    }
    plschr(0, kTextSize);
}

void DrawPanel(const Page& page, const Panel& panel) {
    const Range& time = panel.time;
    const Range& y = panel.y;
    plvpor(kLeft, kRight, page.Y(panel.top + panel.height), page.Y(panel.top));
    plwind(time.lo, time.hi, y.lo, y.hi);
    plcol0(kGridColour);
    plwidth(1.0);
    plbox("g", 0, 0, "g", 0, 0);
    plcol0(kMarkColour);
    Use(kMarkLine);
    for (double t : panel.marks) pljoin(t, y.lo, t, y.hi);
    plwidth(kLineWidth);
    const PixelScale px{(time.hi - time.lo) / ((kRight - kLeft) * kWidthPx), (y.hi - y.lo) / panel.height};
    for (const Line& line : panel.lines) {
        plcol0(line.colour);
        Use(line.style);
        DrawLine(line, px);
    }
    DrawFrame(panel.numbered, panel.axis);
    if (!panel.title.empty())
        plmtex("t", 1.0 + panel.titleRaise / CharHeightPx(kTextSize), 0.0, 0.0, Literal(panel.title).c_str());
    if (panel.keyed) {
        std::vector<KeyEntry> key;
        for (const Line& line : panel.lines) key.push_back({line.name, line.colour, line.style});
        DrawEntries(page, key, kKeyLeft * kWidthPx, panel.top + 4, 1, 0, kKeyRowPx, kKeySamplePx, kMarkTextSize);
    }
}

// The event labels in their strips, each with a dashed lead up from each of
// its lines; the leads of a label naming several events are joined at the
// top, the text beside the join.
void DrawLabels(const Page& page) {
    PageWindow(page);
    plschr(0, kMarkTextSize);
    for (const Strip& strip : page.strips)
        for (const Label& l : strip.labels) {
            const double y = page.heightPx - (strip.bottom - kStripPadPx - (l.row + 0.5) * kStripRowPx);
            const double leadTop = y + 0.3 * kStripRowPx;
            plcol0(kMarkColour);
            Use(kMarkLine);
            for (double x : l.lines) pljoin(x, page.heightPx - strip.bottom, x, leadTop);
            Use(kSolid);
            if (l.lines.size() > 1) pljoin(l.lines.front(), leadTop, l.lines.back(), leadTop);
            plcol0(kInk);
            plptex(l.anchor, y, 1.0, 0.0, l.leftOfLines ? 1.0 : 0.0, Literal(l.text).c_str());
        }
    plschr(0, kTextSize);
}

void DrawLegend(const Page& page) {
    if (page.legend.empty()) return;
    std::vector<KeyEntry> entries;
    for (const LegendEntry& e : page.legend) entries.push_back({e.text, e.colour, e.style});
    const double left = kLeft * kWidthPx, top = page.legendTop;
    const double right = left + page.legendColumnPx * page.legendColumns, bottom = top + kLegendRowPx * page.legendRows;
    PageWindow(page);
    plcol0(kInk);
    plwidth(1.0);
    const PLFLT xs[] = {left - 6, right, right, left - 6, left - 6};
    const PLFLT ys[] = {page.heightPx - top + 4, page.heightPx - top + 4, page.heightPx - bottom - 4,
                        page.heightPx - bottom - 4, page.heightPx - top + 4};
    plline(5, xs, ys);
    DrawEntries(page, entries, left, top, page.legendColumns, page.legendColumnPx, kLegendRowPx, kLegendSamplePx,
                kTextSize);
}

void Draw(const Page& page) {
    pladv(0);
    plsyax(7, 0);  // thrust in kN runs to five digits: no exponent label
    plcol0(kInk);
    plvpor(kLeft, kRight, page.Y(kTitlePx), page.Y(4));
    plschr(0, kTitleSize);
    plmtex("t", -1.5, 0.5, 0.5, "Flight telemetry over simulation time");
    plschr(0, kTextSize);
    if (page.panels.empty()) plmtex("t", -4.5, 0.5, 0.5, "No telemetry samples");
    for (const Panel& panel : page.panels) DrawPanel(page, panel);
    DrawLabels(page);
    DrawLegend(page);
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
    const Page page = LayOut(samples, marks);
    plspage(0, 0, static_cast<PLINT>(kWidthPx), static_cast<PLINT>(std::lround(page.heightPx)), 0, 0);
    plscmap0n(static_cast<PLINT>(std::size(kPalette)));
    for (size_t i = 0; i < std::size(kPalette); ++i)
        plscol0(static_cast<PLINT>(i), kPalette[i].r, kPalette[i].g, kPalette[i].b);
    plinit();
    plschr(kDefaultCharMm, kTextSize);
    Draw(page);
    plend1();
    plsstrm(previous);
}

LineLook LookOf(size_t body) {
    const Rgb& c = kPalette[ColourOf(body)];
    return {c.r, c.g, c.b, StyleOf(body)};
}

constexpr PlotLibrary kLibrary{&DriverInstalled, &DrawPlot, &LookOf, &LayOut};

}  // namespace

}  // namespace kelvane

extern "C" [[gnu::visibility("default")]] const kelvane::PlotLibrary* kelvane_plot_library() { return &kelvane::kLibrary; }
