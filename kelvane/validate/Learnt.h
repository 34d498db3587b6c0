// What a plug-in of any class saves, learnt by driving it the way a host
// does: created, stepped, shown and keyed, its blocks saved along the way.
// The checks of any plug-in vary these blocks instead of knowing its lines.
#pragma once

#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Random.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvane::validate {

/// One value position of a module line, as the saved blocks show it.
struct LearntField {
    enum Kind { Flag, Integer, Number, Word };
    Kind kind = Flag;
    double lo = 0, hi = 0;           ///< the smallest and largest value saved (Flag, Integer, Number)
    std::vector<std::string> words;  ///< every value saved (Word), each once
};

class Learnt {
public:
    /// Drives instances of the plug-in through steps, a visual and every key
    /// of the key table, alone and with Shift or Control, saving as it goes.
    static Learnt From(const Plugin& plugin, std::uint64_t seed);

    /// Each distinct saved block, whole (the host's lines and the module's), in the order seen.
    const std::vector<Lines>& Blocks() const { return blocks_; }
    /// The module's keys, in the order first saved.
    const std::vector<std::string>& Keys() const { return keys_; }
    /// A key's value positions.
    const std::vector<LearntField>& Fields(const std::string& key) const;
    /// Scan codes whose press the plug-in consumed or that changed what it saves.
    const std::vector<int>& AnsweredKeys() const { return answered_; }

    /// A block seen, or one varied from it: numbers perturbed and at their
    /// extremes, flags flipped, words swapped, lines dropped, repeated and
    /// reordered. Only the module's lines change.
    Lines Varied(Random& r) const;
    /// A key the plug-in answers most of the time, any key of the table otherwise.
    int AnyKey(Random& r) const;

private:
    void Take(const Lines& saved);
    std::string VaryLine(Random& r, const std::string& line) const;

    std::vector<Lines> blocks_;
    std::vector<std::string> keys_;
    std::map<std::string, std::vector<LearntField>> fields_;
    std::vector<int> answered_;
    std::uint64_t distinct_ = 0;  ///< distinct blocks saved so far
    Random pick_{0x1ea2};          ///< a fixed stream: the same plug-in is learnt the same way every run
};

/// The key of a scenario line: its first word, as written.
std::string KeyOf(const std::string& line);
/// The words after the key.
std::vector<std::string> ValuesOf(const std::string& line);

}  // namespace kelvane::validate
