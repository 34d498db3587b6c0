// Meshes, camera and engine plumes as the host receives them.
#include "layout/Visuals.h"
#include "support/StandinFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Visuals = StandinFixture;

constexpr VECTOR3 ZERO{0, 0, 0};
// Given in the shuttle mesh's own terms: the tests below expect this exact position whatever
// offset the other parts receive.
constexpr VECTOR3 PLATFORM{-2.59805, 1.69209, -5.15524};

VECTOR3 Sum(const VECTOR3& a, const VECTOR3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// One recorded AddMesh call: the index the host returned, then the name and position it was given.
struct MeshSeen {
    long long index;
    std::string name;
    VECTOR3 pos;
};

// Expects AddMesh calls only, since it reads the return value as an integer, argument 0 as the
// name and argument 1 as the position.
std::vector<MeshSeen> MeshesOf(const std::vector<standin::Call>& adds) {
    std::vector<MeshSeen> out;
    for (const auto& c : adds) out.push_back({std::get<long long>(c.ret), Arg<std::string>(c, 0), Arg<VECTOR3>(c, 1)});
    return out;
}

// Runs all four combinations of platform and payload. The order is shuttle, platform, payload, so
// the payload's index is 1 without the platform and 2 with it; code that animates meshes by index
// depends on this.
TEST_F(Visuals, MeshesComeInOrderWithTheirIndices) {
    const VECTOR3 ofs{0.25, -1.5, 6.75};
    const VECTOR3 satOffset{0.1, 2.0, -3.3};
    // The payload offset adds to the vessel offset: (0.25, -1.5, 6.75) + (0.1, 2.0, -3.3) gives
    // about (0.35, 0.5, 3.45).
    const VECTOR3 satPos = Sum(ofs, satOffset);
    struct Case {
        bool platform, payload;
        std::vector<std::string> names;
        std::vector<VECTOR3> positions;
    };
    const Case cases[] = {
        {false, false, {"Corvanta"}, {ofs}},
        {false, true, {"Corvanta", "Probe"}, {ofs, satPos}},
        {true, false, {"Corvanta", "shuttle_eva_plat"}, {ofs, PLATFORM}},
        {true, true, {"Corvanta", "shuttle_eva_plat", "Probe"}, {ofs, PLATFORM, satPos}},
    };
    for (const Case& k : cases) {
        auto& s = NewShuttle();
        s.arm.evaPlatform = k.platform;
        s.payload.offset = satOffset;
        std::strcpy(s.payload.mesh, "Probe");
        // The three flags after the offset choose, in order, the launch engine plumes, the
        // attitude thrusters and the payload mesh; the platform flag comes last.
        corvanta::BuildVisuals(s, ofs, true, false, k.payload, s.payload, s.arm.evaPlatform);

        const auto seen = MeshesOf(CallsOf("AddMesh"));
        // Must stop the test on a mismatch, because the loop indexes the expected names and
        // positions by the number of meshes seen.
        ASSERT_EQ(seen.size(), k.names.size()) << k.platform << k.payload << "\n" << RecordText();
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].index, static_cast<long long>(i));
            EXPECT_EQ(seen[i].name, k.names[i]) << k.platform << k.payload;
            EXPECT_EQ(seen[i].pos, k.positions[i]) << k.platform << k.payload << " mesh " << i;
        }
        // Kept whether or not the payload mesh was added.
        EXPECT_EQ(s.payload.meshPos, satPos);
        // The call record outlives a shuttle, so it is emptied here to let the next case count
        // only its own meshes.
        ClearCalls();
    }
}

// Builds once at zero and once at a shifted offset. With (-1.5, 0.75, -8.25) the camera lands at
// (-1.5, 2.25, 7.05), while the platform mesh stays at its fixed position.
TEST_F(Visuals, CameraAndPlumesMoveWithTheOffsetAndThePlatformDoesNot) {
    for (const VECTOR3& ofs : {ZERO, VECTOR3{-1.5, 0.75, -8.25}}) {
        auto& s = NewShuttle();
        s.arm.evaPlatform = true;
        corvanta::BuildVisuals(s, ofs, false, false, true, s.payload, s.arm.evaPlatform);
        const auto& host = Host(s);
        EXPECT_EQ(host.cameraOffset, Sum(ofs, VECTOR3{0, 1.5, 15.3}));
        EXPECT_EQ(host.cameraOffset.x, ofs.x);
        // With platform and payload both on there are three meshes, which makes index 1 the
        // platform.
        ASSERT_EQ(host.meshes.size(), 3u);
        EXPECT_EQ(host.meshes[1].ofs, PLATFORM);
        ASSERT_EQ(host.exhausts.size(), 2u);
        EXPECT_EQ(host.exhausts[0].pos, Sum(ofs, VECTOR3{-2.05, 3.45, -14.2}));
        EXPECT_EQ(host.exhausts[1].pos, Sum(ofs, VECTOR3{2.05, 3.45, -14.2}));
    }
}

struct Plume {
    VECTOR3 pos, dir;
};

// The flag swaps the whole set: three long plumes of scale 8 by 1 with launch engines, or two
// smaller ones of 4 by 0.5 without. The sets never mix, which the exact count verifies.
TEST_F(Visuals, LaunchEnginesChooseOneOfTheTwoPlumeSets) {
    const VECTOR3 ofs{0, -0.5, 4.0};
    struct Case {
        bool launchEngines;
        double lscale, wscale;
        std::vector<Plume> plumes;
    };
    const Case cases[] = {
        {true, 8, 1,
         {{{-1.6, -0.2, -16}, {-0.087, 0, -0.996}},
          {{1.6, -0.2, -16}, {0.087, 0, -0.996}},
          {{0, 2.7, -16}, {0, 0.17, -0.985}}}},
        {false, 4, 0.5,
         {{{-2.05, 3.45, -14.2}, {-0.05, 0.099, -0.994}}, {{2.05, 3.45, -14.2}, {0.05, 0.099, -0.994}}}},
    };
    for (const Case& k : cases) {
        auto& s = NewShuttle();
        corvanta::BuildVisuals(s, ofs, k.launchEngines, false, false, s.payload, s.arm.evaPlatform);
        const auto& ex = Host(s).exhausts;
        ASSERT_EQ(ex.size(), k.plumes.size()) << k.launchEngines;
        for (std::size_t i = 0; i < ex.size(); ++i) {
            EXPECT_EQ(ex[i].type, EXHAUST_MAIN);
            // Positions shift with the offset but directions do not. The upper launch plume, for
            // instance, goes from (0, 2.7, -16) to (0, 2.2, -12).
            EXPECT_EQ(ex[i].pos, Sum(ofs, k.plumes[i].pos)) << k.launchEngines << " plume " << i;
            EXPECT_TRUE(ex[i].hasDir);
            EXPECT_EQ(ex[i].dir, k.plumes[i].dir) << k.launchEngines << " plume " << i;
            EXPECT_EQ(ex[i].lscale, k.lscale);
            EXPECT_EQ(ex[i].wscale, k.wscale);
        }
        ClearCalls();
    }
}

TEST_F(Visuals, BuildsInOrderAndAddsThrustersOnlyWhenAsked) {
    for (bool rcs : {false, true}) {
        auto& s = NewShuttle();
        corvanta::BuildVisuals(s, ZERO, false, rcs, true, s.payload, s.arm.evaPlatform);
        std::vector<std::string> expected = {"AddMesh", "AddMesh", "SetCameraOffset", "AddExhaustRef", "AddExhaustRef"};
        const auto ops = Ops();
        // The next line copies the first five operations, so a shorter record must end the test
        // here.
        ASSERT_GE(ops.size(), expected.size()) << RecordText();
        EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 5), expected) << RecordText();
        EXPECT_EQ(CallsOf("AddAttExhaustRef").size(), rcs ? 27u : 0u);
        EXPECT_EQ(CallsOf("AddAttExhaustMode").size(), rcs ? 41u : 0u);
        // With the first five calls fixed above, an exact total of 73 or 5 leaves no room for
        // other calls and puts the thrusters after the plumes.
        EXPECT_EQ(ops.size(), rcs ? 5u + 27u + 41u : 5u);
        ClearCalls();
    }
}

TEST_F(Visuals, TankMeshSitsAtItsOffset) {
    auto& s = NewShuttle();
    const VECTOR3 ofs{0, -2.75, 1.5};
    corvanta::AddTankMesh(s, ofs);
    ASSERT_EQ(Ops(), std::vector<std::string>{"AddMesh"});
    EXPECT_EQ(Arg<std::string>(Calls()[0], 0), "Corvanta_tank");
    EXPECT_EQ(Arg<VECTOR3>(Calls()[0], 1), ofs);
}

// The sign of x alone picks the slot: below zero is slot 0, everything else slot 1. The tiny
// values show there is no tolerance around zero, and -0.0 goes to slot 1 because it does not
// compare less than zero.
TEST_F(Visuals, BoosterPlumeStartsUnlitAndItsIdentifierGoesByTheSideOfX) {
    // The non-zero upper half makes the narrowing visible: the host's identifier 0x12340003 must
    // be kept as 0x0003.
    world.idBase = 0x12340000;
    struct Case {
        double x;
        int slot;
    };
    const Case cases[] = {{-6.2, 0}, {-1e-300, 0}, {0.0, 1}, {-0.0, 1}, {1e-300, 1}, {6.2, 1}};
    for (const Case& k : cases) {
        auto& s = NewShuttle();
        // Three plumes first, so the identifier is not the base.
        corvanta::BuildVisuals(s, ZERO, true, false, false, s.payload, s.arm.evaPlatform);
        // Marker values in both slots let the last check prove that the other booster's slot was
        // left alone.
        s.staging.srbExhaust[0] = 0xAAAA;
        s.staging.srbExhaust[1] = 0xBBBB;
        ClearCalls();
        const VECTOR3 ofs{k.x, -1.25, -3.5};
        corvanta::AddBoosterMesh(s, ofs, s.staging.srbExhaust);

        ASSERT_EQ(Ops(), (std::vector<std::string>{"AddMesh", "AddExhaustRef"})) << RecordText();
        EXPECT_EQ(Arg<std::string>(Calls()[0], 0), "Corvanta_srb");
        EXPECT_EQ(Arg<VECTOR3>(Calls()[0], 1), ofs);
        const auto& plume = Host(s).exhausts.back();
        EXPECT_EQ(plume.id, 0x12340003u);
        EXPECT_EQ(plume.type, EXHAUST_CUSTOM);
        EXPECT_EQ(plume.pos, (VECTOR3{k.x, -1.25, -3.5 - 21.8}));
        // A scale of zero in both directions keeps the plume invisible until SetExhaustScales
        // sizes it.
        EXPECT_EQ(plume.lscale, 0);
        EXPECT_EQ(plume.wscale, 0);
        EXPECT_FALSE(plume.hasDir);
        EXPECT_EQ(s.staging.srbExhaust[k.slot], 0x0003) << k.x;
        EXPECT_EQ(s.staging.srbExhaust[1 - k.slot], k.slot == 0 ? 0xBBBB : 0xAAAA) << k.x;
    }
}

// The boosters' order of a launch configuration: the kept identifiers size
// the right plume through the host's 16-bit scale call.
TEST_F(Visuals, KeptIdentifiersReachTheirOwnBoosterPlume) {
    world.idBase = 0x00070000;
    auto& s = NewShuttle();
    corvanta::BuildVisuals(s, ZERO, true, false, true, s.payload, s.arm.evaPlatform);
    corvanta::AddTankMesh(s, {0, -2.2, 0});
    // The right booster goes first, so its plume is number 3 yet its identifier belongs in slot 1,
    // and the left one's number 4 in slot 0. Filling the slots in call order would make the scale
    // call below light the wrong booster.
    corvanta::AddBoosterMesh(s, {4.2, -2.2, -1.2}, s.staging.srbExhaust);
    corvanta::AddBoosterMesh(s, {-4.2, -2.2, -1.2}, s.staging.srbExhaust);
    s.SetExhaustScales(EXHAUST_CUSTOM, s.staging.srbExhaust[0], 21.0, 2.5);
    const auto& ex = Host(s).exhausts;
    ASSERT_EQ(ex.size(), 5u);
    EXPECT_EQ(ex[4].pos.x, -4.2);
    EXPECT_EQ(ex[4].lscale, 21.0);
    EXPECT_EQ(ex[4].wscale, 2.5);
    // The right booster's plume must stay unlit, which shows the scale call reached only the left
    // one.
    EXPECT_EQ(ex[3].lscale, 0);
    EXPECT_EQ(s.staging.srbExhaust[1], static_cast<std::uint16_t>(ex[3].id));
    const auto& meshes = Host(s).meshes;
    // Shuttle and payload take indices 0 and 1, so the tank is mesh 2 and the boosters 3 and 4.
    ASSERT_EQ(meshes.size(), 5u);
    EXPECT_EQ(meshes[2].name, "Corvanta_tank");
    EXPECT_EQ(meshes[3].name, "Corvanta_srb");
    EXPECT_EQ(meshes[4].name, "Corvanta_srb");
}

}  // namespace
