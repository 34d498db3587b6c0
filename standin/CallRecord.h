// The record of every call a module makes into the host, in order.
//
// Recording costs nothing unless someone asks for it: a test keeps the calls
// in memory, the headless host streams them to its trace file. Neither grows
// the host with the length of a run unless the test keeps them.
#pragma once

#include "host/KelvaneApi.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace standin {

/// A vessel handle; the trace prints the vessel's name.
struct VesselRef {
    VESSELHANDLE handle;
    bool operator==(const VesselRef&) const = default;
};
struct VisualRef {
    VISUALHANDLE handle;
    bool operator==(const VisualRef&) const = default;
};
struct ScenarioRef {
    SCNHANDLE handle;
    bool operator==(const ScenarioRef&) const = default;
};
/// A lift function handed to the host (null: none).
struct FunctionRef {
    LiftCoeffFunc func;
    bool operator==(const FunctionRef&) const = default;
};
/// A pointer into the host, such as the main-thrust modifier.
struct PointerRef {
    const void* ptr;
    bool operator==(const PointerRef&) const = default;
};

/// No value: the result of a call that gives none.
inline constexpr std::monostate NONE{};

using Value = std::variant<std::monostate, bool, long long, double, std::string, VECTOR3, VESSELSTATUS,
                           MESHGROUP_TRANSFORM, std::vector<double>, VesselRef, VisualRef, ScenarioRef,
                           FunctionRef, PointerRef>;

struct Call {
    std::optional<double> t;  ///< simulation time of the step; empty while loading
    const char* op;           ///< the operation's name as the host spells it
    VESSELHANDLE vessel;      ///< the vessel it acts on, or null
    std::vector<Value> args;
    Value ret;
};

class CallRecorder {
public:
    using Sink = std::function<void(const Call&)>;

    bool Active() const { return active_; }
    /// Every host call counts, recorded or not: a host that finds the count
    /// as it was before a module's callback knows that it asked nothing.
    void Count() { ++made_; }
    unsigned long long Made() const { return made_; }
    /// While suppressed nothing is recorded: the host's own calls (the
    /// headless host reading a vessel's state) are not a module's.
    void Suppress(bool on) {
        suppressed_ = on;
        Update();
    }
    bool Suppressed() const { return suppressed_; }
    /// Hold the calls in memory (tests).
    void Keep(bool on) {
        keep_ = on;
        Update();
    }
    /// Stream every call (the headless host's trace); empty to stop.
    void SetSink(Sink sink) {
        sink_ = std::move(sink);
        Update();
    }
    /// One call, made by the host-call functions after `Active()` said yes.
    /// Its values are made in the one call record kept for the purpose, over
    /// the last call's: values of the kind already in their place are
    /// overwritten, not remade, so a streamed call allocates nothing once the
    /// list has grown to the longest. Out of line, so that a host call
    /// nobody records is spared the registers this one needs.
    template <class Ret, class... Args>
    [[gnu::noinline]] void Add(const char* op, VESSELHANDLE vessel, const Ret& ret, const Args&... args) {
        static_assert((!std::is_same_v<Args, char*> && ...), "a text goes as const char*, not as a flag");
        auto& a = scratch_.args;
        if (a.size() != sizeof...(Args)) a.resize(sizeof...(Args));
        std::size_t i = 0;
        ((a[i++] = Get(args)), ...);
        scratch_.ret = Get(ret);
        Emit(op, vessel);
    }

    const std::vector<Call>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

    /// The time stamp of the calls that follow; empty while loading.
    void SetTime(std::optional<double> t) { time_ = t; }
    std::optional<double> Time() const { return time_; }

private:
    template <class T>
    static const T& Get(const T& v) { return v; }
    /// A text handed over as a C string (null: empty) becomes a string of the record.
    static std::string Get(const char* text) { return text ? text : ""; }

    void Emit(const char* op, VESSELHANDLE vessel);
    void Update() { active_ = !suppressed_ && (keep_ || sink_); }

    bool active_ = false;  ///< someone records: asked once in every host call
    unsigned long long made_ = 0;
    bool keep_ = false;
    bool suppressed_ = false;
    Sink sink_;
    std::vector<Call> calls_;
    Call scratch_{};
    std::optional<double> time_;
};

}  // namespace standin
