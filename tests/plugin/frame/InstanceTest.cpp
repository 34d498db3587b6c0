// The instance record and the visual callbacks, on the module linked in.
#include "base/ModuleConstants.h"
#include "module/InstanceStore.h"
#include "support/StandinFixture.h"

#include <cstdint>
#include <set>

namespace {

using Frame = StandinFixture;

// Checks the module's degree-to-radian constant, how the visual callbacks store and clear a
// handle, and how instances share memory. The callback tests use the fixture's world, while the
// instance test calls kvcInit and kvcExit itself and resets the world before and after.
TEST(ModuleConstants, RadIsTheModulesPiOver180BitForBit) {
    // An exact comparison on purpose: pi is cut to eleven decimals here, and a more precise pi
    // would change the last digits.
    EXPECT_EQ(corvanta::RAD, 0.017453292519944444);
    EXPECT_EQ(corvanta::RAD, 3.14159265359 * (1.0 / 180.0));
}

TEST_F(Frame, VisualCreatedWithACountAboveOneChangesNothing) {
    for (int count : {2, 3, 1000}) {
        auto& s = NewShuttle();
        // Values that differ from the real positions, so that a callback which refreshed them
        // would be noticed.
        s.door.procShown = 0.25;
        s.gear.procShown = 0.5;
        VISUALHANDLE vis = world.CreateVisual(s.GetHandle());
        kvcVisualCreated(&s, vis, count);
        EXPECT_EQ(s.visual.handle, nullptr) << count;
        EXPECT_EQ(s.door.procShown, 0.25) << count;
        EXPECT_EQ(s.gear.procShown, 0.5) << count;
        EXPECT_TRUE(Calls().empty()) << RecordText();
    }
}

TEST_F(Frame, VisualCreatedWithACountOfOneOrLessStoresTheHandle) {
    for (int count : {1, 0, -1, -100}) {
        auto& s = NewShuttle();
        s.door.procShown = 0.25;
        VISUALHANDLE vis = world.CreateVisual(s.GetHandle());
        kvcVisualCreated(&s, vis, count);
        EXPECT_EQ(s.visual.handle, vis) << count;
        // The shown position is brought from 0.25 to the door's real one together with storing the
        // handle.
        EXPECT_EQ(s.door.procShown, s.door.proc) << count;
    }
}

TEST_F(Frame, VisualDestroyedClearsTheHandleWhateverItIsGiven) {
    auto& s = NewShuttle();
    VISUALHANDLE vis = world.CreateVisual(s.GetHandle());
    kvcVisualCreated(&s, vis, 1);
    kvcVisualDestroyed(&s, nullptr, 7);
    EXPECT_EQ(s.visual.handle, nullptr);
    // Stores the handle again, so the second destroy call, given another visual's handle, has
    // something to clear.
    kvcVisualCreated(&s, vis, 1);
    kvcVisualDestroyed(&s, world.CreateVisual(s.GetHandle()), -3);
    EXPECT_EQ(s.visual.handle, nullptr);
}


// kvcInit makes each instance beside the one before; an instance ended by
// kvcExit gives its place to the next one made, which starts fresh.
TEST(Instances, MadeSideBySideAndAnEndedOnesPlaceTakenNextAfresh) {
#ifdef CORVANTA_INSTANCES_APART
    GTEST_SKIP() << "under AddressSanitizer each instance is an allocation of its own";
#endif
    standin::World::Get().Reset();
    VESSELHANDLE h = standin::World::Get().AddVessel("Kite", "Corvanta");
    std::vector<VESSEL*> made;
    for (int i = 0; i < 3; ++i) made.push_back(kvcInit(h, 2));
    // Addresses are compared as integers, because ordering pointers to separate objects is not
    // defined by the language.
    const auto at = [](const VESSEL* v) { return reinterpret_cast<std::uintptr_t>(v); };
    ASSERT_GT(at(made[1]), at(made[0]));
    EXPECT_EQ(at(made[2]) - at(made[1]), at(made[1]) - at(made[0]));
    // A spacing below two sizes leaves no room for another instance between neighbours.
    EXPECT_LT(at(made[1]) - at(made[0]), 2 * sizeof(corvanta::ShuttleVessel));

    auto* middle = static_cast<corvanta::ShuttleVessel*>(made[1]);
    middle->door.proc = 0.7;
    middle->staging.config = corvanta::ConfigShuttle;
    kvcExit(middle);
    auto* again = static_cast<corvanta::ShuttleVessel*>(kvcInit(h, 2));
    EXPECT_EQ(again, middle);
    EXPECT_EQ(again->door.proc, 0.0);
    EXPECT_EQ(again->staging.config, corvanta::ConfigPad);
    // Puts the remade instance back in its slot, so the final loop ends each one once.
    made[1] = again;

    // Past one block's worth, every instance still has a place of its own.
    for (int i = 0; i < 200; ++i) made.push_back(kvcInit(h, 2));
    // A set drops duplicates, so equal sizes mean that no two instances share an address.
    EXPECT_EQ(std::set<VESSEL*>(made.begin(), made.end()).size(), made.size());
    for (VESSEL* v : made) kvcExit(v);
    standin::World::Get().Reset();
}

}  // namespace
