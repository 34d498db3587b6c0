// kelvane run and kelvane validate find a class's plug-in the same way: the
// first folder where lib<Class>.so is a file; a folder of that name is passed
// over rather than taken for the plug-in.
#include "HostRun.h"

#include "kelvane/plugins/PluginLoader.h"
#include "kelvane/validate/PluginUnderTest.h"

#include <filesystem>

namespace {

using PluginFind = HostRun;

TEST_F(PluginFind, AFolderNamedLikeThePlugInIsPassedOverByRunAndValidate) {
    const std::filesystem::path decoy = dir / "decoy";
    std::filesystem::create_directories(decoy / "libCorvanta.so");
    const std::vector<std::string> folders = {decoy.string(), CORVANTA_MODULES_DIR};
    const std::string real = (std::filesystem::path(CORVANTA_MODULES_DIR) / "libCorvanta.so").string();

    EXPECT_EQ(kelvane::FindPlugin("Corvanta", folders), real);

    kelvane::validate::PluginUnderTest examined;
    std::string error;
    ASSERT_TRUE(examined.Find("Corvanta", folders, error)) << error;
    EXPECT_EQ(std::filesystem::canonical(examined.Path()), std::filesystem::canonical(real));

    auto o = Options(Sample("orbit.scn"));
    o.moduleFolders = folders;
    o.until = 0.1;
    const RunResult r = Run(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.LineOf("Kite", "loaded, class Corvanta (plug-in libCorvanta.so)"), "") << r.timeline;
}

// A class name that would reach outside the folders names no plug-in.
TEST_F(PluginFind, AClassNameWithAFolderInItFindsNothing) {
    for (const char* name : {"../modules/Corvanta", "", ".hidden", "a/b"})
        EXPECT_EQ(kelvane::FindPlugin(name, {CORVANTA_MODULES_DIR}), "") << name;
}

}  // namespace
