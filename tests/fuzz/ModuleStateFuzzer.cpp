// Scenario loading followed by saving: any block of lines loads without a
// fault, and the module lines it saves load into a fresh shuttle that saves
// them again byte for byte.
#include "FuzzHost.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The second save must repeat the first: whatever the first load read, the
// first save wrote it in the module's own formats, which read back exactly.
void RequireSame(std::vector<std::string> first, std::vector<std::string> second) {
    if (first == second) return;
    std::fprintf(stderr, "scenario state does not survive a save and a load\n");
    fuzz::PrintLines("first save", first);
    fuzz::PrintLines("second save", second);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both saves run at simulation time 0, the clock a loaded scenario starts
    // on: the saved burn time is only defined relative to it.
    std::vector<std::string> first;
    {
        fuzz::FreshShuttle host;
        host.Load(fuzz::SplitLines(data, size));
        first = fuzz::ModuleLines(host.Save());
    }
    fuzz::FreshShuttle host;
    host.Load(first);
    RequireSame(first, fuzz::ModuleLines(host.Save()));
    return 0;
}
