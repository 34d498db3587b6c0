/*
 * Turns recorded calls and host values into text for failure messages, and compares host
 * structures for the test macros. A call's text is built from its operation name and the text of
 * each argument and result, which a visitor picks by the type the value holds. The PrintTo
 * functions hand the same number format to GoogleTest.
 */
#include "support/Describe.h"

#include "standin/World.h"

#include <cstring>
#include <sstream>

namespace standin {

namespace {
std::string D(double d) { return FormatDouble(d); }
std::string V(const VECTOR3& v) { return "(" + D(v.x) + ", " + D(v.y) + ", " + D(v.z) + ")"; }
}  // namespace

std::string Describe(const Value& v) {
    // std::visit needs an overload for each type a Value can hold, so a new type that converts to
    // none of these stops the build here.
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(long long i) const { return std::to_string(i); }
        std::string operator()(double d) const { return D(d); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const VECTOR3& x) const { return V(x); }
        // The flags are left out of this text but count in operator==, so two statuses can print
        // alike and still compare unequal.
        std::string operator()(const VESSELSTATUS& s) const {
            return "{pos " + V(s.pos) + " vel " + V(s.vel) + " angvel " + V(s.angvel) + " orient " + V(s.orient) +
                   " fuel " + D(s.propellant) + " main " + D(s.main_level) + " next " + D(s.next_level) + "}";
        }
        std::string operator()(const MESHGROUP_TRANSFORM& m) const {
            return "{mesh " + std::to_string(m.mesh) + " group " + std::to_string(m.group) + " ref " + V(m.ref) +
                   " axis " + V(m.axis) + " angle " + D(static_cast<double>(m.angle)) + "}";
        }
        std::string operator()(const std::vector<double>& l) const {
            std::string s = "[";
            for (std::size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + D(l[i]);
            return s + "]";
        }
        std::string operator()(VesselRef r) const { return r.handle ? "vessel " + r.handle->name : "null vessel"; }
        std::string operator()(VisualRef r) const { return r.handle ? "visual" : "null visual"; }
        std::string operator()(ScenarioRef) const { return "scenario"; }
        std::string operator()(FunctionRef f) const { return f.func ? "function" : "null function"; }
        std::string operator()(PointerRef p) const { return p.ptr ? "pointer" : "null pointer"; }
    };
    return std::visit(Visitor{}, v);
}

std::string Describe(const Call& c) {
    std::string s = c.op;
    s += "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + Describe(c.args[i]);
    s += ")";
    // A call without a result holds monostate and gets no arrow. One with a result reads like
    // AddMesh("Corvanta_tank", (1, 2, 3)) -> 1.
    if (!std::holds_alternative<std::monostate>(c.ret)) s += " -> " + Describe(c.ret);
    return s;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so each overload must live in the
// namespace of its type: Call here, VECTOR3 in the global one.
void PrintTo(const Call& c, std::ostream* os) { *os << Describe(c); }

}  // namespace standin

void PrintTo(const VECTOR3& v, std::ostream* os) {
    *os << "(" << standin::FormatDouble(v.x) << ", " << standin::FormatDouble(v.y) << ", "
        << standin::FormatDouble(v.z) << ")";
}

bool operator==(const VECTOR3& a, const VECTOR3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Compares raw bytes, so 0.0 and -0.0 differ here although the VECTOR3 comparison takes them as
// equal.
bool operator==(const VESSELSTATUS& a, const VESSELSTATUS& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool operator==(const MESHGROUP_TRANSFORM& a, const MESHGROUP_TRANSFORM& b) {
    return a.ref == b.ref && a.axis == b.axis && a.angle == b.angle && a.mesh == b.mesh && a.group == b.group &&
           a.kind == b.kind;
}
