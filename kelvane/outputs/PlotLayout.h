// What the flight plot shows and where, decided before a line is drawn: its
// panels and the lines in each, the event labels above them, the legend.
// Plot.cpp draws a page with PLplot; the plot library hands a page out as
// well (PlotLibrary::layOut), so that what the drawing decided can be read.
#pragma once

#include "kelvane/outputs/Outputs.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace kelvane::plot {

// The page in pixels: this wide, the panels between these shares of its
// width, the keys of mechanism panels right of them.
constexpr double kWidthPx = 1400;
constexpr double kLeft = 0.085, kRight = 0.88, kKeyLeft = 0.888;
constexpr double kPanelsLeftPx = kLeft * kWidthPx, kPanelsRightPx = kRight * kWidthPx;
// Characters keep one size whatever the page's height (PLplot would scale
// them with it): its default at 1400 x 1000 pixels, 72 pixels an inch.
constexpr double kDefaultCharMm = 8.46667, kPxPerMm = 72 / 25.4;
constexpr double kTitleSize = 0.9, kTextSize = 0.62, kMarkTextSize = 0.55;  // scales of PLplot's default character height
constexpr double kTitlePx = 64, kStripRowPx = 24, kStripPadPx = 8;
constexpr double kLegendSamplePx = 70, kLegendSpacingPx = 30, kLegendRowPx = 30, kLegendPadPx = 30;
constexpr double kKeyRowPx = 24, kKeySamplePx = 50;

/// The height of a character at a scale of PLplot's default, in pixels.
constexpr double CharHeightPx(double scale) { return kDefaultCharMm * kPxPerMm * scale; }
/// The width a text takes at that scale, in pixels: PLplot keeps its measure
/// of text to itself, so a character is taken as a little wider than most are.
double TextWidthPx(const std::string& text, double scale);

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v);
    bool Empty() const { return !(lo <= hi); }
    /// Fit for an axis: never empty, and for the quantities that are at least
    /// zero starting at zero, with a little room above the highest.
    Range Padded(bool fromZero) const;
    Range Widened(double share) const;
};

struct Rgb {
    int r, g, b;
};
// Colour map 0: background, ink, event lines, grid, then one colour per body.
constexpr Rgb kPalette[] = {
    {255, 255, 255}, {0, 0, 0}, {110, 110, 110}, {225, 225, 225},
    {31, 119, 180}, {214, 39, 40}, {44, 160, 44}, {255, 127, 14}, {148, 103, 189},
    {140, 86, 75}, {227, 119, 194}, {23, 190, 207}, {188, 189, 34}, {127, 127, 127},
};
constexpr int kInk = 1, kMarkColour = 2, kGridColour = 3, kFirstLineColour = 4;

/// As LineLook's style.
enum Style { kSolid, kDashed, kDashDotted };

/// A line of a panel: its points in the panel's units, NaN where it breaks.
struct Line {
    std::string name;  ///< the body, or the mechanism its key names
    int colour;        ///< of the palette
    Style style;
    std::vector<double> t, v;
};

/// An event label above panels: the lines of the events it names, its text beside them.
struct Label {
    std::string text;
    std::vector<double> lines;  ///< x of each line it names (px), left to right
    double anchor = 0;          ///< x the text starts at, or ends at when it stands left of its lines
    bool leftOfLines = false;
    double width = 0;  ///< of the text (px), taken a little wide
    int row = 0;  ///< 0 nearest the panels
};

struct Strip {
    std::vector<Label> labels;
    double bottom = 0;  ///< the top of the panel below (px from the page's top)
    int Rows() const;
};

struct Panel {
    std::string axis;    ///< the y axis's name
    std::string title;   ///< above it, for a vessel's mechanisms: the vessel and what is drawn
    double top = 0, height = 0;  ///< px from the page's top
    Range time, y;
    bool numbered = false;      ///< the time axis's numbers and name below it
    double titleRaise = 0;      ///< px between its title and its top: a strip of labels
    bool keyed = false;         ///< its lines named in a key at its right
    std::vector<double> marks;  ///< times of its event lines
    std::vector<Line> lines;    ///< in drawing order
};

struct LegendEntry {
    std::string text;
    int colour;
    Style style;
};

struct Page {
    double heightPx = 0;
    std::vector<Strip> strips;  ///< the first above every panel, then one for each vessel's panels of its own time
    std::vector<Panel> panels;  ///< top to bottom; none for a run without samples
    std::vector<LegendEntry> legend;
    double legendTop = 0, legendColumnPx = 0;
    int legendColumns = 1, legendRows = 0;
    double Y(double px) const { return 1 - px / heightPx; }  ///< normalised, from the top in pixels
};

Page LayOut(const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks);

/// The colour and style of the body that came k-th.
int ColourOf(std::size_t track);
Style StyleOf(std::size_t track);

}  // namespace kelvane::plot
