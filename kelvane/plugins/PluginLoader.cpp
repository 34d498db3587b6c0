/*
 * Turns a class name into an opened shared library with its callbacks resolved, and keeps the
 * answer per class. A request goes from the cache to the folder search, then to dlopen and one
 * dlsym per callback. The answer that no folder has the class is kept as well; a library that
 * fails to open or lacks a callback is not, so the next request tries it again. The loader holds
 * the library handles until it is destroyed, so instances made from them must be gone by then.
 */
#include "kelvane/plugins/PluginLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

// A class name becomes part of a file name: one without a folder in it only.
bool UsableClassName(const std::string& name) {
    // Refuses the empty name, "." and "..", and with them every other name that starts with a dot.
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

template <class F>
void Resolve(void* lib, const char* name, F& out, std::vector<std::string>& missing) {
    // A missing symbol gives null and its name is collected instead of ending the work, so one
    // error can list them all.
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out) missing.emplace_back(name);
}

}  // namespace

std::string FindPlugin(const std::string& className, const std::vector<std::string>& folders) {
    if (!UsableClassName(className)) return {};
    for (const std::string& folder : folders) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / ("lib" + className + ".so");
        std::error_code ec;
        // The error_code overload answers false instead of throwing when a folder is missing or
        // unreadable, so the search goes on to the next one.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

std::string PluginClass(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    // The file libProbe.so gives Probe; lib.so keeps "lib", since cutting the prefix would leave
    // an empty class name.
    return stem.rfind("lib", 0) == 0 && stem.size() > 3 ? stem.substr(3) : stem;
}

bool OpenPlugin(const std::string& path, Plugin& out, std::vector<std::string>& missing, std::string& problem) {
    missing.clear();
    out = Plugin{};
    out.path = path;
    out.className = PluginClass(path);
    // RTLD_NOW makes an unresolved function fail here and not in mid-flight. RTLD_LOCAL keeps the
    // callback names, which are the same in each plug-in, from being used to resolve symbols of
    // libraries loaded later.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // dlerror may return null, and a std::string must not be built from that.
        const char* why = dlerror();
        problem = std::string("does not load (") + (why ? why : "no reason given") + ")";
        return false;
    }
    out.library = lib;
    const char* const* names = KVC_CALLBACK_NAMES;
    // The indexes follow the order of KVC_CALLBACK_NAMES. The assertion below checks only the
    // table's length, so a reordered table needs the same reordering here.
    Resolve(lib, names[0], out.init, missing);
    Resolve(lib, names[1], out.exit, missing);
    Resolve(lib, names[2], out.setClassCaps, missing);
    Resolve(lib, names[3], out.loadState, missing);
    Resolve(lib, names[4], out.saveState, missing);
    Resolve(lib, names[5], out.timestep, missing);
    Resolve(lib, names[6], out.animate, missing);
    Resolve(lib, names[7], out.visualCreated, missing);
    Resolve(lib, names[8], out.visualDestroyed, missing);
    Resolve(lib, names[9], out.consumeKey, missing);
    static_assert(std::size(KVC_CALLBACK_NAMES) == 10);
    if (missing.empty()) return true;
    problem = "lacks the callback" + std::string(missing.size() > 1 ? "s" : "");
    for (std::size_t i = 0; i < missing.size(); ++i) problem += (i ? ", '" : " '") + missing[i] + "'";
    return false;
}

PluginLoader::PluginLoader(std::vector<std::string> folders) : folders_(std::move(folders)) {}

PluginLoader::~PluginLoader() {
    for (auto& [name, plugin] : loaded_)
        if (plugin && plugin->library) dlclose(plugin->library);
}

bool PluginLoader::Find(const std::string& className, const Plugin*& out, std::string& error) {
    out = nullptr;
    // A stored null is an answer too: the class has no plug-in and the folders are not searched
    // again, so a file added during the run goes unnoticed.
    if (auto it = loaded_.find(className); it != loaded_.end()) {
        out = it->second.get();
        return true;
    }
    const std::string path = FindPlugin(className, folders_);
    if (path.empty()) {
        loaded_[className] = nullptr;
        return true;
    }
    auto p = std::make_unique<Plugin>();
    std::vector<std::string> missing;
    std::string problem;
    if (!OpenPlugin(path, *p, missing, problem)) {
        // Plugin holds a bare handle, so a library that loaded but lacks callbacks must be closed
        // before p goes.
        if (p->library) dlclose(p->library);
        error = path + ": the plug-in of class '" + className + "' " + problem;
        return false;
    }
    // The pointer stays valid after the move below, because only ownership passes to the map and
    // the Plugin stays where it is on the heap.
    out = p.get();
    loaded_[className] = std::move(p);
    return true;
}

std::string DefaultModulesFolder() {
    std::error_code ec;
    // On Linux this link names the running program: /opt/k/bin/kelvane gives /opt/k/modules. If it
    // cannot be read, the answer is "modules" relative to the working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "modules";
    return (self.parent_path().parent_path() / "modules").string();
}

}  // namespace kelvane
