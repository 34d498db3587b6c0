#include "kelvane/plugins/PluginLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kelvane {

namespace {

// A class name becomes part of a file name: one without a folder in it only.
bool UsableClassName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

template <class F>
bool Resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

}  // namespace

PluginLoader::PluginLoader(std::vector<std::string> folders) : folders_(std::move(folders)) {}

PluginLoader::~PluginLoader() {
    for (auto& [name, plugin] : loaded_)
        if (plugin && plugin->library) dlclose(plugin->library);
}

bool PluginLoader::Find(const std::string& className, const Plugin*& out, std::string& error) {
    out = nullptr;
    if (auto it = loaded_.find(className); it != loaded_.end()) {
        out = it->second.get();
        return true;
    }
    std::string path;
    if (UsableClassName(className)) {
        for (const std::string& folder : folders_) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / ("lib" + className + ".so");
            std::error_code ec;
            if (std::filesystem::exists(candidate, ec)) {
                path = candidate.string();
                break;
            }
        }
    }
    if (path.empty()) {
        loaded_[className] = nullptr;
        return true;
    }
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = path + ": the plug-in of class '" + className + "' does not load (" + (why ? why : "unknown") + ")";
        return false;
    }
    auto p = std::make_unique<Plugin>();
    p->className = className;
    p->path = path;
    p->library = lib;
    const char* const* names = KVC_CALLBACK_NAMES;
    const bool ok[] = {
        Resolve(lib, names[0], p->init),          Resolve(lib, names[1], p->exit),
        Resolve(lib, names[2], p->setClassCaps),  Resolve(lib, names[3], p->loadState),
        Resolve(lib, names[4], p->saveState),     Resolve(lib, names[5], p->timestep),
        Resolve(lib, names[6], p->animate),       Resolve(lib, names[7], p->visualCreated),
        Resolve(lib, names[8], p->visualDestroyed), Resolve(lib, names[9], p->consumeKey),
    };
    static_assert(std::size(ok) == std::size(KVC_CALLBACK_NAMES));
    for (std::size_t i = 0; i < std::size(ok); ++i) {
        if (!ok[i]) {
            error = path + ": the plug-in of class '" + className + "' lacks the callback '" + names[i] + "'";
            dlclose(lib);
            return false;
        }
    }
    out = p.get();
    loaded_[className] = std::move(p);
    return true;
}

std::string DefaultModulesFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "modules";
    return (self.parent_path().parent_path() / "modules").string();
}

}  // namespace kelvane
