// The plug-in needs nothing a real host lacks: every symbol it leaves
// undefined is a name of the host interface (a VESSEL member, a kapi...
// function) or comes from the C and C++ runtime. A call into the stand-in
// resolves here, beside the stand-in, and nowhere else.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/ElfExports.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace kelvane::validate {

namespace {

// The libraries of the C and C++ runtime, by the file their symbol versions name.
constexpr std::string_view RUNTIME_LIBRARIES[] = {
    "libc.so.6",  "libm.so.6",       "libmvec.so.1",  "libstdc++.so.6", "libgcc_s.so.1",
    "libdl.so.2", "libpthread.so.0", "librt.so.1",    "ld-linux-x86-64.so.2",
    "libasan.so", "libubsan.so",     "liblsan.so",    "libtsan.so",
};
// A sanitizer build's runtime leaves its own names unversioned.
constexpr std::string_view SANITIZER_PREFIXES[] = {"__asan_", "__ubsan_", "__sanitizer_", "__lsan_", "__tsan_"};
// The toolchain's weak hooks that no library need provide.
constexpr std::string_view TOOLCHAIN_WEAK[] = {"__gmon_start__", "_ITM_deregisterTMCloneTable",
                                               "_ITM_registerTMCloneTable", "__cxa_finalize"};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// VESSEL's members, and the kapi... functions under C++ or C linkage.
bool HostInterface(std::string_view name) {
    if (StartsWith(name, "_ZN6VESSEL") || StartsWith(name, "_ZNK6VESSEL")) return true;
    if (StartsWith(name, "kapi")) return true;
    if (!StartsWith(name, "_Z")) return false;
    std::size_t digits = 2;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    return digits > 2 && StartsWith(name.substr(digits), "kapi");
}

bool RuntimeLibrary(std::string_view file) {
    for (std::string_view lib : RUNTIME_LIBRARIES)
        if (StartsWith(file, lib)) return true;
    return false;
}

// The library a symbol resolves to in this process, which has the runtime loaded: a
// sanitizer's runtime interposes memcpy or operator new, and its build leaves them unversioned.
std::string ResolvesTo(const std::string& name) {
    void* at = dlsym(RTLD_DEFAULT, name.c_str());
    Dl_info info{};
    if (!at || !dladdr(at, &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).filename().string();
}

bool Runtime(const ImportedSymbol& s) {
    if (!s.library.empty()) return RuntimeLibrary(s.library);
    for (std::string_view prefix : SANITIZER_PREFIXES)
        if (StartsWith(s.name, prefix)) return true;
    if (s.weak)
        for (std::string_view hook : TOOLCHAIN_WEAK)
            if (s.name == hook) return true;
    return RuntimeLibrary(ResolvesTo(s.name));
}

std::string Readable(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? std::string(plain.get()) : name;
}

}  // namespace

Outcome CheckImports(const Context& c) {
    std::vector<ImportedSymbol> imports;
    std::string error;
    if (!ReadImports(c.plugin.Path(), imports, error)) return Outcome::Fail("the plug-in file " + error);
    int host = 0, runtime = 0;
    std::vector<std::string> foreign;
    for (const ImportedSymbol& s : imports) {
        if (HostInterface(s.name)) ++host;
        else if (Runtime(s)) ++runtime;
        else foreign.push_back(Readable(s.name) + (s.library.empty() ? "" : " (from " + s.library + ")"));
    }
    if (foreign.empty())
        return Outcome::Pass(std::to_string(host) + " of the host interface, " + std::to_string(runtime) +
                             " of the C and C++ runtime");
    std::sort(foreign.begin(), foreign.end());
    std::string list;
    const std::size_t shown = std::min<std::size_t>(foreign.size(), 12);
    for (std::size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + foreign[i];
    if (shown < foreign.size()) list += " and " + std::to_string(foreign.size() - shown) + " more";
    return Outcome::Fail("needs " + std::to_string(foreign.size()) + " symbol" + (foreign.size() > 1 ? "s" : "") +
                         " that neither the host interface nor the C and C++ runtime provides, so a real host "
                         "will not load it: " + list);
}

}  // namespace kelvane::validate
