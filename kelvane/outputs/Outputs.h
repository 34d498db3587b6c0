#pragma once
#include <string>
#include <vector>
namespace kelvane {
struct TelemetrySample { double t; std::string body; double altitude, speed, mass, thrust, propellant; int config; /* -1: none */ };
struct StagingMark { double t; std::string label; };
// All return false and fill `error` (one line naming the file and the problem) on failure; nothing half-written stays behind.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);
bool WriteTelemetryCsv(const std::string& path, const std::vector<TelemetrySample>& samples, std::string& error);
bool WritePlot(const std::string& path, const std::vector<TelemetrySample>& samples, const std::vector<StagingMark>& marks, std::string& error); // .png or .svg by extension
class ProgressBar {
public:
    ProgressBar(double total, bool enabled);
    ~ProgressBar();  // ends a line left open
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void Update(double done);
    void Finish();

private:
    void Draw(double done);
    double total_;
    bool enabled_;
    bool open_ = false;  // a bar is on the line and no newline has ended it
    int lastPerMille_ = -1;  // the per-mille drawn last, so redraws stay rare
};
}
