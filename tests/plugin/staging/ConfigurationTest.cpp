// Each configuration set-up: its host calls in order and value up to the
// clearing of the visuals, then the meshes it leaves and the configuration.
#include "StagingFixture.h"

#include "base/Vec.h"
#include "layout/LiftCurve.h"
#include "support/Figures.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using corvanta::ShuttleVessel;
using standin::FunctionRef;
using standin::Value;

// One host call as a test expects it, name and arguments both matched by equality. Indices are
// written as 0LL and quantities as 30.0 so that each literal picks the right kind of Value.
struct Expected {
    std::string op;
    std::vector<Value> args;
};

// When a row of the shuttle-alone table is issued.
enum class When { Always, CarryingPayload, GearDown, GearUp, DetailedFlight, DetailedFlightGearDown };

// A call together with the condition under which it appears. Rows keep their place in the table
// whether issued or not, so a single table gives the right order for every combination of gear,
// flight model and payload.
struct ShuttleRow {
    When when;
    Expected call;
};

// Used for the pad and for a boost entered directly, which differ only in the configuration they
// record. The empty mass is the stack with full boosters: 2 × (502126 + 87543) + 159751 = 1339089.
// Rows are matched by position, so a reordered set-up fails here even when its values are right.
const std::vector<Expected> PAD_CALLS = {
    {"SetSize", {30.0}},
    {"SetEmptyMass", {1339089.0}},
    {"SetMaxFuelMass", {719115.0}},
    {"SetISP", {5000.0}},
    {"SetMaxThrust", {0LL, 5005956.0}},
    {"SetMaxThrust", {1LL, 0.0}},
    {"SetMaxThrust", {2LL, 0.0}},
    {"SetMaxThrust", {3LL, 50000.0}},
    {"SetCOG_elev", {53.3}},
    {"SetCW", {0.2, 0.5, 1.5, 1.5}},
    {"SetWingAspect", {0.7}},
    {"SetWingEffectiveness", {2.5}},
    {"SetCrossSections", {VECTOR3{687.4, 849.5, 189.4}}},
    {"SetRotDrag", {VECTOR3{0.7, 0.1, 0.3}}},
    {"SetPMI", {VECTOR3{179.1, 176.8, 29.3}}},
    {"SetTrimScale", {0.05}},
    {"SetLiftCoeffFunc", {FunctionRef{nullptr}}},
    {"SetDockParams", {VECTOR3{0, -0.8, 9.5}, VECTOR3{0, 0, 1}, VECTOR3{0, 1, 0}}},
    {"SetTouchdownPoints", {VECTOR3{0, -10, -53.3}, VECTOR3{-7, 7, -53.3}, VECTOR3{7, 7, -53.3}}},
    {"GetMainThrustModPtr", {}},
    {"ClearMeshes", {}},
    {"ClearExhaustRefs", {}},
    {"ClearAttExhaustRefs", {}},
};

// Compared with the pad table this has no SetMaxFuelMass, SetISP or GetMainThrustModPtr: the tank
// configuration lives on what the earlier stack set-up left in the host. The empty mass 159751 is
// the pad's 1339089 less two full boosters of 589669 each.
const std::vector<Expected> TANK_CALLS = {
    {"SetSize", {28.8}},
    {"SetEmptyMass", {159751.0}},
    {"SetMaxThrust", {0LL, 6274122.0}},
    {"SetMaxThrust", {1LL, 0.0}},
    {"SetMaxThrust", {2LL, 0.0}},
    {"SetMaxThrust", {3LL, 50000.0}},
    {"SetCOG_elev", {53.3}},
    {"SetCW", {0.2, 0.5, 1.5, 1.5}},
    {"SetWingAspect", {0.7}},
    {"SetWingEffectiveness", {2.5}},
    {"SetCrossSections", {VECTOR3{646.1, 603, 141.5}}},
    {"SetRotDrag", {VECTOR3{0.7, 0.1, 0.3}}},
    {"SetPMI", {VECTOR3{173.3, 161, 24}}},
    {"SetTrimScale", {0.05}},
    {"SetLiftCoeffFunc", {FunctionRef{nullptr}}},
    {"SetDockParams", {VECTOR3{0, -0.8, 9.5}, VECTOR3{0, 0, 1}, VECTOR3{0, 1, 0}}},
    {"SetTouchdownPoints", {VECTOR3{0, -10, -53.3}, VECTOR3{-7, 7, -53.3}, VECTOR3{7, 7, -53.3}}},
    {"ClearMeshes", {}},
    {"ClearExhaustRefs", {}},
    {"ClearAttExhaustRefs", {}},
};

// Order carries meaning here. With the detailed flight model and the gear down, SetCW and
// SetCrossSections are issued a second time and the later values stand. The first drag figure then
// is 0.2 + 0.1, which in doubles is 0.30000000000000004, and the exact comparison needs it written
// that way.
const std::vector<ShuttleRow> SHUTTLE_ROWS = {
    {When::Always, {"SetSize", {19.6}}},
    {When::Always, {"SetEmptyMass", {104326.0}}},
    {When::Always, {"SetMaxFuelMass", {20000.0}}},
    {When::CarryingPayload, {"SetFuelMass", {20000.0}}},
    {When::Always, {"SetMaxThrust", {0LL, 53400.0}}},
    {When::Always, {"SetISP", {5000.0}}},
    {When::Always, {"SetMaxThrust", {3LL, 7740.0}}},
    {When::Always, {"SetPMI", {VECTOR3{78.2, 82.1, 10.7}}}},
    {When::Always, {"SetCW", {0.2, 0.5, 1.5, 1.5}}},
    {When::Always, {"SetCrossSections", {VECTOR3{234.8, 389.1, 68.2}}}},
    {When::Always, {"SetCOG_elev", {8.0}}},
    {When::GearDown, {"SetTouchdownPoints", {VECTOR3{0, -4, 17}, VECTOR3{-3.96, -5, -4.3}, VECTOR3{3.96, -5, -4.3}}}},
    {When::GearUp, {"SetTouchdownPoints", {VECTOR3{0, -2.5, 14}, VECTOR3{-8, -2.8, -9}, VECTOR3{8, -2.8, -9}}}},
    {When::Always, {"SetLiftCoeffFunc", {FunctionRef{&corvanta::LiftCoeff}}}},
    {When::Always, {"GetFlightModel", {}}},
    {When::DetailedFlight, {"SetPitchMomentScale", {1e-05}}},
    {When::DetailedFlight, {"SetBankMomentScale", {2e-05}}},
    {When::DetailedFlightGearDown, {"SetCW", {0.30000000000000004, 0.6, 1.7, 1.7}}},
    {When::DetailedFlightGearDown, {"SetCrossSections", {VECTOR3{244.8, 389.1, 71.2}}}},
    {When::Always, {"SetRotDrag", {VECTOR3{0.5, 1, 1}}}},
    {When::Always, {"SetDockParams", {VECTOR3{0, 2.44, 10.44}, VECTOR3{0, 1, 0}, VECTOR3{0, 0, -1}}}},
    {When::Always, {"ClearMeshes", {}}},
    {When::Always, {"ClearExhaustRefs", {}}},
    {When::Always, {"ClearAttExhaustRefs", {}}},
};

// Filters the table down to the calls one shuttle state should produce. Gear open, flight model 1
// and payload aboard give 23 of the 24 rows, all but the GearUp one; gear closed, model 0 and
// payload gone give 18.
std::vector<Expected> ShuttleCalls(corvanta::MechStatus gear, int flightModel, bool satJettisoned) {
    // Only a fully open gear counts as down. A gear still moving, in either direction, gets the
    // gear-up touchdown points and no extra drag. Flight models from 1 upwards count as detailed,
    // so model 2 behaves as model 1.
    const bool gearDown = gear == corvanta::MechOpen, detailed = flightModel >= 1;
    std::vector<Expected> out;
    for (const auto& row : SHUTTLE_ROWS) {
        bool issued = false;
        switch (row.when) {
        case When::Always: issued = true; break;
        case When::CarryingPayload: issued = !satJettisoned; break;
        case When::GearDown: issued = gearDown; break;
        case When::GearUp: issued = !gearDown; break;
        case When::DetailedFlight: issued = detailed; break;
        case When::DetailedFlightGearDown: issued = detailed && gearDown; break;
        }
        if (issued) out.push_back(row.call);
    }
    return out;
}

// The components differ in size and sign, so a swapped axis or a lost sign in the payload's
// position shows up.
const VECTOR3 SAT_OFFSET = {0.5, 1.25, -2};

struct Mesh {
    std::string name;
    VECTOR3 ofs;
};

// The shuttle mesh first, the payload with it unless released, then the
// tank and boosters of the stack.
std::vector<Mesh> Meshes(const VECTOR3& shuttleOfs, bool payload, std::vector<Mesh> stack = {}) {
    // The payload's offset is relative to the shuttle, so it moves with the shuttle mesh: with the
    // shuttle at the origin the payload stands at SAT_OFFSET itself, and in a stack the two
    // offsets are added.
    std::vector<Mesh> out = {{"Corvanta", shuttleOfs}};
    if (payload) out.push_back({"probe_sat", corvanta::Add(shuttleOfs, SAT_OFFSET)});
    out.insert(out.end(), stack.begin(), stack.end());
    return out;
}

// Both boosters use the same mesh name, so only their offsets tell them apart and their order in
// this list matters.
const std::vector<Mesh> PAD_STACK = {{"Corvanta_tank", figures::PAD_TANK_OFS},
                                     {"Corvanta_srb", figures::PAD_SRB1_OFS},
                                     {"Corvanta_srb", figures::PAD_SRB2_OFS}};
const std::vector<Mesh> TANK_STACK = {{"Corvanta_tank", figures::TANKCFG_TANK_OFS}};

// The first fields prepare the shuttle, apply runs one set-up, and the fields from calls onwards
// say what must be found afterwards.
struct ConfigCase {
    std::string name;
    corvanta::MechStatus gear;
    int flightModel;
    bool satJettisoned;
    std::function<void(ShuttleVessel&)> apply;
    // Only the start of the record, up to the last clearing call. What the set-up does after that
    // is judged by the state it leaves in the host.
    std::vector<Expected> calls;
    std::vector<Mesh> meshes;
    corvanta::StackConfig config;
    std::size_t mainPlumes;  // type 0: three for the stack, two for the shuttle alone
    bool rcs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

std::vector<ConfigCase> Cases() {
    using corvanta::MechClosed, corvanta::MechOpen, corvanta::MechClosing, corvanta::MechOpening;
    auto pad = [](ShuttleVessel& s) { s.staging.SetPadConfig(); };
    auto boost = [](ShuttleVessel& s) { s.staging.EnterBoostConfig(-12.5); };
    auto tank = [](ShuttleVessel& s) { s.staging.SetTankConfig(); };
    auto alone = [](ShuttleVessel& s) { s.staging.SetShuttleConfig(); };
    const VECTOR3 padOfs = figures::PAD_SHUTTLE_OFS, tankOfs = figures::TANKCFG_SHUTTLE_OFS, zero = {0, 0, 0};
    // The two tank cases, like the two pad cases, share one call table although they differ in
    // flight model and payload, and the tank ones in gear too. This pins down that none of these
    // reaches the stack's host calls; the payload changes only the meshes.
    std::vector<ConfigCase> c = {
        {"Pad", MechClosed, 1, false, pad, PAD_CALLS, Meshes(padOfs, true, PAD_STACK), corvanta::ConfigPad, 3, false},
        {"PadPayloadGone", MechClosed, 0, true, pad, PAD_CALLS, Meshes(padOfs, false, PAD_STACK), corvanta::ConfigPad,
         3, false},
        {"BoostFromLoad", MechClosed, 1, false, boost, PAD_CALLS, Meshes(padOfs, true, PAD_STACK),
         corvanta::ConfigBoost, 3, false},
        {"Tank", MechClosed, 1, false, tank, TANK_CALLS, Meshes(tankOfs, true, TANK_STACK), corvanta::ConfigTank, 3,
         false},
        {"TankPayloadGone", MechOpen, 0, true, tank, TANK_CALLS, Meshes(tankOfs, false, TANK_STACK),
         corvanta::ConfigTank, 3, false},
    };
    struct ShuttleCase {
        const char* name;
        corvanta::MechStatus gear;
        int flightModel;
        bool satJettisoned;
    };
    // Covers the gear states open, closing, opening and closed, and flight models 0, 1 and 2,
    // since each can switch rows of the table on or off. The moving gear states are there to hold
    // the rule that only MechOpen is down.
    for (const ShuttleCase& sc : {ShuttleCase{"AloneGearDownSimpleFlight", MechOpen, 0, false},
                                  ShuttleCase{"AloneGearDownDetailedFlight", MechOpen, 1, false},
                                  ShuttleCase{"AloneGearDownFlightModel2", MechOpen, 2, false},
                                  ShuttleCase{"AloneGearRetractingDetailedFlight", MechClosing, 1, false},
                                  ShuttleCase{"AloneGearExtendingDetailedFlight", MechOpening, 1, false},
                                  ShuttleCase{"AloneGearExtendingSimpleFlight", MechOpening, 0, false},
                                  ShuttleCase{"AloneGearUpDetailedFlight", MechClosed, 1, false},
                                  ShuttleCase{"AlonePayloadGoneGearDown", MechOpen, 1, true},
                                  ShuttleCase{"AlonePayloadGoneGearUp", MechClosed, 0, true}}) {
        // The same three inputs set up the shuttle and select the expected rows, so a case cannot
        // drift apart from its table. Alone, the shuttle sits at the origin, has two main plumes
        // and is the only configuration with thrusters.
        c.push_back({sc.name, sc.gear, sc.flightModel, sc.satJettisoned, alone,
                     ShuttleCalls(sc.gear, sc.flightModel, sc.satJettisoned), Meshes(zero, !sc.satJettisoned),
                     corvanta::ConfigShuttle, 2, true});
    }
    return c;
}

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one StagingFixture already has.
class Configurations : public StagingFixture, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(Configurations, IssueTheirTableThenBuildTheirMeshes) {
    const ConfigCase& c = GetParam();
    world.flightModel = c.flightModel;
    // NewShuttle runs no set-up, unlike the Shuttle helper, so the record begins with the first
    // call of the set-up under test and can be matched from index 0.
    auto& s = NewShuttle("Kite");
    s.gear.status = c.gear;
    s.payload.jettisoned = c.satJettisoned;
    s.payload.offset = SAT_OFFSET;
    std::strcpy(s.payload.mesh, "probe_sat");
    s.staging.config = static_cast<corvanta::StackConfig>(7);  // each set-up records its own

    c.apply(s);

    const auto& calls = Calls();
    // At least as many calls, not exactly as many, because mesh building follows the table. The
    // assertion stops the test before the loop could index past a short record.
    ASSERT_GE(calls.size(), c.calls.size()) << RecordText();
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, c.calls[i].op) << "call " << i << "\n" << RecordText();
        EXPECT_EQ(calls[i].args, c.calls[i].args) << "call " << i << ": " << standin::Describe(calls[i]);
        EXPECT_EQ(calls[i].vessel, s.GetHandle()) << "call " << i;
    }
    EXPECT_EQ(s.staging.config, c.config);

    const KvObject& host = Host(s);
    ASSERT_EQ(host.meshes.size(), c.meshes.size()) << RecordText();
    for (std::size_t i = 0; i < c.meshes.size(); ++i) {
        EXPECT_EQ(host.meshes[i].name, c.meshes[i].name) << "mesh " << i;
        EXPECT_EQ(host.meshes[i].ofs, c.meshes[i].ofs) << "mesh " << i;
    }
    // Booster plumes are of another type and must not be counted, or a stack with boosters would
    // show more than its three main plumes.
    const auto mainPlumes = std::count_if(host.exhausts.begin(), host.exhausts.end(),
                                          [](const KvObject::Exhaust& e) { return e.type == EXHAUST_MAIN; });
    EXPECT_EQ(static_cast<std::size_t>(mainPlumes), c.mainPlumes);
    EXPECT_EQ(host.thrusters.empty(), !c.rcs);
}

INSTANTIATE_TEST_SUITE_P(Staging, Configurations, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ConfigCase>& p) { return p.param.name; });

using ConfigurationState = StagingFixture;

// A boost entered from a saved state was lit in the past, here 12.5 s before time 0, and that time
// must survive the set-up. The old modifier pointer may belong to nothing alive, so it has to be
// replaced by the host's own. The mass is still that of full boosters, as burning is left to the
// time steps.
TEST_F(ConfigurationState, BoostFromLoadKeepsItsIgnitionTimeAndFetchesAFreshModifier) {
    auto& s = NewShuttle("Kite");
    double stale = 99;
    s.staging.thrustMod = &stale;
    s.staging.EnterBoostConfig(-12.5);
    EXPECT_EQ(s.staging.srbIgnitionTime, -12.5);
    EXPECT_EQ(s.staging.config, corvanta::ConfigBoost);
    EXPECT_EQ(s.staging.thrustMod, &Host(s).thrustMod);
    EXPECT_EQ(Host(s).emptyMass, 1339089);
}

// The tank set-up runs in mid-flight, so refilling or refetching would be wrong. The fuel is first
// put at 300000 of 719115, a level no set-up produces, so a refill would be seen.
TEST_F(ConfigurationState, TankKeepsTheStacksCapacityLevelIspAndModifier) {
    auto& s = Shuttle(corvanta::ConfigPad);
    Host(s).fuelMass = 300000;
    s.staging.SetTankConfig();
    const KvObject& host = Host(s);
    EXPECT_EQ(host.maxFuelMass, 719115);
    EXPECT_EQ(host.fuelMass, 300000);
    EXPECT_EQ(host.isp, 5000);
    EXPECT_EQ(host.liftFunc, nullptr);
    EXPECT_EQ(s.staging.thrustMod, &Host(s).thrustMod);
}

// With the payload aboard the set-up fills the shuttle's 20000; once it is gone the 5000 left must
// remain. The engine, wing and trim values checked below come from the preceding tank set-up,
// since the shuttle-alone table has no row for them.
TEST_F(ConfigurationState, ShuttleAloneKeepsWhatItDoesNotSetAndRefillsOnlyWithThePayloadAboard) {
    for (bool jettisoned : {false, true}) {
        auto& s = Shuttle(corvanta::ConfigTank, jettisoned ? "Wren" : "Kite");
        s.payload.jettisoned = jettisoned;
        Host(s).fuelMass = 5000;
        // A marker no table contains: under flight model 0 it must come through untouched.
        Host(s).pitchMomentScale = 0.5;
        world.flightModel = 0;
        s.staging.SetShuttleConfig();
        const KvObject& host = Host(s);
        EXPECT_EQ(host.fuelMass, jettisoned ? 5000 : 20000) << jettisoned;
        EXPECT_EQ(host.maxThrust[1], 0);
        EXPECT_EQ(host.maxThrust[2], 0);
        EXPECT_EQ(host.wingAspect, 0.7);
        EXPECT_EQ(host.wingEffectiveness, 2.5);
        EXPECT_EQ(host.trimScale, 0.05);
        EXPECT_EQ(host.pitchMomentScale, 0.5);  // only the detailed flight model sets it
        EXPECT_EQ(host.liftFunc, &corvanta::LiftCoeff);
        world.flightModel = 1;
    }
}

}  // namespace
