#include "kelvane/validate/PluginUnderTest.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kelvane::validate {

namespace {

bool LooksLikePath(const std::string& target) {
    return target.find('/') != std::string::npos ||
           (target.size() > 3 && target.compare(target.size() - 3, 3, ".so") == 0);
}

template <class F>
void Resolve(void* lib, const char* name, F& out, std::vector<std::string>& missing) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out) missing.emplace_back(name);
}

}  // namespace

bool PluginUnderTest::Find(const std::string& target, const std::vector<std::string>& folders,
                           std::string& error) {
    std::error_code ec;
    if (LooksLikePath(target)) {
        if (!std::filesystem::is_regular_file(target, ec)) {
            error = "no plug-in file '" + target + "'";
            return false;
        }
        path_ = std::filesystem::absolute(target, ec).string();
        return true;
    }
    std::string searched;
    for (const std::string& folder : folders) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / ("lib" + target + ".so");
        if (std::filesystem::is_regular_file(candidate, ec)) {
            path_ = std::filesystem::absolute(candidate, ec).string();
            return true;
        }
        searched += (searched.empty() ? "" : ", ") + folder;
    }
    error = "no plug-in of class '" + target + "' (lib" + target + ".so) in " + (searched.empty() ? "no folder" : searched);
    return false;
}

std::string PluginUnderTest::ClassOf(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    return stem.rfind("lib", 0) == 0 && stem.size() > 3 ? stem.substr(3) : stem;
}

bool PluginUnderTest::Load(std::string& error) {
    void* lib = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = std::string("does not load with RTLD_NOW: ") + (why ? why : "no reason given");
        return false;
    }
    const char* const* names = KVC_CALLBACK_NAMES;
    Plugin& c = callbacks_;
    missing_.clear();
    Resolve(lib, names[0], c.init, missing_);
    Resolve(lib, names[1], c.exit, missing_);
    Resolve(lib, names[2], c.setClassCaps, missing_);
    Resolve(lib, names[3], c.loadState, missing_);
    Resolve(lib, names[4], c.saveState, missing_);
    Resolve(lib, names[5], c.timestep, missing_);
    Resolve(lib, names[6], c.animate, missing_);
    Resolve(lib, names[7], c.visualCreated, missing_);
    Resolve(lib, names[8], c.visualDestroyed, missing_);
    Resolve(lib, names[9], c.consumeKey, missing_);
    c.path = path_;
    c.className = ClassOf(path_);
    c.library = lib;
    if (!missing_.empty()) {
        error = "lacks the callback" + std::string(missing_.size() > 1 ? "s" : "");
        for (std::size_t i = 0; i < missing_.size(); ++i) error += (i ? ", " : " ") + missing_[i];
        return false;  // the library stays loaded: the child ends soon
    }
    loaded_ = true;
    return true;
}

}  // namespace kelvane::validate
