// Scenario blocks of a vessel of the shuttle class: random valid ones for the
// round trips and call sequences, and the hostile ones a scenario file may hold.
#pragma once

#include "kelvane/stack/Keys.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Random.h"

#include <string>
#include <vector>

namespace kelvane::validate {

/// Numbers as a scenario file may write them, locale-independent: shortest
/// round-trip text, fixed decimals or exponent form.
std::string NumberText(Random& r, double v);
/// A random valid block in the configuration (0 pad .. 3 shuttle alone): the
/// host's lines and the module's keys, some absent, in random order and
/// letter case; door, gear and arm values within their ranges.
Lines RandomValidBlock(Random& r, int config);
/// The same, every key present once, in the order a save writes them.
Lines FullValidBlock(Random& r, int config);

struct HostileBlock {
    HostileBlock(std::string w, Lines l, Lines same = {})
        : what(std::move(w)), lines(std::move(l)), savesAs(std::move(same)) {}
    std::string what;  ///< for the failure line
    Lines lines;
    /// When not empty: a block whose module lines this one must save alike.
    Lines savesAs;
};
/// Empty blocks, keys without values, NaN and infinities, numbers that do not
/// fit, tokens of 100,000 characters, every key twice, lines with and
/// without a line end, control characters: the fixed set.
std::vector<HostileBlock> CraftedHostileBlocks();
/// A block of random bytes, some lines beginning with a key.
HostileBlock RandomBytesBlock(Random& r);
HostileBlock RandomBytesBlock(Random& r, const std::vector<std::string>& keys);

class Context;
/// Loads the lines into a fresh instance of `h`, saves it, shows it a visual,
/// steps it with the main engine full, presses each of `keys` in turn, hides
/// the visual and saves again; `where` names the block in the call the check
/// is at. Empty when the world stays sound, else what broke.
std::string LoadAndRun(const Context& c, Harness& h, std::uint64_t seed, const Lines& lines, const std::string& where,
                       const std::vector<int>& keys);

class Learnt;
/// The damaged blocks of the fixed set for a plug-in of any class, built on
/// the keys it saves and the kinds of their values.
std::vector<HostileBlock> HostileBlocksFor(const Learnt& learnt);

/// The stack's keys, in the order a save writes them.
extern const std::vector<std::string> STACK_KEYS;
/// Those whose values are of the form, in the same order.
std::vector<std::string> StackKeysOf(stack::Form form);

}  // namespace kelvane::validate
