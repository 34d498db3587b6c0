// Vessel plug-ins found by class name: lib<Class>.so in the modules folders,
// loaded once per class and shared by every vessel of that class (one module
// instance each). A library that exists but does not load, or lacks one of
// the ten callbacks, is an error.
#pragma once

#include "host/ModuleCallbacks.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {

struct Plugin {
    std::string className;
    std::string path;
    void* library = nullptr;
    decltype(&kvcInit) init = nullptr;
    decltype(&kvcExit) exit = nullptr;
    decltype(&kvcSetClassCaps) setClassCaps = nullptr;
    decltype(&kvcLoadState) loadState = nullptr;
    decltype(&kvcSaveState) saveState = nullptr;
    decltype(&kvcTimestep) timestep = nullptr;
    decltype(&kvcAnimate) animate = nullptr;
    decltype(&kvcVisualCreated) visualCreated = nullptr;
    decltype(&kvcVisualDestroyed) visualDestroyed = nullptr;
    decltype(&kvcConsumeKey) consumeKey = nullptr;
};

class PluginLoader {
public:
    /// Folders searched in this order.
    explicit PluginLoader(std::vector<std::string> folders);
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    /// The class's plug-in in `out`, or null when no folder has one; false
    /// with "path: problem" when one exists and cannot serve.
    bool Find(const std::string& className, const Plugin*& out, std::string& error);
    const std::vector<std::string>& Folders() const { return folders_; }

private:
    std::vector<std::string> folders_;
    std::map<std::string, std::unique_ptr<Plugin>> loaded_;  ///< null: the class has none
};

/// <folder of the running program>/../modules, where the build puts the plug-ins.
std::string DefaultModulesFolder();

}  // namespace kelvane
