#include "kelvane/events/KeyChord.h"

#include "kelvane/scenario/TextLines.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace kelvane {

namespace {

struct KeyCode {
    std::string_view name;
    int code;
    bool modifier;
};

constexpr KeyCode KEY_CODES[] = {
    {"1", 0x02, false}, {"2", 0x03, false}, {"3", 0x04, false}, {"4", 0x05, false}, {"5", 0x06, false},
    {"6", 0x07, false}, {"7", 0x08, false}, {"8", 0x09, false}, {"9", 0x0A, false}, {"0", 0x0B, false},
    {"Q", 0x10, false}, {"W", 0x11, false}, {"E", 0x12, false}, {"R", 0x13, false}, {"T", 0x14, false},
    {"Y", 0x15, false}, {"U", 0x16, false}, {"I", 0x17, false}, {"O", 0x18, false}, {"P", 0x19, false},
    {"A", 0x1E, false}, {"S", 0x1F, false}, {"D", 0x20, false}, {"F", 0x21, false}, {"G", 0x22, false},
    {"H", 0x23, false}, {"J", 0x24, false}, {"K", 0x25, false}, {"L", 0x26, false}, {"Z", 0x2C, false},
    {"X", 0x2D, false}, {"C", 0x2E, false}, {"V", 0x2F, false}, {"B", 0x30, false}, {"N", 0x31, false},
    {"M", 0x32, false}, {"SHIFT", 0x2A, true}, {"RSHIFT", 0x36, true}, {"CTRL", 0x1D, true},
    {"RCTRL", 0x9D, true},
};

static_assert([] {
    for (const KeyCode& k : KEY_CODES)
        if (k.code <= 0 || k.code > 0xFF) return false;
    return true;
}(), "scan codes index a 256-byte key state");

const KeyCode* Find(const std::string& name) {
    const std::string upper = Upper(name);
    for (const KeyCode& k : KEY_CODES)
        if (k.name == upper) return &k;
    return nullptr;
}

}  // namespace

int ScanCode(const std::string& name) {
    const KeyCode* k = Find(name);
    return k ? k->code : -1;
}

std::string KeyName(int code) {
    for (const KeyCode& k : KEY_CODES)
        if (k.code == code) return k.modifier ? Lower(std::string(k.name)) : std::string(k.name);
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
            problem = name.empty() ? "key chord '" + text + "' has an empty key name" : "unknown key '" + name + "'";
            return false;
        }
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
