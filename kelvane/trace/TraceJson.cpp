#include "kelvane/trace/TraceJson.h"

#include "standin/World.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelvane {

namespace {

void AppendInt(std::string& out, long long v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void AppendFloat(std::string& out, float v) {
    if (!std::isfinite(v)) return AppendJsonDouble(out, static_cast<double>(v));
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void AppendVec(std::string& out, const VECTOR3& v) {
    out += '[';
    AppendJsonDouble(out, v.x);
    out += ',';
    AppendJsonDouble(out, v.y);
    out += ',';
    AppendJsonDouble(out, v.z);
    out += ']';
}

void AppendVesselName(std::string& out, VESSELHANDLE h) {
    if (KvObject* v = standin::World::Get().Find(h)) {
        AppendJsonString(out, v->name);
    } else {
        out += "null";
    }
}

struct ValueJson {
    std::string& out;
    void operator()(std::monostate) const { out += "null"; }
    void operator()(bool b) const { out += b ? "true" : "false"; }
    void operator()(long long v) const { AppendInt(out, v); }
    void operator()(double v) const { AppendJsonDouble(out, v); }
    void operator()(const std::string& s) const { AppendJsonString(out, s); }
    void operator()(const VECTOR3& v) const { AppendVec(out, v); }
    void operator()(const VESSELSTATUS& s) const {
        out += "{\"pos\":";
        AppendVec(out, s.pos);
        out += ",\"vel\":";
        AppendVec(out, s.vel);
        out += ",\"angvel\":";
        AppendVec(out, s.angvel);
        out += ",\"orient\":";
        AppendVec(out, s.orient);
        out += ",\"propellant\":";
        AppendJsonDouble(out, s.propellant);
        out += ",\"main_level\":";
        AppendJsonDouble(out, s.main_level);
        out += ",\"next_level\":";
        AppendJsonDouble(out, s.next_level);
        out += ",\"flags\":";
        AppendInt(out, s.flags);
        out += '}';
    }
    void operator()(const MESHGROUP_TRANSFORM& t) const {
        out += "{\"ref\":";
        AppendVec(out, t.ref);
        out += ",\"axis\":";
        AppendVec(out, t.axis);
        out += ",\"angle\":";
        AppendFloat(out, t.angle);
        out += ",\"mesh\":";
        AppendInt(out, t.mesh);
        out += ",\"group\":";
        AppendInt(out, t.group);
        out += ",\"kind\":";
        AppendInt(out, t.kind);
        out += '}';
    }
    void operator()(const std::vector<double>& v) const {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            AppendJsonDouble(out, v[i]);
        }
        out += ']';
    }
    void operator()(const standin::VesselRef& r) const { AppendVesselName(out, r.handle); }
    void operator()(const standin::VisualRef& r) const {
        if (r.handle) {
            AppendInt(out, r.handle->id);
        } else {
            out += "null";
        }
    }
    void operator()(const standin::ScenarioRef& r) const {
        if (r.handle) {
            AppendJsonString(out, r.handle->file);
        } else {
            out += "null";
        }
    }
    void operator()(const standin::FunctionRef& r) const { out += r.func ? "\"function\"" : "null"; }
    void operator()(const standin::PointerRef& r) const { out += r.ptr ? "\"pointer\"" : "null"; }
};

}  // namespace

void AppendJsonDouble(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "\"NaN\"";
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        standin::AppendShortest(out, v);
    }
}

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void AppendCallJson(std::string& out, const standin::Call& call) {
    out += "{\"t\":";
    if (call.t) {
        AppendJsonDouble(out, *call.t);
    } else {
        out += "null";
    }
    out += ",\"vessel\":";
    AppendVesselName(out, call.vessel);
    out += ",\"op\":";
    AppendJsonString(out, call.op ? call.op : "");
    out += ",\"args\":[";
    const ValueJson value{out};
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i) out += ',';
        std::visit(value, call.args[i]);
    }
    out += "],\"ret\":";
    std::visit(value, call.ret);
    out += '}';
}

}  // namespace kelvane
