#include "kelvane/trace/TraceJson.h"

#include "standin/NumberText.h"
#include "standin/World.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelvane {

namespace {

// A literal without a look for its end.
template <std::size_t N>
void Put(std::string& out, const char (&text)[N]) {
    out.append(text, N - 1);
}

void AppendInt(std::string& out, long long v) {
    if (v >= 0 && v < 10) {  // indices, flags and kinds, mostly
        out += static_cast<char>('0' + v);
        return;
    }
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
        Put(out, "null");
    }
}

struct ValueJson {
    std::string& out;
    void operator()(std::monostate) const { Put(out, "null"); }
    void operator()(bool b) const { out += b ? "true" : "false"; }
    void operator()(long long v) const { AppendInt(out, v); }
    void operator()(double v) const { AppendJsonDouble(out, v); }
    void operator()(const std::string& s) const { AppendJsonString(out, s); }
    void operator()(const VECTOR3& v) const { AppendVec(out, v); }
    void operator()(const VESSELSTATUS& s) const {
        Put(out, "{\"pos\":");
        AppendVec(out, s.pos);
        Put(out, ",\"vel\":");
        AppendVec(out, s.vel);
        Put(out, ",\"angvel\":");
        AppendVec(out, s.angvel);
        Put(out, ",\"orient\":");
        AppendVec(out, s.orient);
        Put(out, ",\"propellant\":");
        AppendJsonDouble(out, s.propellant);
        Put(out, ",\"main_level\":");
        AppendJsonDouble(out, s.main_level);
        Put(out, ",\"next_level\":");
        AppendJsonDouble(out, s.next_level);
        Put(out, ",\"flags\":");
        AppendInt(out, s.flags);
        out += '}';
    }
    void operator()(const MESHGROUP_TRANSFORM& t) const {
        Put(out, "{\"ref\":");
        AppendVec(out, t.ref);
        Put(out, ",\"axis\":");
        AppendVec(out, t.axis);
        Put(out, ",\"angle\":");
        AppendFloat(out, t.angle);
        Put(out, ",\"mesh\":");
        AppendInt(out, t.mesh);
        Put(out, ",\"group\":");
        AppendInt(out, t.group);
        Put(out, ",\"kind\":");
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
            Put(out, "null");
        }
    }
    void operator()(const standin::ScenarioRef& r) const {
        if (r.handle) {
            AppendJsonString(out, r.handle->file);
        } else {
            Put(out, "null");
        }
    }
    void operator()(const standin::FunctionRef& r) const { out += r.func ? "\"function\"" : "null"; }
    void operator()(const standin::PointerRef& r) const { out += r.ptr ? "\"pointer\"" : "null"; }
};

// The characters a JSON string writes escaped: controls, quote, backslash.
constexpr auto ESCAPED = [] {
    std::array<bool, 256> e{};
    for (int c = 0; c < 0x20; ++c) e[static_cast<std::size_t>(c)] = true;
    e['"'] = e['\\'] = true;
    return e;
}();

}  // namespace

void AppendJsonDouble(std::string& out, double v) {
    if (std::isnan(v)) {
        Put(out, "\"NaN\"");
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char text[standin::SHORTEST_DOUBLE_SIZE];
        out.append(text, standin::WriteShortest(text, v));
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Names and keys seldom hold a character to escape: those go whole.
    const bool plain = std::none_of(text.begin(), text.end(), [](char ch) { return ESCAPED[static_cast<unsigned char>(ch)]; });
    if (plain) {
        out += text;
        out += '"';
        return;
    }
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': Put(out, "\\\""); break;
            case '\\': Put(out, "\\\\"); break;
            case '\n': Put(out, "\\n"); break;
            case '\r': Put(out, "\\r"); break;
            case '\t': Put(out, "\\t"); break;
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
    Put(out, "{\"t\":");
    if (call.t) {
        AppendJsonDouble(out, *call.t);
    } else {
        Put(out, "null");
    }
    Put(out, ",\"vessel\":");
    AppendVesselName(out, call.vessel);
    // The host's own names of its operations: nothing in them to escape.
    Put(out, ",\"op\":\"");
    if (call.op) out += call.op;
    out += '"';
    Put(out, ",\"args\":[");
    const ValueJson value{out};
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i) out += ',';
        std::visit(value, call.args[i]);
    }
    Put(out, "],\"ret\":");
    std::visit(value, call.ret);
    out += '}';
}

}  // namespace kelvane
