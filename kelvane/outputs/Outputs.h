#pragma once
#include "kelvane/stack/Arm.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>
namespace kelvane {
class AtomicOutput;
/// The stack's mechanisms as a vessel's saved lines give them; NaN where they say nothing (and for another class).
struct MechanismSample {
    double door, gear;              ///< positions 0 (closed, retracted) to 1
    double joints[stack::JOINTS];   ///< arm joint angles (deg), in the order of stack::ARM_JOINTS
    double grappled, released;  ///< 0 or 1
};
struct TelemetrySample {
    double t;
    std::string body;
    double altitude, speed, mass, thrust, propellant;
    int config;  ///< -1: none
    double periapsis = 0, apoapsis = 0;  ///< m altitude of the osculating orbit; apoapsis +inf when escaping
    bool plugin = false;                 ///< mechanisms below are the module's
    MechanismSample mechanisms{};
};
struct StagingMark {
    double t;
    std::string label;
    std::string vessel = {};  ///< whose event; named on the plot when several plug-in vessels fly
};
// All return false and fill `error` (one line naming the file and the problem) on failure; nothing half-written stays behind.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);
bool WritePlot(const std::string& path, const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks, std::string& error); // .png or .svg by extension
// The same into a reserved output, which the caller then publishes.
bool WritePlot(AtomicOutput& out, const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks, std::string& error);
/// The telemetry file, written as the run samples: its header at once, then
/// a row for each sample. A write that failed shows when the file is closed.
class TelemetryCsv {
public:
    explicit TelemetryCsv(AtomicOutput& out);
    void Add(const TelemetrySample& sample);

private:
    AtomicOutput& out_;
    std::string row_;
};
// Whether a plot of that name can be drawn: a known extension and its driver installed.
bool PlotKindKnown(const std::string& path, std::string& error);

/// How the plot draws the body that came k-th in the samples: its colour and
/// its line style (0 solid, 1 dashed, 2 dash-dotted).
struct LineLook {
    int r, g, b, style;
};
LineLook PlotLineLook(size_t body);

// A progress bar on one line of a terminal: "[####----]  25.0%  t = 50.0 / 200.0 s  0:42 left".
// It fits the terminal's width (asked at every draw, so a resized pane is
// followed) and steps aside for the timeline: Clear before a line is
// printed, Redraw after it.
class ProgressBar {
public:
    /// Where it draws and what it measures by; the defaults are stderr, its width and the steady clock.
    struct Terminal {
        int fd = 2;
        std::function<int()> columns;      ///< null: the terminal's width, 80 when it has none
        std::function<double()> seconds;   ///< null: a steady clock
    };
    ProgressBar(double total, bool enabled);
    ProgressBar(double total, bool enabled, Terminal terminal);
    ~ProgressBar();  // takes a bar still shown off the line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void Update(double done);
    void Clear();
    void Redraw();
    void Finish();
    /// The line drawn for `done` of `total` in `columns`, `left` seconds to go (negative: not known yet).
    static std::string Line(double done, double total, int columns, double left);

private:
    void Draw();
    void Put(const std::string& bytes) const;
    double total_;
    bool enabled_;
    Terminal terminal_;
    double done_ = 0;
    double started_ = -1;  // the clock at the first update
    bool shown_ = false;  // a bar is on the line
    int lastPerMille_ = -1;  // the per-mille drawn last, so redraws stay rare
};
}
