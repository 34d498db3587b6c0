/*
 * Translates between key names and scan codes, with KEY_NAMES as the one table behind both
 * directions. ParseChord splits a chord at each '+' and looks up the parts through Find, as
 * ScanCode does, while KeyName searches the table by code.
 */
#include "kelvane/events/KeyChord.h"

#include "kelvane/scenario/TextLines.h"
#include "host/KeyCodes.h"
#include "standin/Echo.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace kelvane {

namespace {

using kelvane::keys::KEY_NAMES;
using KeyCode = kelvane::keys::KeyName;

static_assert([] {
    for (const KeyCode& k : KEY_NAMES)
        if (k.code <= 0 || k.code >= kelvane::keys::KEY_STATE_SIZE) return false;
    return true;
}(), "scan codes index the key state");

// Only the given name is put in capitals, so a table entry must be in capitals to be found. The
// pointer leads into the table itself.
const KeyCode* Find(const std::string& name) {
    const std::string upper = Upper(name);
    for (const KeyCode& k : KEY_NAMES)
        if (upper == k.name) return &k;
    return nullptr;
}

}  // namespace

int ScanCode(const std::string& name) {
    const KeyCode* k = Find(name);
    return k ? k->code : -1;
}

std::string KeyName(int code) {
    for (const KeyCode& k : KEY_NAMES)
        if (k.code == code) return k.modifier ? Lower(std::string(k.name)) : std::string(k.name);
    // The mask keeps the low byte, so the text is always four characters and fits: -1 gives 0xFF.
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", code & 0xFF);
    return buf;
}

bool ParseChord(const std::string& text, KeyChord& out, std::string& problem) {
    out = KeyChord{};
    out.text = text;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = text.find('+', start);
        const std::string name = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const KeyCode* k = Find(name);
        if (!k) {
            problem = name.empty() ? "key chord '" + standin::Echo(text) + "' has an empty key name"
                                 : "unknown key '" + standin::Echo(name) + "'";
            return false;
        }
        // A key named twice counts once: "J+j" gives one key and one command.
        if (std::find(out.keys.begin(), out.keys.end(), k->code) == out.keys.end()) {
            out.keys.push_back(k->code);
            if (!k->modifier) out.commands.push_back(k->code);
        }
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return true;
}

}  // namespace kelvane
