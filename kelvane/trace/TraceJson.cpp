#include "kelvane/trace/TraceJson.h"

#include "standin/NumberText.h"
#include "standin/World.h"

#include <algorithm>
#include <bit>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace kelvane {

namespace {

// The trace is written in one thread, as the stand-in works. Lines are
// written straight into the buffer's spare room, which grows
// when a line needs more: a call's thirty-odd pieces then cost a copy each,
// not a string append each. `used` counts the characters written.
class JsonOut {
public:
    JsonOut(std::string& buffer, std::size_t& used)
        : buf_(buffer), used_(used), at_(buffer.data() + used), end_(buffer.data() + buffer.size()) {}
    ~JsonOut() { used_ = static_cast<std::size_t>(at_ - buf_.data()); }
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    /// Room for `n` characters after the last written; Advance past what was written there.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n) Grow(n);
        return at_;
    }
    void Advance(char* to) { at_ = to; }
    void Char(char c) { *Room(1) = c, ++at_; }
    template <std::size_t N>
    void Lit(const char (&text)[N]) {  // a literal, without a look for its end
        std::memcpy(Room(N - 1), text, N - 1);
        at_ += N - 1;
    }
    void Text(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        at_ += text.size();
    }

private:
    void Grow(std::size_t n) {
        const auto written = static_cast<std::size_t>(at_ - buf_.data());
        buf_.resize(std::max(2 * buf_.size(), written + n + 1024));
        at_ = buf_.data() + written;
        end_ = buf_.data() + buf_.size();
    }

    std::string& buf_;
    std::size_t& used_;
    char* at_;
    char* end_;
};

// The characters a JSON string writes escaped: controls, quote, backslash.
constexpr auto ESCAPED = [] {
    std::array<bool, 256> e{};
    for (int c = 0; c < 0x20; ++c) e[static_cast<std::size_t>(c)] = true;
    e['"'] = e['\\'] = true;
    return e;
}();

void Double(JsonOut& out, double v) {
    if (std::isfinite(v)) {
        out.Advance(standin::WriteShortest(out.Room(standin::SHORTEST_DOUBLE_SIZE), v));
    } else if (std::isnan(v)) {
        out.Lit("\"NaN\"");
    } else if (v > 0) {
        out.Lit("\"Infinity\"");
    } else {
        out.Lit("\"-Infinity\"");
    }
}

void String(JsonOut& out, std::string_view text) {
    out.Char('"');
    // Names and keys seldom hold a character to escape: those go whole.
    if (std::none_of(text.begin(), text.end(), [](char ch) { return ESCAPED[static_cast<unsigned char>(ch)]; })) {
        out.Text(text);
        out.Char('"');
        return;
    }
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out.Lit("\\\""); break;
            case '\\': out.Lit("\\\\"); break;
            case '\n': out.Lit("\\n"); break;
            case '\r': out.Lit("\\r"); break;
            case '\t': out.Lit("\\t"); break;
            default:
                if (c < 0x20) {
                    char* at = out.Room(8);
                    out.Advance(at + std::snprintf(at, 8, "\\u%04x", static_cast<unsigned>(c)));
                } else {
                    out.Char(ch);
                }
        }
    }
    out.Char('"');
}

void Int(JsonOut& out, long long v) {
    if (v >= 0 && v < 10) {  // indices, flags and kinds, mostly
        out.Char(static_cast<char>('0' + v));
        return;
    }
    char* at = out.Room(24);
    out.Advance(std::to_chars(at, at + 24, v).ptr);
}

void Float(JsonOut& out, float v) {
    if (!std::isfinite(v)) return Double(out, static_cast<double>(v));
    out.Advance(standin::WriteShortest(out.Room(standin::SHORTEST_DOUBLE_SIZE), v));
}

void Vec(JsonOut& out, const VECTOR3& v) {
    out.Char('[');
    Double(out, v.x);
    out.Char(',');
    Double(out, v.y);
    out.Char(',');
    Double(out, v.z);
    out.Char(']');
}

// A vessel makes its calls one after the other: the text of the last name
// written is kept, and written again while the calls are that vessel's.
void VesselName(JsonOut& out, VESSELHANDLE h) {
    static struct {
        const KvObject* vessel = nullptr;
        std::string name, json;
    } last;
    KvObject* v = standin::World::Get().Find(h);
    if (!v) return out.Lit("null");
    if (v != last.vessel || v->name != last.name) {
        last.vessel = v;
        last.name = v->name;
        last.json.clear();
        std::size_t used = 0;
        {
            JsonOut text(last.json, used);
            String(text, v->name);
        }
        last.json.resize(used);
    }
    out.Text(last.json);
}

struct ValueJson {
    JsonOut& out;
    void operator()(std::monostate) const { out.Lit("null"); }
    void operator()(bool b) const {
        if (b) out.Lit("true");
        else out.Lit("false");
    }
    void operator()(long long v) const { Int(out, v); }
    void operator()(double v) const { Double(out, v); }
    void operator()(const std::string& s) const { String(out, s); }
    void operator()(const VECTOR3& v) const { Vec(out, v); }
    void operator()(const VESSELSTATUS& s) const {
        out.Lit("{\"pos\":");
        Vec(out, s.pos);
        out.Lit(",\"vel\":");
        Vec(out, s.vel);
        out.Lit(",\"angvel\":");
        Vec(out, s.angvel);
        out.Lit(",\"orient\":");
        Vec(out, s.orient);
        out.Lit(",\"propellant\":");
        Double(out, s.propellant);
        out.Lit(",\"main_level\":");
        Double(out, s.main_level);
        out.Lit(",\"next_level\":");
        Double(out, s.next_level);
        out.Lit(",\"flags\":");
        Int(out, s.flags);
        out.Char('}');
    }
    void operator()(const MESHGROUP_TRANSFORM& t) const {
        out.Lit("{\"ref\":");
        Vec(out, t.ref);
        out.Lit(",\"axis\":");
        Vec(out, t.axis);
        out.Lit(",\"angle\":");
        Float(out, t.angle);
        out.Lit(",\"mesh\":");
        Int(out, t.mesh);
        out.Lit(",\"group\":");
        Int(out, t.group);
        out.Lit(",\"kind\":");
        Int(out, t.kind);
        out.Char('}');
    }
    void operator()(const std::vector<double>& v) const {
        out.Char('[');
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out.Char(',');
            Double(out, v[i]);
        }
        out.Char(']');
    }
    void operator()(const standin::VesselRef& r) const { VesselName(out, r.handle); }
    void operator()(const standin::VisualRef& r) const {
        if (r.handle) {
            Int(out, r.handle->id);
        } else {
            out.Lit("null");
        }
    }
    void operator()(const standin::ScenarioRef& r) const {
        if (r.handle) {
            String(out, r.handle->file);
        } else {
            out.Lit("null");
        }
    }
    void operator()(const standin::FunctionRef& r) const {
        if (r.func) out.Lit("\"function\"");
        else out.Lit("null");
    }
    void operator()(const standin::PointerRef& r) const {
        if (r.ptr) out.Lit("\"pointer\"");
        else out.Lit("null");
    }
};

// The host's own names of its operations, literals with nothing in them to
// escape: their lengths are kept by where they stand.
std::string_view OpName(const char* op) {
    static struct {
        const char* op = nullptr;
        std::size_t size = 0;
    } known[64];
    auto& k = known[(reinterpret_cast<std::uintptr_t>(op) >> 3) % 64];
    if (k.op != op) k = {op, std::strlen(op)};
    return {op, k.size};
}

void CallJson(JsonOut& out, const standin::Call& call) {
    // Every call of a step has the step's time: its text is kept for the next.
    static struct {
        std::uint64_t bits = 0;
        bool valid = false;
        std::size_t size = 0;
        char text[standin::SHORTEST_DOUBLE_SIZE] = {};
    } time;
    out.Lit("{\"t\":");
    if (call.t && std::isfinite(*call.t)) {
        const auto bits = std::bit_cast<std::uint64_t>(*call.t);
        if (!time.valid || time.bits != bits) {
            time.bits = bits, time.valid = true;
            time.size = static_cast<std::size_t>(standin::WriteShortest(time.text, *call.t) - time.text);
        }
        out.Text({time.text, time.size});
    } else if (call.t) {
        Double(out, *call.t);
    } else {
        out.Lit("null");
    }
    out.Lit(",\"vessel\":");
    VesselName(out, call.vessel);
    out.Lit(",\"op\":\"");
    if (call.op) out.Text(OpName(call.op));
    out.Lit("\",\"args\":[");
    const ValueJson value{out};
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i) out.Char(',');
        // Most arguments are numbers: those without a visit.
        if (const double* d = std::get_if<double>(&call.args[i])) Double(out, *d);
        else std::visit(value, call.args[i]);
    }
    out.Lit("],\"ret\":");
    std::visit(value, call.ret);
    out.Char('}');
}

// The public forms append to a string: its size is what was written.
template <class Write>
void AppendTo(std::string& out, Write write) {
    std::size_t used = out.size();
    {
        JsonOut line(out, used);
        write(line);
    }  // the line counts what it wrote as it goes
    out.resize(used);
}

}  // namespace

void AppendJsonDouble(std::string& out, double v) {
    AppendTo(out, [&](JsonOut& line) { Double(line, v); });
}

void AppendJsonString(std::string& out, std::string_view text) {
    AppendTo(out, [&](JsonOut& line) { String(line, text); });
}

void AppendCallJson(std::string& out, const standin::Call& call) {
    AppendTo(out, [&](JsonOut& line) { CallJson(line, call); });
}

void WriteCallLine(std::string& buffer, std::size_t& used, const standin::Call& call) {
    JsonOut line(buffer, used);
    CallJson(line, call);
    line.Char('\n');
}

}  // namespace kelvane
