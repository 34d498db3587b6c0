/*
 * Turns mission events into script lines and appends them to the recording. Times are written as
 * short decimals that are parsed back and tested before use, since a replay sees the text and not
 * the double it came from. `Open` has to succeed first: until then `Add` and `Note` write nothing.
 */
#include "kelvane/fly/Recorder.h"

#include "kelvane/scenario/TextLines.h"
#include "standin/World.h"

#include <cmath>
#include <cstdio>

namespace kelvane::fly {

std::string EventText(const Event& e) {
    std::string s = standin::FormatDouble(e.time) + " ";
    switch (e.kind) {
        case EventKind::Throttle: return s + "throttle " + standin::FormatDouble(e.level);
        case EventKind::Key: return s + "key " + e.chord.text;
        case EventKind::Repeat: return s + "repeat " + e.chord.text;
        case EventKind::Hold: return s + "hold " + e.chord.text + " " + standin::FormatDouble(e.duration);
        case EventKind::Focus: return s + "focus " + e.name;
        case EventKind::FlightModel: return s + "flightmodel " + std::to_string(e.flightModel);
        case EventKind::Visual: return s + (e.on ? "visual on" : "visual off");
        case EventKind::Save: return s + "save " + e.name;
        case EventKind::Ascent:
            return s + "ascent " + standin::FormatDouble(e.periapsisKm) + " " + standin::FormatDouble(e.apoapsisKm);
        // A NaN apoapsis stands for one not given, and the word is then written alone.
        case EventKind::Circularise:
            return s + "circularise" + (std::isnan(e.apoapsisKm) ? "" : " " + standin::FormatDouble(e.apoapsisKm));
    }
    return s;
}

double FrameTime(double after, double upTo, std::string& text) {
    // The replay's rule: an event applies in the first frame whose time, plus
    // a billionth of a step, reaches it.
    const double slack = 1e-9 * (upTo - after);
    // For a frame from 12.48 to 12.52, "13" lies past the end and "12.5" is taken. The slack moves
    // the lower bound too, as a time equal to `after` belongs to the frame before.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, upTo);
        double v = 0;
        if (ParseNumber(buf, v) && v > after + slack && v <= upTo + slack) {
            text = buf;
            return v;
        }
    }
    text = standin::FormatDouble(upTo);
    return upTo;
}

// With 7 frames of 0.3 s, "2" would give 6 frames and "2.1" gives 7. The 1e-9 keeps a quotient
// just under a whole number from losing a frame.
std::string UntilText(long long frames, double dt) {
    const double t = static_cast<double>(frames) * dt;
    for (int decimals = 0; decimals <= 9; ++decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, t);
        double v = 0;
        // As kelvane run counts the frames up to --until.
        if (ParseNumber(buf, v) && static_cast<long long>(std::floor(v / dt + 1e-9)) == frames) return buf;
    }
    return standin::FormatDouble(t);
}

bool Recorder::Open(const std::string& path, const std::string& scenarioPath, std::string& error) {
    if (!out_.Open(path, error)) return false;
    Line("# A session of kelvane fly on " + scenarioPath + ": replay it with");
    Line("#   kelvane run " + scenarioPath + " --events " + path + " --until <the time on the last line>");
    return true;
}

void Recorder::Add(const Event& e) { Line(EventText(e)); }

// `text` must be a single line, since the mark covers nothing after a line break.
void Recorder::Note(const std::string& text) { Line("# " + text); }

void Recorder::Line(const std::string& text) {
    if (!out_.File()) return;
    // The session's process and this one write the same file in turn.
    std::fseek(out_.File(), 0, SEEK_END);
    out_.Write(text);
    out_.Write("\n");
    // Without the flush the line could still sit in this process's buffer when the other one looks
    // for the end of the file.
    std::fflush(out_.File());
}

}  // namespace kelvane::fly
