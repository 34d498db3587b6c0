#include "kelvane/outputs/AtomicOutput.h"
#include "standin/NumberText.h"
#include "kelvane/outputs/Outputs.h"

#include <cctype>
#include <cmath>

namespace kelvane {

namespace {

// A vessel name is one word of the scenario, so it may hold a comma or a quote:
// such a field is quoted, its quotes doubled.
void AppendField(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

TelemetryCsv::TelemetryCsv(AtomicOutput& out) : out_(out) {
    // The arm's columns are its joints' names, "sh_p_deg" for SH_P.
    std::string header = "t,body,altitude_m,speed_mps,mass_kg,thrust_N,propellant,config,periapsis_m,apoapsis_m,"
                         "door,gear";
    for (const stack::ArmJoint& j : stack::ARM_JOINTS) {
        header += ',';
        for (char c : j.name) header += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        header += "_deg";
    }
    out_.Write(header + ",grappled,released\n");
}

void TelemetryCsv::Add(const TelemetrySample& s) {
    std::string& row = row_;
    row.clear();
    standin::AppendShortest(row, s.t);
    row += ',';
    AppendField(row, s.body);
    for (double value : {s.altitude, s.speed, s.mass, s.thrust, s.propellant}) {
        row += ',';
        standin::AppendShortest(row, value);
    }
    row += ',';
    if (s.config != -1) row += std::to_string(s.config);
    for (double value : {s.periapsis, s.apoapsis}) {
        row += ',';
        standin::AppendShortest(row, value);
    }
    // Host bodies have no mechanisms, and a line a module does not write leaves its field empty.
    const MechanismSample& m = s.mechanisms;
    const auto field = [&](double value) {
        row += ',';
        if (s.plugin && !std::isnan(value)) standin::AppendShortest(row, value);
    };
    field(m.door);
    field(m.gear);
    for (double joint : m.joints) field(joint);
    field(m.grappled);
    field(m.released);
    row += '\n';
    out_.Write(row);
}

}  // namespace kelvane
