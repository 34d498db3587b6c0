#include "kelvane/sweep/Manifest.h"

#include "kelvane/scenario/TextLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kelvane::sweep {

namespace {

constexpr const char* kFirstLine = "kelvane sweep manifest 1";

}  // namespace

// FNV-1a's multiply over 8-byte words rather than bytes (the program alone
// is tens of MB, hashed by every sweep and every task of a job array); not
// a cryptographic hash: it is there to notice a file that changed between
// the runs of one sweep, not one forged to look the same. A chance match is
// one in 2^64, and it takes no library.
std::string FileHash(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "unreadable";
    std::uint64_t h = 0xcbf29ce484222325ull, size = 0;
    std::vector<std::uint64_t> piece(8192);
    ssize_t n = 0;
    while ((n = ::read(fd, piece.data(), piece.size() * 8)) > 0) {
        const auto bytes = static_cast<std::size_t>(n);
        // The tail of a short read counts as zeros; the size, hashed last, tells the files apart.
        if (bytes % 8 != 0) std::memset(reinterpret_cast<char*>(piece.data()) + bytes, 0, 8 - bytes % 8);
        for (std::size_t i = 0; i < (bytes + 7) / 8; ++i) h = (h ^ piece[i]) * 0x100000001b3ull, h ^= h >> 29;
        size += bytes;
    }
    ::close(fd);
    if (n < 0) return "unreadable";
    h = (h ^ size) * 0x100000001b3ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string("hash64:") + hex;
}

void Manifest::File(const std::string& name, const std::string& path) {
    entries.push_back({name, FileHash(path) + " " + path});
}

std::string Manifest::Text() const {
    std::string text = std::string(kFirstLine) + "\n";
    for (const ManifestEntry& e : entries) text += e.name + " " + e.value + "\n";
    return text;
}

bool ParseManifest(const std::string& text, Manifest& out) {
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || lines[0] != kFirstLine) return false;
    out.entries.clear();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t blank = lines[i].find(' ');
        if (blank == std::string::npos) return false;
        out.entries.push_back({lines[i].substr(0, blank), lines[i].substr(blank + 1)});
    }
    return true;
}

std::vector<std::string> Differences(const Manifest& then, const Manifest& now) {
    auto find = [](const Manifest& m, const std::string& name) -> const std::string* {
        for (const ManifestEntry& e : m.entries)
            if (e.name == name) return &e.value;
        return nullptr;
    };
    // A file's value is "<hash> <path>" (its name has no "--"): the message names its path.
    auto isFile = [](const std::string& name) { return !name.starts_with("--"); };
    auto file = [](const std::string& name, const std::string& value) {
        const std::string what = name.starts_with("plug-in:") ? "plug-in of class " + name.substr(8) : name;
        return "the " + what + " " + value.substr(value.find(' ') + 1);
    };
    std::vector<std::string> differ;
    for (const ManifestEntry& e : now.entries) {
        const std::string* before = find(then, e.name);
        if (before && *before == e.value) continue;
        if (isFile(e.name)) differ.push_back(file(e.name, e.value) + (before ? " (its bytes or its place)" : " (new)"));
        else differ.push_back(e.name + " " + (before ? *before : std::string("not given")) + " then, " + e.value + " now");
    }
    for (const ManifestEntry& e : then.entries)
        if (!find(now, e.name))
            differ.push_back(isFile(e.name) ? file(e.name, e.value) + " (no longer used)" : e.name + " " + e.value + " then, not given now");
    return differ;
}

}  // namespace kelvane::sweep
