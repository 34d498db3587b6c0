#include "BenchCases.h"

#include "base/ModuleConstants.h"
#include "host/ModuleCallbacks.h"
#include "layout/LiftCurve.h"
#include "module/ShuttleVessel.h"
#include "standin/World.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <variant>

using corvanta::ShuttleVessel;

namespace bench {

namespace {

// Arguments compared as recorded: records by their bytes, as the stand-in took them.
bool SameArgument(const standin::Value& a, const standin::Value& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<double>>)
                return x == y;
            else
                return std::memcmp(&x, &y, sizeof(T)) == 0;
        },
        a);
}

bool SameCall(const standin::Call& a, const standin::Call& b) {
    if (std::strcmp(a.op, b.op) != 0 || a.vessel != b.vessel || a.args.size() != b.args.size()) return false;
    for (std::size_t k = 0; k < a.args.size(); ++k)
        if (!SameArgument(a.args[k], b.args[k])) return false;
    return true;
}

}  // namespace

void Case::RecordHostCalls(int iterations) {
    // The first runs grow the host's lists to their size; they are not the
    // steady state the figures are about.
    for (int k = 0; k < 2 * iterations; ++k) Module();
    auto& recorder = standin::World::Get().recorder;
    std::vector<std::vector<standin::Call>> made;
    for (int k = 0; k < iterations; ++k) {
        made.push_back(RecordCalls(recorder, [&] { Module(); }));
        replay_.AddIteration(made.back());
    }
    // The baseline is only worth its name if it makes the very same calls.
    for (int k = 0; k < iterations; ++k) {
        const auto replayed = RecordCalls(recorder, [&] { HostCalls(); });
        const auto& want = made[static_cast<std::size_t>(k)];
        bool same = replayed.size() == want.size();
        for (std::size_t c = 0; same && c < want.size(); ++c) same = SameCall(replayed[c], want[c]);
        if (!same) {
            std::fprintf(stderr, "replay: iteration %d makes other calls than the module made\n", k);
            std::abort();
        }
    }
}

namespace {

constexpr double STEP = 0.01;  // s, one step at 100 steps a second

// ---------------------------------------------------------------- the lift curve

// The host evaluates the curve through the pointer the shuttle set-up hands
// it; so does this case. There are no host calls: the baseline is empty.
class LiftCase : public Case {
public:
    LiftCase() {
        // Eight angles inside each segment between the nodes, and eight
        // beyond either end (the ninth segment above 180 degrees and the
        // extrapolation below -180).
        const double nodes[] = {-180, -60, -30, -1, 15, 20, 25, 60, 180};
        for (int seg = 0; seg < 8; ++seg)
            for (int k = 0; k < 8; ++k)
                angles_.push_back((nodes[seg] + (nodes[seg + 1] - nodes[seg]) * (k + 0.5) / 8) * corvanta::RAD);
        for (int k = 0; k < 4; ++k) {
            angles_.push_back((190 + 40 * k) * corvanta::RAD);
            angles_.push_back((-190 - 40 * k) * corvanta::RAD);
        }
        RecordHostCalls(static_cast<int>(angles_.size()));
    }

protected:
    void Prepare() override { next_ = next_ + 1 < angles_.size() ? next_ + 1 : 0; }
    void Operate() override { sink_ += lift_(angles_[next_]); }

private:
    LiftCoeffFunc lift_ = corvanta::LiftCoeff;
    std::vector<double> angles_;
    std::size_t next_ = 0;
    double sink_ = 0;
};

// ---------------------------------------------------------------- one shuttle on the stand-in

class ShuttleCase : public Case {
protected:
    ShuttleCase() : world_(standin::World::Get()) {
        world_.Reset();
        handle_ = world_.AddVessel("Kite", "Corvanta");
        shuttle_ = static_cast<ShuttleVessel*>(kvcInit(handle_, world_.flightModel));
        world_.simdt = STEP;
    }
    ~ShuttleCase() override {
        kvcExit(shuttle_);
        world_.Reset();
    }
    KvObject& Host() { return *handle_; }

    standin::World& world_;
    VESSELHANDLE handle_;
    ShuttleVessel* shuttle_;
};

// A simulation step in which the stack waits for what comes next: the pad
// with the engines idle, the burning boosters, the tank with propellant left,
// the shuttle alone with no request and no motion.
class IdleStepCase : public ShuttleCase {
public:
    explicit IdleStepCase(corvanta::StackConfig config) {
        ShuttleVessel& s = *shuttle_;
        switch (config) {
            case corvanta::ConfigPad: s.staging.SetPadConfig(); break;
            case corvanta::ConfigBoost:
                s.staging.EnterBoostConfig(0);
                world_.simt = 50;  // mid-burn, below the separation time
                Host().atmPressure = 30000;
                break;
            case corvanta::ConfigTank:
                s.staging.SetPadConfig();
                s.staging.SetTankConfig();
                Host().fuelMass = Host().maxFuelMass / 2;
                break;
            case corvanta::ConfigShuttle: s.staging.SetShuttleConfig(); break;
        }
        RecordHostCalls(1);
    }

protected:
    void Operate() override { kvcTimestep(shuttle_, world_.simt); }
};

// The booster burn over times in every interval of its profile.
class BoostStepCase : public ShuttleCase {
public:
    BoostStepCase() {
        shuttle_->staging.EnterBoostConfig(0);
        Host().atmPressure = 30000;
        RecordHostCalls(static_cast<int>(std::size(TIMES)));
    }

protected:
    void Prepare() override { next_ = next_ + 1 < std::size(TIMES) ? next_ + 1 : 0; }
    void Operate() override { shuttle_->staging.StepBoosterBurn(TIMES[next_]); }

private:
    static constexpr double TIMES[] = {0.5, 20, 60, 100.5, 105, 112, 120, 126};
    std::size_t next_ = 0;
};

// An animation frame of the arm with the EVA platform mounted and a payload
// of 64 mesh groups grappled, while the elbow moves: the arm section undoes
// and poses shuttle, platform and payload. Frames alternate one step forward
// and one back, so the pose stays put however long the benchmark runs.
class ArmFrameCase : public ShuttleCase {
public:
    ArmFrameCase() {
        ShuttleVessel& s = *shuttle_;
        s.arm.evaPlatform = true;
        s.payload.grappled = true;
        s.payload.meshGroups = 64;
        s.payload.offset = {0, 0.5, -2};
        s.staging.SetShuttleConfig();
        kvcVisualCreated(&s, world_.CreateVisual(handle_), 1);
        s.arm.RequestJointMove(2, -1);
        RecordHostCalls(2);
    }

protected:
    void Prepare() override {
        forward_ = !forward_;
        shuttle_->arm.proc = shuttle_->arm.procShown + (forward_ ? -D : D);
    }
    void Operate() override { kvcAnimate(shuttle_, world_.simt); }

private:
    static constexpr double D = STEP * 0.05;  // one step at the joint rate
    bool forward_ = false;
};

// The module's lines of a shuttle saved alone with the doors open and the
// payload aboard.
const std::vector<std::string> WORKED_EXAMPLE = {
    "CONFIGURATION 3", "CARGODOOR 1 1.0000", "GEAR 0 0.0000", "SAT_OFS_X 0", "SAT_OFS_Y 0.5",
    "SAT_OFS_Z -2", "ARM_SH_P 0", "ARM_SH_Y 0", "ARM_EL_P 0", "ARM_WR_P 0", "ARM_WR_Y 0",
    "ARM_WR_R 0", "SAT_JETTISONED 0", "SAT_NAME sts_sat", "SAT_MESH sts_sat", "SAT_NMESH 0",
    "SAT_GRAPPLE 0 1 3", "SAT_GRAPPLED 0",
};

class LoadStateCase : public ShuttleCase {
public:
    LoadStateCase() : block_(WORKED_EXAMPLE) { RecordHostCalls(1); }

protected:
    void Prepare() override { block_.cursor = 0; }
    void Operate() override { kvcLoadState(shuttle_, block_.Handle(), &status_); }

private:
    KvScenario block_;
    VESSELSTATUS status_{};
};

class SaveStateCase : public ShuttleCase {
public:
    SaveStateCase() {
        KvScenario in(WORKED_EXAMPLE);
        VESSELSTATUS status{};
        kvcLoadState(shuttle_, in.Handle(), &status);
        RecordHostCalls(1);
    }

protected:
    void Prepare() override { block_.out.clear(); }
    void Operate() override { kvcSaveState(shuttle_, block_.Handle()); }

private:
    KvScenario block_;
};

using Factory = std::function<std::unique_ptr<Case>()>;

const std::map<std::string, Factory>& Factories() {
    static const std::map<std::string, Factory> factories = {
        {"lift", [] { return std::make_unique<LiftCase>(); }},
        {"timestep-pad", [] { return std::make_unique<IdleStepCase>(corvanta::ConfigPad); }},
        {"timestep-boost", [] { return std::make_unique<IdleStepCase>(corvanta::ConfigBoost); }},
        {"timestep-tank", [] { return std::make_unique<IdleStepCase>(corvanta::ConfigTank); }},
        {"timestep-shuttle", [] { return std::make_unique<IdleStepCase>(corvanta::ConfigShuttle); }},
        {"boost-step", [] { return std::make_unique<BoostStepCase>(); }},
        {"arm-frame", [] { return std::make_unique<ArmFrameCase>(); }},
        {"load-state", [] { return std::make_unique<LoadStateCase>(); }},
        {"save-state", [] { return std::make_unique<SaveStateCase>(); }},
    };
    return factories;
}

}  // namespace

std::unique_ptr<Case> MakeCase(const std::string& name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

const std::vector<std::string>& CaseNames() {
    static const std::vector<std::string> names = {"lift",       "timestep-pad", "timestep-boost",
                                                   "timestep-tank", "timestep-shuttle", "boost-step",
                                                   "arm-frame",  "load-state",   "save-state"};
    return names;
}

}  // namespace bench
