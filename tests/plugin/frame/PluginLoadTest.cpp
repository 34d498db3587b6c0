// The plug-in as the host loads it: by path, its callbacks by name.
#include "base/ModuleConstants.h"
#include "support/StandinFixture.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// Loads the built plug-in with dlopen for each test and reaches its callbacks by name through
// dlsym, then closes it again. One test looks up the callback names, the other creates and ends a
// vessel through the functions it found.
class PluginLoad : public StandinFixture {
protected:
    void SetUp() override {
        lib = dlopen(CORVANTA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp failed, so the handle may be null here.
        if (lib) dlclose(lib);
    }
    template <class F>
    F Find(const char* name) {
        return reinterpret_cast<F>(dlsym(lib, name));
    }
    void* lib = nullptr;
};

TEST_F(PluginLoad, ResolvesEveryCallbackByItsPlainName) {
    for (const char* name : KVC_CALLBACK_NAMES) EXPECT_NE(dlsym(lib, name), nullptr) << name;
}

TEST_F(PluginLoad, CreatesAnInstanceWithItsCreationValuesAndDestroysIt) {
    // decltype takes only the type from the linked declaration; the function called is the one in
    // the loaded library.
    auto init = Find<decltype(&kvcInit)>("kvcInit");
    auto exit = Find<decltype(&kvcExit)>("kvcExit");
    ASSERT_TRUE(init && exit);

    VESSELHANDLE h = world.AddVessel("Kite", "Corvanta");
    VESSEL* v = init(h, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetHandle(), h);
    // Creation sets no host parameter: the base is built and nothing else.
    EXPECT_EQ(Ops(), std::vector<std::string>{"VESSEL"});

    // Reading fields directly requires the plug-in and this test to agree on the layout of
    // ShuttleVessel.
    const auto& s = *static_cast<const corvanta::ShuttleVessel*>(v);
    EXPECT_EQ(s.staging.config, corvanta::ConfigPad);
    EXPECT_EQ(s.arm.step, 10 * corvanta::RAD);
    EXPECT_STREQ(s.payload.className, "sts_sat");
    EXPECT_STREQ(s.payload.mesh, "sts_sat");
    EXPECT_FALSE(s.staging.sepRequest || s.staging.evaRequest || s.arm.stowing || s.staging.focusOnRelease);
    EXPECT_FALSE(s.door.moving || s.gear.moving || s.arm.moving || s.door.done || s.gear.done || s.arm.done);
    EXPECT_FALSE(s.payload.grappled || s.payload.jettisoned || s.arm.evaPlatform);
    EXPECT_EQ(s.visual.handle, nullptr);
    EXPECT_EQ(s.staging.thrustMod, nullptr);
    EXPECT_EQ(s.arm.joint, 0);
    for (double a : s.arm.angle) EXPECT_EQ(a, 0.0);
    EXPECT_EQ(s.payload.meshGroups, 0);

    exit(v);
    EXPECT_EQ(Ops().back(), "~VESSEL");
    const auto before = Calls().size();
    exit(nullptr);
    // Ending a null instance must be accepted and must add no host call.
    EXPECT_EQ(Calls().size(), before);
}

}  // namespace
