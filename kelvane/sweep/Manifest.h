// What a sweep's rows were flown from, kept in DIR/sweep.manifest: every
// input file with a hash of its bytes, and the options that shape the rows.
// A resumed sweep (and each task of a job array) must find the same.
#pragma once

#include <string>
#include <vector>

namespace kelvane::sweep {

struct ManifestEntry {
    std::string name;   ///< one word: "sweep-file", "scenario", "plug-in:Corvanta", "seed"
    std::string value;  ///< a file's path and hash, or an option's value
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    void File(const std::string& name, const std::string& path);
    void Option(const std::string& name, const std::string& value) { entries.push_back({name, value}); }
    std::string Text() const;
};

bool ParseManifest(const std::string& text, Manifest& out);

/// What differs, one phrase each ("the scenario a.scn", "--seed: 11 then, 12 now"); empty when nothing.
std::vector<std::string> Differences(const Manifest& then, const Manifest& now);

/// A 64-bit hash of a file's bytes, "hash64:" and 16 hex digits; "unreadable" when it cannot be read.
std::string FileHash(const std::string& path);

}  // namespace kelvane::sweep
