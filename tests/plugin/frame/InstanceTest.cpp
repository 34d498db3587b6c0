// The instance record and the visual callbacks, on the module linked in.
#include "base/ModuleConstants.h"
#include "support/StandinFixture.h"

namespace {

using Frame = StandinFixture;

TEST(ModuleConstants, RadIsTheModulesPiOver180BitForBit) {
    EXPECT_EQ(corvanta::RAD, 0.017453292519944444);
    EXPECT_EQ(corvanta::RAD, 3.14159265359 * (1.0 / 180.0));
}

TEST_F(Frame, VisualCreatedWithACountAboveOneChangesNothing) {
    for (int count : {2, 3, 1000}) {
        auto& s = NewShuttle();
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
        EXPECT_EQ(s.door.procShown, s.door.proc) << count;
    }
}

TEST_F(Frame, VisualDestroyedClearsTheHandleWhateverItIsGiven) {
    auto& s = NewShuttle();
    VISUALHANDLE vis = world.CreateVisual(s.GetHandle());
    kvcVisualCreated(&s, vis, 1);
    kvcVisualDestroyed(&s, nullptr, 7);
    EXPECT_EQ(s.visual.handle, nullptr);
    kvcVisualCreated(&s, vis, 1);
    kvcVisualDestroyed(&s, world.CreateVisual(s.GetHandle()), -3);
    EXPECT_EQ(s.visual.handle, nullptr);
}

}  // namespace
