/*
 * Turns the target the user names into an absolute path, then opens the library there and keeps
 * its callbacks. Find has to succeed before Load, because Load opens whatever path_ holds, and
 * Load's result decides whether Callbacks hands out a pointer or null.
 */
#include "kelvane/validate/PluginUnderTest.h"

#include <filesystem>
#include <system_error>

namespace kelvane::validate {

namespace {

bool LooksLikePath(const std::string& target) {
    // The size test leaves a bare ".so" to be looked up as a class name, while "Kite.so" counts as
    // a path even without a slash.
    return target.find('/') != std::string::npos ||
           (target.size() > 3 && target.compare(target.size() - 3, 3, ".so") == 0);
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
        path_ = std::filesystem::absolute(target, ec).lexically_normal().string();
        return true;
    }
    path_ = FindPlugin(target, folders);
    if (!path_.empty()) {
        // Made absolute so that the stored path no longer depends on the current directory.
        path_ = std::filesystem::absolute(path_, ec).string();
        return true;
    }
    std::string searched;
    for (const std::string& folder : folders) searched += (searched.empty() ? "" : ", ") + folder;
    error = "no plug-in of class '" + target + "' (lib" + target + ".so) in " + (searched.empty() ? "no folder" : searched);
    return false;
}

std::string PluginUnderTest::ClassOf(const std::string& path) { return PluginClass(path); }

bool PluginUnderTest::Load(std::string& error) {
    // The library stays loaded even when a callback is missing: the child ends soon.
    loaded_ = OpenPlugin(path_, callbacks_, missing_, error);
    return loaded_;
}

}  // namespace kelvane::validate
