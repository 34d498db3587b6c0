// The plug-in exports the ten callbacks and nothing else: whatever else it
// exports could bind to another library's symbol of the same name in a host.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/ElfExports.h"

#include <algorithm>
#include <iterator>

namespace kelvane::validate {

Outcome CheckExports(const Context& c) {
    std::vector<ExportedSymbol> exported;
    std::string error;
    if (!ReadExports(c.plugin.Path(), exported, error)) return Outcome::Fail("the plug-in file " + error);

    std::vector<std::string> problems;
    std::vector<std::string> extra;
    for (const ExportedSymbol& s : exported)
        if (std::find_if(std::begin(KVC_CALLBACK_NAMES), std::end(KVC_CALLBACK_NAMES),
                         [&](const char* n) { return s.name == n; }) == std::end(KVC_CALLBACK_NAMES))
            extra.push_back(s.name);
    for (const char* name : KVC_CALLBACK_NAMES) {
        auto it = std::find_if(exported.begin(), exported.end(), [&](const ExportedSymbol& s) { return s.name == name; });
        if (it == exported.end()) problems.push_back("does not export " + std::string(name));
        else if (!it->function) problems.push_back("exports " + std::string(name) + " as data, not as a function");
    }
    if (!extra.empty()) {
        std::sort(extra.begin(), extra.end());
        std::string list;
        const std::size_t shown = std::min<std::size_t>(extra.size(), 12);
        for (std::size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + extra[i];
        if (shown < extra.size()) list += " and " + std::to_string(extra.size() - shown) + " more";
        problems.push_back("exports " + std::to_string(extra.size()) + " symbol" + (extra.size() > 1 ? "s" : "") +
                           " besides the ten callbacks: " + list);
    }

    // The host resolves every symbol at load; an undefined one fails here.
    PluginUnderTest loaded = c.plugin;
    if (!loaded.Load(error)) problems.push_back(error);

    if (problems.empty()) return Outcome::Pass({});
    std::string why;
    for (const std::string& p : problems) why += (why.empty() ? "" : "; ") + p;
    return Outcome::Fail(why);
}

}  // namespace kelvane::validate
