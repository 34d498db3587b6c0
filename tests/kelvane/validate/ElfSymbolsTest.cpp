// The ELF reader behind the exports and imports checks: what it reads from
// the project's plug-in, and that a damaged file is refused with a reason or
// read within its bounds, never past them.
#include "kelvane/validate/ElfExports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace {

using kelvane::validate::ExportedSymbol;
using kelvane::validate::ImportedSymbol;
using kelvane::validate::ReadExports;
using kelvane::validate::ReadImports;

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const ImportedSymbol* Find(const std::vector<ImportedSymbol>& all, const std::string& name) {
    auto it = std::find_if(all.begin(), all.end(), [&](const ImportedSymbol& s) { return s.name == name; });
    return it == all.end() ? nullptr : &*it;
}

TEST(ElfSymbols, ThePluginExportsTheTenCallbacksAndNeedsTheHostAndTheRuntime) {
    std::vector<ExportedSymbol> exported;
    std::string error;
    ASSERT_TRUE(ReadExports(CORVANTA_PLUGIN, exported, error)) << error;
    std::vector<std::string> names;
    for (const ExportedSymbol& s : exported) {
        EXPECT_TRUE(s.function) << s.name;
        names.push_back(s.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kvcAnimate", "kvcConsumeKey", "kvcExit", "kvcInit", "kvcLoadState",
                                               "kvcSaveState", "kvcSetClassCaps", "kvcTimestep", "kvcVisualCreated",
                                               "kvcVisualDestroyed"}));

    std::vector<ImportedSymbol> imported;
    ASSERT_TRUE(ReadImports(CORVANTA_PLUGIN, imported, error)) << error;
    // VESSEL::SetSize(double) const and kapiGetSimTime(), unversioned from the host;
    // the C library's strlen with its version's file.
    for (const char* host : {"_ZNK6VESSEL7SetSizeEd", "_Z14kapiGetSimTimev"}) {
        const ImportedSymbol* s = Find(imported, host);
        ASSERT_NE(s, nullptr) << host;
        EXPECT_FALSE(s->weak);
    }
    const ImportedSymbol* strlenSymbol = Find(imported, "strlen");
    ASSERT_NE(strlenSymbol, nullptr);
    // A sanitizer build resolves it in its own runtime, unversioned.
    if (!strlenSymbol->library.empty()) {
        EXPECT_EQ(strlenSymbol->library, "libc.so.6");
    }
    for (const ImportedSymbol& s : imported) EXPECT_NE(s.name.rfind("kvc", 0), 0u) << s.name << " is defined";
}

// Shortened copies of a small plug-in and copies with bytes of its headers and
// tables changed: refused with a reason, or read; a sanitizer build sees any read past the end.
TEST(ElfSymbols, DamagedFilesAreRefusedOrReadWithinTheirBounds) {
    const std::vector<char> whole = Bytes(FAULTY_PLUGIN);
    ASSERT_GT(whole.size(), 4096u);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelvane-elf-test-" + std::to_string(getpid()) + ".so");
    auto tryFile = [&](const std::vector<char>& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::vector<ExportedSymbol> exported;
        std::vector<ImportedSymbol> imported;
        std::string error;
        const bool exportsRead = ReadExports(path.string(), exported, error);
        EXPECT_TRUE(exportsRead || !error.empty());
        error.clear();
        const bool importsRead = ReadImports(path.string(), imported, error);
        EXPECT_TRUE(importsRead || !error.empty());
    };
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{63}, std::size_t{64}, std::size_t{1000},
                               whole.size() / 2, whole.size() - 1})
        tryFile(std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));

    std::mt19937 random(1234);
    for (int i = 0; i < 200; ++i) {
        std::vector<char> damaged = whole;
        for (int n = 0; n < 8; ++n) {
            // The ELF header and the section headers at the end, or anywhere at all.
            const std::size_t at = n % 3 == 0 ? random() % 64
                                 : n % 3 == 1 ? damaged.size() - 1 - random() % 4096
                                              : random() % damaged.size();
            damaged[at] = static_cast<char>(random());
        }
        tryFile(damaged);
    }
    std::filesystem::remove(path);
}

}  // namespace
