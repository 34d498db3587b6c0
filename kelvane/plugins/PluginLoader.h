// Vessel plug-ins: lib<Class>.so found in the modules folders, opened with
// every symbol bound at once and the ten callbacks resolved. `kelvane run`
// loads one per class and shares it among every vessel of that class (one
// module instance each); `kelvane validate` opens the one it examines in each
// check's process. Both find and open through the functions here.
#pragma once

#include "host/ModuleCallbacks.h"
#include "standin/Driver.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvane {

/// A plug-in file opened, with its ten callbacks.
struct Plugin : standin::Callbacks {
    std::string className;
    std::string path;
    void* library = nullptr;
};

/// The path of lib<className>.so in the first folder where it is a file
/// (a folder or other non-file of that name is passed over); empty when no
/// folder has one, or when the class name would name a folder.
std::string FindPlugin(const std::string& className, const std::vector<std::string>& folders);

/// The class a host gives the vessels of a plug-in file: its name without "lib" and ".so".
std::string PluginClass(const std::string& path);

/// dlopen with RTLD_NOW | RTLD_LOCAL and the ten callbacks resolved into
/// `out` (its class: the file's name without "lib" and ".so"). False with
/// the problem ("does not load (why)", "lacks the callbacks 'a', 'b'") and
/// the names of the missing callbacks; a library that loaded stays open in
/// `out.library` even then, and the caller closes it.
bool OpenPlugin(const std::string& path, Plugin& out, std::vector<std::string>& missing, std::string& problem);

/// The plug-ins of a run, opened once per class.
class PluginLoader {
public:
    /// Folders searched in this order.
    explicit PluginLoader(std::vector<std::string> folders);
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    /// The class's plug-in in `out`, or null when no folder has one; false
    /// with "path: the plug-in of class 'C' problem" when one exists and cannot serve.
    bool Find(const std::string& className, const Plugin*& out, std::string& error);
    const std::vector<std::string>& Folders() const { return folders_; }

private:
    std::vector<std::string> folders_;
    std::map<std::string, std::unique_ptr<Plugin>> loaded_;  ///< null: the class has none
};

/// <folder of the running program>/../modules, where the build puts the plug-ins.
std::string DefaultModulesFolder();

}  // namespace kelvane
