// The payload and the EVA vessel: spawned on the shuttle's own state, focus
// changes, and the placement beside the shuttle after the delay.
#include "StagingFixture.h"

#include "base/Vec.h"

#include <cstring>

namespace {

using namespace corvanta;
using standin::VesselRef;

// Drives release and EVA through kvcTimestep at chosen times. A request creates a vessel in one
// step; a later step, more than 0.01 s after the last spawn, places it beside the shuttle. Times
// are absolute so that each test can sit just on either side of that delay.
class SpawnedVessels : public StagingFixture {
protected:
    // A shuttle flying alone with a payload to release; the helper gives the class name the host
    // creates and the offset the placement uses.
    ShuttleVessel& Alone(const std::string& name = "Kite", const VESSELSTATUS& status = Flying()) {
        auto& s = Shuttle(ConfigShuttle, name, status);
        std::strcpy(s.payload.className, "probe_sat");
        s.payload.offset = {0.5, 1.25, -2};
        return s;
    }
    void Step(ShuttleVessel& s, double simt) {
        // The world's clock and the time passed to the callback are kept equal, as they are when
        // the host runs a step.
        world.simt = simt;
        kvcTimestep(&s, simt);
    }
    /// The DefSetState calls made on a vessel.
    std::vector<standin::Call> PlacementsOf(VESSELHANDLE vessel) const {
        std::vector<standin::Call> out;
        for (const auto& c : CallsOf("DefSetState"))
            if (c.vessel == vessel) out.push_back(c);
        return out;
    }
    /// The shuttle moved, turned and sped up since the spawn: a placement
    /// must take the shuttle's current frame.
    void MoveOn(ShuttleVessel& s) {
        // Written straight into the host's status, so the move leaves no call in the record.
        VESSELSTATUS& vs = Host(s).status;
        vs.pos = Add(vs.pos, {70, 0.5, -30});
        vs.vel = Add(vs.vel, {1, 2, 3});
        vs.orient = {-0.4, 0.9, 2.2};
    }
};

// The new vessel first gets the shuttle's status unchanged, with no offset or push; those come
// with the delayed placement. The pending flag and the spawn time set here are what the later step
// works from.
TEST_F(SpawnedVessels, ReleaseCreatesThePayloadOnTheShuttlesStateAndRebuildsWithoutIt) {
    auto& s = Alone();
    world.focus = s.GetHandle();
    s.staging.sepRequest = true;
    Step(s, 100);

    const auto creates = CallsOf("Create");
    ASSERT_EQ(creates.size(), 1u) << RecordText();
    EXPECT_EQ(Arg<std::string>(creates[0], 0), "Kite-Sat");
    EXPECT_EQ(Arg<std::string>(creates[0], 1), "probe_sat");
    EXPECT_EQ(Created(creates[0]), std::get<VESSELSTATUS>(CallsOf("GetStatus").at(0).ret));
    EXPECT_TRUE(s.payload.jettisoned);
    EXPECT_FALSE(s.staging.sepRequest);
    EXPECT_EQ(s.staging.spawn.releasedPayload, world.FindByName("Kite-Sat"));
    EXPECT_TRUE(s.staging.spawn.payloadPending);
    EXPECT_EQ(s.staging.spawn.lastSpawnTime, 100);
    // Two set-ups: the first still refills and shows the payload, the second neither.
    EXPECT_EQ(CallsOf("SetSize").size(), 2u);
    EXPECT_EQ(CallsOf("SetFuelMass").size(), 1u);
    // Just the shuttle's own mesh: the second set-up runs with the payload marked as jettisoned.
    EXPECT_EQ(Host(s).meshes.size(), 1u);
    EXPECT_EQ(world.focus, s.GetHandle());  // focusOnRelease is off
}

TEST_F(SpawnedVessels, FocusFollowsTheReleaseWhenAskedEvenAfterItWasReleased) {
    auto& s = Alone();
    s.staging.focusOnRelease = true;
    s.staging.sepRequest = true;
    Step(s, 100);
    EXPECT_EQ(world.focus, world.FindByName("Kite-Sat"));

    // The focus goes back to the shuttle so that the second request has something to move.
    world.focus = s.GetHandle();
    ClearCalls();
    s.staging.sepRequest = true;
    Step(s, 200);  // nothing left to release: only the focus moves
    EXPECT_TRUE(CallsOf("Create").empty());
    EXPECT_TRUE(CallsOf("SetSize").empty());
    EXPECT_EQ(world.focus, world.FindByName("Kite-Sat"));
    EXPECT_FALSE(s.staging.sepRequest);
}

// Checks up to 100.0099 s, a difference below 0.01 s, must do nothing; 100.0101 s is the first one
// past it. The shuttle moves in between, so a placement from the state at release would miss the
// expected position.
TEST_F(SpawnedVessels, ReleasedPayloadIsPlacedOnceAtTheFirstStepMoreThanTheDelayLater) {
    auto& s = Alone();
    s.staging.sepRequest = true;
    Step(s, 100);
    VESSELHANDLE payload = world.FindByName("Kite-Sat");
    MoveOn(s);
    for (double t : {100.0, 100.005, 100.0099}) {
        Step(s, t);
        EXPECT_TRUE(PlacementsOf(payload).empty()) << t;
    }
    ClearCalls();
    Step(s, 100.0101);
    ASSERT_EQ(PlacementsOf(payload).size(), 1u) << RecordText();
    EXPECT_FALSE(s.staging.spawn.payloadPending);

    // A VESSEL built over the payload for that call alone, and gone after it.
    const auto ops = Ops();
    const auto place = std::find(ops.begin(), ops.end(), "DefSetState") - ops.begin();
    // Guards the place - 1 below, which would wrap to a huge index if DefSetState came first.
    ASSERT_GE(place, 1);
    EXPECT_EQ(ops[static_cast<std::size_t>(place) - 1], "VESSEL");
    EXPECT_EQ(Calls()[static_cast<std::size_t>(place) - 1].args, (std::vector<standin::Value>{VesselRef{payload}, 1LL}));
    EXPECT_EQ(ops[static_cast<std::size_t>(place) + 1], "~VESSEL");

    const VESSELSTATUS shuttle = Host(s).status;
    const VESSELSTATUS& placed = payload->status;
    // Expected from the status after MoveOn: offset and the push of 2 along the shuttle's y axis
    // both use its present orientation.
    EXPECT_VEC_NEAR(placed.pos, Place(shuttle, s.payload.offset), 1e-9);
    EXPECT_VEC_NEAR(placed.vel, Push(shuttle, shuttle.vel, {0, 2, 0}), 1e-9);
    EXPECT_EQ(placed.orient, shuttle.orient);
    EXPECT_EQ(placed.angvel, shuttle.angvel);
    EXPECT_EQ(placed.main_level, 0);
    EXPECT_EQ(placed.next_level, 0);

    // With the pending flag cleared the payload flies on its own; another placement would drag it
    // back to the shuttle.
    ClearCalls();
    Step(s, 100.5);
    EXPECT_TRUE(PlacementsOf(payload).empty());
}

// Released at 0 s, the difference at 0.01 s is the delay exactly: not yet.
TEST_F(SpawnedVessels, ExactlyTheDelayLaterIsNotYetTime) {
    // Starting at 0 keeps the difference exactly 0.01. From 100 s, 100.01 - 100 in doubles comes
    // out slightly above 0.01 and would already count as later.
    auto& s = Alone();
    s.staging.evaRequest = true;
    Step(s, 0);
    Step(s, 0.01);
    EXPECT_TRUE(CallsOf("DefSetState").empty());
    Step(s, 0.02);
    EXPECT_EQ(PlacementsOf(world.FindByName("Kite-MMU")).size(), 1u);
}

TEST_F(SpawnedVessels, EvaVesselLeavesAtTheDockingPortWithTheShuttlesVelocity) {
    auto& s = Alone();
    world.focus = s.GetHandle();
    s.staging.evaRequest = true;
    Step(s, 50);
    const auto creates = CallsOf("Create");
    ASSERT_EQ(creates.size(), 1u) << RecordText();
    EXPECT_EQ(Arg<std::string>(creates[0], 0), "Kite-MMU");
    EXPECT_EQ(Arg<std::string>(creates[0], 1), "Velmora_MMU");
    VESSELHANDLE mmu = world.FindByName("Kite-MMU");
    EXPECT_EQ(world.focus, mmu);
    EXPECT_FALSE(s.staging.evaRequest);
    EXPECT_FALSE(s.payload.jettisoned);
    // One set-up for an EVA request, with the payload still aboard, against two for a release.
    EXPECT_EQ(CallsOf("SetSize").size(), 1u);

    MoveOn(s);
    Step(s, 50.02);
    ASSERT_EQ(PlacementsOf(mmu).size(), 1u);
    const VESSELSTATUS shuttle = Host(s).status;
    // The same point the shuttle-alone set-up gives to SetDockParams. Unlike the payload, the EVA
    // vessel gets no push and keeps the shuttle's velocity.
    EXPECT_VEC_NEAR(mmu->status.pos, Place(shuttle, {0, 2.44, 10.44}), 1e-9);
    EXPECT_VEC_NEAR(mmu->status.vel, shuttle.vel, 1e-12);
    EXPECT_EQ(mmu->status.main_level, 0);
}

TEST_F(SpawnedVessels, SecondEvaRequestReusesTheVesselAndOnlyMovesTheFocus) {
    auto& s = Alone();
    s.staging.evaRequest = true;
    Step(s, 50);
    // Lets the first placement happen, so any DefSetState after the record is cleared would come
    // from the second request.
    Step(s, 50.02);
    world.focus = s.GetHandle();
    ClearCalls();
    s.staging.evaRequest = true;
    Step(s, 60);
    EXPECT_TRUE(CallsOf("Create").empty());
    EXPECT_TRUE(CallsOf("SetSize").empty());
    EXPECT_FALSE(s.staging.spawn.evaPending);
    EXPECT_EQ(world.focus, world.FindByName("Kite-MMU"));
    // Well past the delay, yet no placement: a vessel that is already out must not be pulled back
    // to the docking port.
    Step(s, 61);
    EXPECT_TRUE(CallsOf("DefSetState").empty());
}

// Both requests move the focus, so the order decides who ends up with it: the payload takes it
// first and the EVA vessel last.
TEST_F(SpawnedVessels, ReleaseComesBeforeTheEvaInOneStep) {
    auto& s = Alone();
    s.staging.focusOnRelease = true;
    s.staging.sepRequest = s.staging.evaRequest = true;
    Step(s, 10);
    const auto creates = CallsOf("Create");
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(Arg<std::string>(creates[0], 0), "Kite-Sat");
    EXPECT_EQ(Arg<std::string>(creates[1], 0), "Kite-MMU");
    EXPECT_EQ(world.focus, world.FindByName("Kite-MMU"));
}

// One spawn time for both: a later spawn postpones the other's placement.
TEST_F(SpawnedVessels, AnEvaSpawnPostponesAPendingPayloadPlacement) {
    auto& s = Alone();
    s.staging.sepRequest = true;
    Step(s, 100);
    s.staging.evaRequest = true;
    Step(s, 100.005);
    VESSELHANDLE payload = world.FindByName("Kite-Sat"), mmu = world.FindByName("Kite-MMU");
    // The spawn time is now 100.005, so only 0.0051 s have passed although the payload was
    // released 0.0101 s ago. At 100.0151 both are due in the same step, the payload first.
    Step(s, 100.0101);
    EXPECT_TRUE(PlacementsOf(payload).empty());
    EXPECT_TRUE(PlacementsOf(mmu).empty());
    ClearCalls();
    Step(s, 100.0151);
    EXPECT_EQ(PlacementsOf(payload).size(), 1u);
    EXPECT_EQ(PlacementsOf(mmu).size(), 1u);
    const auto defs = CallsOf("DefSetState");
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].vessel, payload);
}

// A vessel the host could not create has nothing to place.
TEST_F(SpawnedVessels, NullHandlesFromCreateSkipThePlacement) {
    auto& s = Alone();
    world.focus = s.GetHandle();
    // Makes each Create return null. The requests must still run through without moving the focus
    // to a null vessel.
    world.failCreate = true;
    s.staging.focusOnRelease = true;
    s.staging.sepRequest = s.staging.evaRequest = true;
    Step(s, 100);
    EXPECT_EQ(s.staging.spawn.releasedPayload, nullptr);
    EXPECT_EQ(s.staging.spawn.evaVessel, nullptr);
    EXPECT_EQ(world.focus, s.GetHandle());
    ClearCalls();
    Step(s, 100.02);
    EXPECT_TRUE(CallsOf("VESSEL").empty()) << RecordText();
    EXPECT_TRUE(CallsOf("DefSetState").empty());
    // The pending flags are cleared even though nothing was placed, so later steps do not keep
    // trying.
    EXPECT_FALSE(s.staging.spawn.payloadPending);
    EXPECT_FALSE(s.staging.spawn.evaPending);
}

// Spawn state belongs to each shuttle. If it were shared, Wren's step could place Kite's payload
// in Wren's frame, or Wren's release at 100.005 could postpone Kite's. Different starting states
// and offsets make such a mix-up visible in the positions.
TEST_F(SpawnedVessels, EachShuttlePlacesItsOwnPayloadFromItsOwnFrame) {
    auto& kite = Alone("Kite", Flying(0));
    auto& wren = Alone("Wren", Flying(5));
    wren.payload.offset = {-1, 0.75, 3};
    kite.staging.sepRequest = true;
    Step(kite, 100);
    Step(wren, 100);  // the first step of Wren after Kite released: not Wren's to place
    wren.staging.sepRequest = true;
    Step(kite, 100.005);
    Step(wren, 100.005);
    VESSELHANDLE kiteSat = world.FindByName("Kite-Sat"), wrenSat = world.FindByName("Wren-Sat");

    ClearCalls();
    Step(wren, 100.0101);  // Wren first: Kite's payload is due, Wren's is not
    Step(kite, 100.0101);
    EXPECT_TRUE(PlacementsOf(wrenSat).empty());
    ASSERT_EQ(PlacementsOf(kiteSat).size(), 1u);
    // The first conversion from local coordinates must run on Kite, although Wren stepped before
    // it.
    EXPECT_EQ(CallsOf("Local2Rel").at(0).vessel, kite.GetHandle());
    EXPECT_VEC_NEAR(kiteSat->status.pos, Place(Host(kite).status, kite.payload.offset), 1e-9);

    Step(kite, 100.0151);
    Step(wren, 100.0151);
    ASSERT_EQ(PlacementsOf(wrenSat).size(), 1u);
    // The record has not been cleared since Kite's placement, so a count still at one shows that
    // Kite's second step added none.
    EXPECT_EQ(PlacementsOf(kiteSat).size(), 1u);
    EXPECT_VEC_NEAR(wrenSat->status.pos, Place(Host(wren).status, wren.payload.offset), 1e-9);
    EXPECT_VEC_NEAR(wrenSat->status.vel, Push(Host(wren).status, Host(wren).status.vel, {0, 2, 0}), 1e-9);
}

}  // namespace
