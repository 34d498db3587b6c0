/*
 * Turns recorded host calls into steps that make the same calls again without the module.
 * AddIteration decodes each call through Add, which looks up its operation, copies its arguments
 * and picks a thunk; Run then plays one iteration's range of steps, taking the iterations in turn.
 * Steps hold plain pointers into text, transforms, statuses and vessels that the Replay owns, so
 * those must stay where they are while more are added. In a dry run the same steps call a thunk
 * that does nothing, which leaves only the replay's own cost.
 */
#include "Replay.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <variant>

namespace bench {

// Every operation of the host interface a module can call.
enum class Replay::Op : int {
    // The values index the thunk table, so they run from 0 without gaps and Count stays last. A
    // new operation also needs its name in NAMES and a case in both Add and Make.
    Construct, Destruct,
    SetSize, SetEmptyMass, SetMaxFuelMass, SetFuelMass, SetISP, SetMaxThrust, SetCOG_elev, SetCW,
    SetWingAspect, SetWingEffectiveness, SetCrossSections, SetRotDrag, SetPMI, SetTrimScale,
    SetPitchMomentScale, SetBankMomentScale, SetTouchdownPoints, SetDockParams, ShiftCentreOfMass,
    SetLiftCoeffFunc, GetMainThrustModPtr, GetFlightModel, GetMass, GetEmptyMass, GetMaxFuelMass,
    GetEngineLevel, GetAtmPressure, GetCW, GetCrossSections, GetName, GetStatus, ClearMeshes, AddMesh,
    SetCameraOffset, ClearExhaustRefs, AddExhaustRef, SetExhaustScales, ClearAttExhaustRefs,
    AddAttExhaustRef, AddAttExhaustMode, MeshgroupTransform, RegisterAnimation, UnregisterAnimation,
    Local2Rel, GlobalRot, Create, DefSetState, SaveDefaultState, ParseScenarioLine,
    ReadScenarioNextline, WriteScenarioInt, WriteScenarioFloat, WriteScenarioString, WriteScenarioVec,
    GetSimTime, GetSimStep, GetVesselByName, SetFocusObject, AcceptDelayedKey,
    Count,  // the number of operations
};

// One call with its arguments sorted by kind into general slots. Which slot holds which argument
// is agreed between the operation's case in Add, which fills it, and its case in Make, which reads
// it; the two must change together.
struct Replay::Step {
    Op op;
    MakeFn make = nullptr;  // the thunk Run calls: real, or a no-op while dry
    MakeFn real = nullptr;
    const VESSEL* vessel = nullptr;
    // Also the text of a ParseScenarioLine call. The type is lost here, so only the case for the
    // step's operation may cast it back.
    const void* p = nullptr;  // visual, scenario, status or vessel handle
    const MESHGROUP_TRANSFORM* transform = nullptr;
    LiftCoeffFunc f = nullptr;
    const char* s[2] = {nullptr, nullptr};
    long long i[4] = {0, 0, 0, 0};
    double d[4] = {0, 0, 0, 0};
    VECTOR3 v[3] = {};
    // The vector itself is in v[0] for AddMesh and in v[1] for AddExhaustRef, whose v[0] holds the
    // position argument that is always present.
    bool hasVector = false;   // the optional pointer argument was given
};

// Each step calls a thunk made for its operation, so that a replayed call
// costs little more than loading its arguments, as the module's own does.
template <int O>
void Replay::Thunk(Replay& r, const Step& s) {
    // The operation is a constant here and Make is forced inline, so an optimising build can
    // reduce its switch to the one case.
    r.Make(static_cast<Op>(O), s);
}

// Expands to Thunk<0>, Thunk<1> and so on, so that element k plays the operation with value k.
template <int... O>
constexpr std::array<Replay::MakeFn, sizeof...(O)> Replay::Thunks(std::integer_sequence<int, O...>) {
    return {&Replay::Thunk<O>...};
}

namespace {

// Stops the program, because a replay that left out or altered a call would give a wrong baseline.
// Being noreturn, it also lets Get and Add go on without a fallback value.
[[noreturn]] void Fail(const standin::Call& c, const char* what) {
    std::fprintf(stderr, "replay: %s in a recorded call of %s\n", what, c.op);
    std::abort();
}

// Argument k of a call, which must have been recorded as exactly T. Nothing is converted: a long
// long where a double is expected aborts.
template <class T>
const T& Get(const standin::Call& c, std::size_t k) {
    if (k >= c.args.size() || !std::holds_alternative<T>(c.args[k])) Fail(c, "an argument of another type");
    return std::get<T>(c.args[k]);
}

// False both for an argument past the end of the list and for one recorded as monostate, the mark
// of an optional argument left out.
bool Given(const standin::Call& c, std::size_t k) {
    return k < c.args.size() && !std::holds_alternative<std::monostate>(c.args[k]);
}

}  // namespace

Replay::Replay() = default;

// Ends the temporaries that played iterations constructed but did not destroy, the newest first.
// They live in raw storage, so no destructor would run for them otherwise.
Replay::~Replay() {
    while (depth_ > 0) std::launder(reinterpret_cast<VESSEL*>(temporaries_[--depth_]))->~VESSEL();
}

// The average over the recorded iterations: two of 3 and 5 calls give 4. A dry replay reports the
// same figure, since its steps remain.
double Replay::CallsPerIteration() const {
    return ranges_.empty() ? 0.0 : static_cast<double>(steps_.size()) / static_cast<double>(ranges_.size());
}

// The lasting VESSEL for a handle, made at its first use and then shared by all steps with that
// handle. It is held through a unique_ptr, so the pointer in a step stays valid when vessels_
// grows.
const VESSEL* Replay::VesselOf(VESSELHANDLE h) {
    for (const auto& v : vessels_)
        if (v->GetHandle() == h) return v.get();
    vessels_.push_back(std::make_unique<VESSEL>(h, 1));
    return vessels_.back().get();
}

// The returned pointer goes into a step, and a short string may keep its characters inside the
// string object itself. So texts_ must not move its elements when it grows.
const char* Replay::Text(const std::string& s) { return texts_.emplace_back(s).c_str(); }

// Ranges are half open: iterations of 3 and 5 calls become [0, 3) and [3, 8). An iteration without
// calls still gets an empty range, which takes its turn in Run and counts in the average.
void Replay::AddIteration(const std::vector<standin::Call>& calls) {
    Range r{steps_.size(), steps_.size()};
    for (const auto& c : calls) Add(c);
    r.last = steps_.size();
    ranges_.push_back(r);
}

void Replay::Add(const standin::Call& c) {
    // The operations by the names the stand-in records them under.
    struct Name {
        std::string_view text;
        Op op;
    };
    static constexpr Name NAMES[] = {
        {"VESSEL", Op::Construct}, {"~VESSEL", Op::Destruct}, {"SetSize", Op::SetSize},
        {"SetEmptyMass", Op::SetEmptyMass}, {"SetMaxFuelMass", Op::SetMaxFuelMass},
        {"SetFuelMass", Op::SetFuelMass}, {"SetISP", Op::SetISP}, {"SetMaxThrust", Op::SetMaxThrust},
        {"SetCOG_elev", Op::SetCOG_elev}, {"SetCW", Op::SetCW}, {"SetWingAspect", Op::SetWingAspect},
        {"SetWingEffectiveness", Op::SetWingEffectiveness}, {"SetCrossSections", Op::SetCrossSections},
        {"SetRotDrag", Op::SetRotDrag}, {"SetPMI", Op::SetPMI}, {"SetTrimScale", Op::SetTrimScale},
        {"SetPitchMomentScale", Op::SetPitchMomentScale}, {"SetBankMomentScale", Op::SetBankMomentScale},
        {"SetTouchdownPoints", Op::SetTouchdownPoints}, {"SetDockParams", Op::SetDockParams},
        {"ShiftCentreOfMass", Op::ShiftCentreOfMass}, {"SetLiftCoeffFunc", Op::SetLiftCoeffFunc},
        {"GetMainThrustModPtr", Op::GetMainThrustModPtr}, {"GetFlightModel", Op::GetFlightModel},
        {"GetMass", Op::GetMass}, {"GetEmptyMass", Op::GetEmptyMass}, {"GetMaxFuelMass", Op::GetMaxFuelMass},
        {"GetEngineLevel", Op::GetEngineLevel}, {"GetAtmPressure", Op::GetAtmPressure}, {"GetCW", Op::GetCW},
        {"GetCrossSections", Op::GetCrossSections}, {"GetName", Op::GetName}, {"GetStatus", Op::GetStatus},
        {"ClearMeshes", Op::ClearMeshes}, {"AddMesh", Op::AddMesh}, {"SetCameraOffset", Op::SetCameraOffset},
        {"ClearExhaustRefs", Op::ClearExhaustRefs}, {"AddExhaustRef", Op::AddExhaustRef},
        {"SetExhaustScales", Op::SetExhaustScales}, {"ClearAttExhaustRefs", Op::ClearAttExhaustRefs},
        {"AddAttExhaustRef", Op::AddAttExhaustRef}, {"AddAttExhaustMode", Op::AddAttExhaustMode},
        {"MeshgroupTransform", Op::MeshgroupTransform}, {"RegisterAnimation", Op::RegisterAnimation},
        {"UnregisterAnimation", Op::UnregisterAnimation}, {"Local2Rel", Op::Local2Rel},
        {"GlobalRot", Op::GlobalRot}, {"Create", Op::Create}, {"DefSetState", Op::DefSetState},
        {"SaveDefaultState", Op::SaveDefaultState}, {"ParseScenarioLine", Op::ParseScenarioLine},
        {"kapiReadScenario_nextline", Op::ReadScenarioNextline},
        {"kapiWriteScenario_int", Op::WriteScenarioInt}, {"kapiWriteScenario_float", Op::WriteScenarioFloat},
        {"kapiWriteScenario_string", Op::WriteScenarioString}, {"kapiWriteScenario_vec", Op::WriteScenarioVec},
        {"kapiGetSimTime", Op::GetSimTime}, {"kapiGetSimStep", Op::GetSimStep},
        {"kapiGetVesselByName", Op::GetVesselByName}, {"kapiSetFocusObject", Op::SetFocusObject},
        {"kapiAcceptDelayedKey", Op::AcceptDelayedKey},
    };
    const Name* found = nullptr;
    // A plain search is enough, since it happens while recording and not in Run.
    for (const Name& n : NAMES)
        if (n.text == c.op) found = &n;
    if (!found) Fail(c, "an operation unknown to the replay");

    Step s;
    s.op = found->op;
    // Done for the free kapi functions too, because Make binds the vessel before it looks at the
    // operation.
    s.vessel = VesselOf(c.vessel);
    // In these helpers k is the argument's position in the recorded call, which often differs from
    // the slot it ends up in.
    auto d = [&](std::size_t k) { return Get<double>(c, k); };
    auto n = [&](std::size_t k) { return Get<long long>(c, k); };
    auto v = [&](std::size_t k) { return Get<VECTOR3>(c, k); };
    auto text = [&](std::size_t k) { return Text(Get<std::string>(c, k)); };
    auto scenario = [&](std::size_t k) { return Get<standin::ScenarioRef>(c, k).handle; };

    static constexpr auto THUNKS = Thunks(std::make_integer_sequence<int, static_cast<int>(Op::Count)>{});
    s.real = THUNKS[static_cast<std::size_t>(s.op)];
    // Steps added while the replay is dry start dry as well; real is kept so that SetDry can bring
    // the call back.
    s.make = dry_ ? &Replay::Skip : s.real;

    // Slots are counted per kind: the four arguments of SetExhaustScales go to i[0], i[1], d[0]
    // and d[1]. There is no default, so a compiler that warns about unhandled enumerators can
    // point to a forgotten operation.
    switch (s.op) {
    case Op::Construct:
        s.p = Get<standin::VesselRef>(c, 0).handle;
        s.i[0] = n(1);
        break;
    case Op::SetSize: case Op::SetEmptyMass: case Op::SetMaxFuelMass: case Op::SetFuelMass: case Op::SetISP:
    case Op::SetCOG_elev: case Op::SetWingAspect: case Op::SetWingEffectiveness: case Op::SetTrimScale:
    case Op::SetPitchMomentScale: case Op::SetBankMomentScale:
        s.d[0] = d(0);
        break;
    case Op::SetMaxThrust:
        s.i[0] = n(0), s.d[0] = d(1);
        break;
    case Op::SetCW:
        for (std::size_t k = 0; k < 4; ++k) s.d[k] = d(k);
        break;
    case Op::SetCrossSections: case Op::SetRotDrag: case Op::SetPMI: case Op::ShiftCentreOfMass:
    case Op::SetCameraOffset: case Op::Local2Rel: case Op::GlobalRot:
        s.v[0] = v(0);
        break;
    case Op::SetTouchdownPoints: case Op::SetDockParams:
        for (std::size_t k = 0; k < 3; ++k) s.v[k] = v(k);
        break;
    case Op::SetLiftCoeffFunc:
        s.f = Get<standin::FunctionRef>(c, 0).func;
        break;
    case Op::GetEngineLevel:
        s.i[0] = n(0);
        break;
    case Op::AddMesh:
        s.s[0] = text(0);
        s.hasVector = Given(c, 1);
        if (s.hasVector) s.v[0] = v(1);
        break;
    case Op::AddExhaustRef:
        s.i[0] = n(0), s.v[0] = v(1), s.d[0] = d(2), s.d[1] = d(3);
        s.hasVector = Given(c, 4);
        if (s.hasVector) s.v[1] = v(4);
        break;
    case Op::SetExhaustScales:
        s.i[0] = n(0), s.i[1] = n(1), s.d[0] = d(2), s.d[1] = d(3);
        break;
    case Op::AddAttExhaustRef:
        s.v[0] = v(0), s.v[1] = v(1), s.d[0] = d(2), s.d[1] = d(3);
        break;
    case Op::AddAttExhaustMode:
        for (std::size_t k = 0; k < 4; ++k) s.i[k] = n(k);
        break;
    case Op::MeshgroupTransform: {
        s.p = Get<standin::VisualRef>(c, 0).handle;
        // The step carries only a pointer to this copy, so transforms_ must keep its elements in
        // place.
        s.transform = &transforms_.emplace_back(Get<MESHGROUP_TRANSFORM>(c, 1));
        break;
    }
    case Op::Create:
        s.s[0] = text(0), s.s[1] = text(1);
        s.p = &statuses_.emplace_back(Get<VESSELSTATUS>(c, 2));
        break;
    case Op::DefSetState:
        // When no status was given p stays null, and Make passes that null on as the module did.
        if (Given(c, 0)) s.p = &statuses_.emplace_back(Get<VESSELSTATUS>(c, 0));
        break;
    case Op::SaveDefaultState: case Op::ReadScenarioNextline:
        s.p = scenario(0);
        break;
    case Op::ParseScenarioLine:
        // A copy of the line in writable storage, because ParseScenarioLine takes a char* and not
        // a const one.
        s.p = lines_.emplace_back(Get<std::string>(c, 0)).data();
        break;
    case Op::WriteScenarioInt:
        s.p = scenario(0), s.s[0] = text(1), s.i[0] = n(2);
        break;
    case Op::WriteScenarioFloat:
        s.p = scenario(0), s.s[0] = text(1), s.d[0] = d(2);
        break;
    case Op::WriteScenarioString:
        s.p = scenario(0), s.s[0] = text(1), s.s[1] = text(2);
        break;
    case Op::WriteScenarioVec:
        s.p = scenario(0), s.s[0] = text(1), s.v[0] = v(2);
        break;
    case Op::GetVesselByName:
        s.s[0] = text(0);
        break;
    case Op::SetFocusObject:
        s.p = Get<standin::VesselRef>(c, 0).handle;
        break;
    case Op::AcceptDelayedKey:
        s.i[0] = n(0), s.d[0] = d(1);
        break;
    // Nothing to copy: these take no input, and Make supplies local variables for results returned
    // through references.
    case Op::Destruct: case Op::GetMainThrustModPtr: case Op::GetFlightModel: case Op::GetMass:
    case Op::GetEmptyMass: case Op::GetMaxFuelMass: case Op::GetAtmPressure: case Op::GetCW:
    case Op::GetCrossSections: case Op::GetName: case Op::GetStatus: case Op::ClearMeshes:
    case Op::ClearExhaustRefs: case Op::ClearAttExhaustRefs: case Op::RegisterAnimation:
    case Op::UnregisterAnimation: case Op::GetSimTime: case Op::GetSimStep: case Op::Count:
        break;
    }
    steps_.push_back(s);
}

void Replay::SetDry(bool on) {
    dry_ = on;
    // Only the pointer is swapped, so the arguments and the place in the cycle are kept and the
    // change can be undone.
    for (Step& s : steps_) s.make = on ? &Replay::Skip : s.real;
}

// Still reached through the step's pointer, so a dry run pays for the loop and the indirect call.
// Construct and Destruct are skipped alike, which leaves depth_ as it was.
void Replay::Skip(Replay&, const Step&) {}

void Replay::Run() {
    if (ranges_.empty()) return;
    const Range r = ranges_[next_];
    // With three iterations the order is 0, 1, 2, 0. After as many runs as there are iterations
    // the replay is back where it began, which RecordHostCalls relies on when it checks each one.
    next_ = next_ + 1 < ranges_.size() ? next_ + 1 : 0;
    for (std::size_t k = r.first; k < r.last; ++k) steps_[k].make(*this, steps_[k]);
}

// One call as the module made it. Results are dropped: using them is the
// module's work, not the host's.
__attribute__((always_inline)) inline void Replay::Make(Op op, const Step& s) {
    const VESSEL& v = *s.vessel;
    // These are computed before the operation is known. Unused slots are null or zero, and only
    // the cases that filled them use the results.
    auto scn = static_cast<SCNHANDLE>(const_cast<void*>(s.p));
    auto obj = static_cast<VESSELHANDLE>(const_cast<void*>(s.p));
    auto group = static_cast<ENGINETYPE>(s.i[0]);
    switch (op) {
    case Op::Construct:
        // Temporaries form a stack in fixed storage: Construct pushes, Destruct pops the newest.
        // Nesting deeper than TEMPORARIES aborts before it could write past the end. Calls the
        // module made through such a temporary are replayed on the lasting VESSEL of the same
        // handle.
        if (depth_ >= TEMPORARIES) std::abort();
        new (temporaries_[depth_++]) VESSEL(obj, static_cast<int>(s.i[0]));
        break;
    case Op::Destruct:
        // With no temporary standing, a recorded destructor has nothing to end here and is passed
        // over.
        if (depth_ > 0) std::launder(reinterpret_cast<VESSEL*>(temporaries_[--depth_]))->~VESSEL();
        break;
    case Op::SetSize: v.SetSize(s.d[0]); break;
    case Op::SetEmptyMass: v.SetEmptyMass(s.d[0]); break;
    case Op::SetMaxFuelMass: v.SetMaxFuelMass(s.d[0]); break;
    case Op::SetFuelMass: v.SetFuelMass(s.d[0]); break;
    case Op::SetISP: v.SetISP(s.d[0]); break;
    case Op::SetMaxThrust: v.SetMaxThrust(group, s.d[0]); break;
    case Op::SetCOG_elev: v.SetCOG_elev(s.d[0]); break;
    case Op::SetCW: v.SetCW(s.d[0], s.d[1], s.d[2], s.d[3]); break;
    case Op::SetWingAspect: v.SetWingAspect(s.d[0]); break;
    case Op::SetWingEffectiveness: v.SetWingEffectiveness(s.d[0]); break;
    case Op::SetCrossSections: v.SetCrossSections(s.v[0]); break;
    case Op::SetRotDrag: v.SetRotDrag(s.v[0]); break;
    case Op::SetPMI: v.SetPMI(s.v[0]); break;
    case Op::SetTrimScale: v.SetTrimScale(s.d[0]); break;
    case Op::SetPitchMomentScale: v.SetPitchMomentScale(s.d[0]); break;
    case Op::SetBankMomentScale: v.SetBankMomentScale(s.d[0]); break;
    case Op::SetTouchdownPoints: v.SetTouchdownPoints(s.v[0], s.v[1], s.v[2]); break;
    case Op::SetDockParams: v.SetDockParams(s.v[0], s.v[1], s.v[2]); break;
    case Op::ShiftCentreOfMass: v.ShiftCentreOfMass(s.v[0]); break;
    case Op::SetLiftCoeffFunc: v.SetLiftCoeffFunc(s.f); break;
    case Op::GetMainThrustModPtr: v.GetMainThrustModPtr(); break;
    case Op::GetFlightModel: v.GetFlightModel(); break;
    case Op::GetMass: v.GetMass(); break;
    case Op::GetEmptyMass: v.GetEmptyMass(); break;
    case Op::GetMaxFuelMass: v.GetMaxFuelMass(); break;
    case Op::GetEngineLevel: v.GetEngineLevel(group); break;
    case Op::GetAtmPressure: v.GetAtmPressure(); break;
    case Op::GetCW: {
        double a, b, c, e;
        v.GetCW(a, b, c, e);
        break;
    }
    case Op::GetCrossSections: {
        VECTOR3 cs;
        v.GetCrossSections(cs);
        break;
    }
    case Op::GetName: v.GetName(); break;
    case Op::GetStatus: {
        VESSELSTATUS vs;
        v.GetStatus(vs);
        break;
    }
    case Op::ClearMeshes: v.ClearMeshes(); break;
    // The module's null is repeated as null, so the host takes the same path as in the recorded
    // call.
    case Op::AddMesh: v.AddMesh(s.s[0], s.hasVector ? &s.v[0] : nullptr); break;
    case Op::SetCameraOffset: v.SetCameraOffset(s.v[0]); break;
    case Op::ClearExhaustRefs: v.ClearExhaustRefs(); break;
    case Op::AddExhaustRef:
        v.AddExhaustRef(static_cast<EXHAUSTTYPE>(s.i[0]), s.v[0], s.d[0], s.d[1], s.hasVector ? &s.v[1] : nullptr);
        break;
    case Op::SetExhaustScales:
        v.SetExhaustScales(static_cast<EXHAUSTTYPE>(s.i[0]), static_cast<std::uint16_t>(s.i[1]), s.d[0], s.d[1]);
        break;
    case Op::ClearAttExhaustRefs: v.ClearAttExhaustRefs(); break;
    case Op::AddAttExhaustRef: v.AddAttExhaustRef(s.v[0], s.v[1], s.d[0], s.d[1]); break;
    case Op::AddAttExhaustMode:
        v.AddAttExhaustMode(static_cast<unsigned>(s.i[0]), static_cast<ATTITUDEMODE>(s.i[1]),
                            static_cast<int>(s.i[2]), static_cast<int>(s.i[3]));
        break;
    case Op::MeshgroupTransform:
        v.MeshgroupTransform(static_cast<VISUALHANDLE>(const_cast<void*>(s.p)), *s.transform);
        break;
    case Op::RegisterAnimation: v.RegisterAnimation(); break;
    case Op::UnregisterAnimation: v.UnregisterAnimation(); break;
    case Op::Local2Rel: {
        VECTOR3 rel;
        v.Local2Rel(s.v[0], rel);
        break;
    }
    case Op::GlobalRot: {
        VECTOR3 g;
        v.GlobalRot(s.v[0], g);
        break;
    }
    case Op::Create: VESSEL::Create(s.s[0], s.s[1], *static_cast<const VESSELSTATUS*>(s.p)); break;
    case Op::DefSetState: v.DefSetState(static_cast<const VESSELSTATUS*>(s.p)); break;
    case Op::SaveDefaultState: v.SaveDefaultState(scn); break;
    // All parse steps write into the one parsed_ status, whose content is not read here.
    case Op::ParseScenarioLine: v.ParseScenarioLine(static_cast<char*>(const_cast<void*>(s.p)), &parsed_); break;
    case Op::ReadScenarioNextline: {
        // The line read is dropped, since a later ParseScenarioLine step brings its own recorded
        // text. Reading uses up the scenario block, so the case has to rewind it in Prepare before
        // each iteration.
        char* line = nullptr;
        kapiReadScenario_nextline(scn, line);
        break;
    }
    case Op::WriteScenarioInt: kapiWriteScenario_int(scn, s.s[0], static_cast<int>(s.i[0])); break;
    case Op::WriteScenarioFloat: kapiWriteScenario_float(scn, s.s[0], s.d[0]); break;
    case Op::WriteScenarioString: kapiWriteScenario_string(scn, s.s[0], s.s[1]); break;
    case Op::WriteScenarioVec: kapiWriteScenario_vec(scn, s.s[0], s.v[0]); break;
    case Op::GetSimTime: kapiGetSimTime(); break;
    case Op::GetSimStep: kapiGetSimStep(); break;
    case Op::GetVesselByName: kapiGetVesselByName(s.s[0]); break;
    case Op::SetFocusObject: kapiSetFocusObject(obj); break;
    case Op::AcceptDelayedKey: kapiAcceptDelayedKey(static_cast<int>(s.i[0]), s.d[0]); break;
    // No name maps to Count, so no step carries it; the case only completes the switch.
    case Op::Count: break;
    }
}

}  // namespace bench
