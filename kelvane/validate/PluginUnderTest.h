// The plug-in that kelvane validate examines: found by class or path in the
// parent, loaded with RTLD_NOW in each check's child process.
#pragma once

#include "kelvane/plugins/PluginLoader.h"

#include <string>
#include <vector>

namespace kelvane::validate {

class PluginUnderTest {
public:
    /// A path (it holds a '/' or ends in ".so") or a class name looked up as
    /// lib<CLASS>.so in the folders; false with the reason when none is found.
    bool Find(const std::string& target, const std::vector<std::string>& folders, std::string& error);
    const std::string& Path() const { return path_; }
    /// The class a host gives the vessels of a plug-in file: its name without "lib" and ".so".
    static std::string ClassOf(const std::string& path);

    /// dlopen with RTLD_NOW and every callback resolved; false with the
    /// reason, naming the callbacks that are missing.
    bool Load(std::string& error);
    /// Null until Load succeeded.
    const Plugin* Callbacks() const { return loaded_ ? &callbacks_ : nullptr; }
    /// The callbacks that dlsym did not find after dlopen succeeded.
    const std::vector<std::string>& Missing() const { return missing_; }

private:
    std::string path_;
    Plugin callbacks_;
    bool loaded_ = false;
    std::vector<std::string> missing_;
};

}  // namespace kelvane::validate
