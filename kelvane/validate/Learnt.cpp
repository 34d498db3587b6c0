/*
 * Turns what one plug-in instance saves during a fixed drive into test material: whole saved
 * blocks, and for each key the kinds and ranges of its value positions. From hands saves to Take,
 * which fills both stores and the list of keys; afterwards the object is only read. Varied then
 * copies a stored block and edits it, and VaryLine consults the learnt fields to choose a new
 * value for a position. Learning draws from the fixed stream pick_, varying from the caller's
 * generator, so for the same learnt content a caller's seed gives the same blocks.
 */
#include "kelvane/validate/Learnt.h"

#include "kelvane/validate/ForkedCheck.h"
#include "kelvane/validate/ScenarioBlocks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kelvane::validate {

namespace {

constexpr std::size_t MOST_BLOCKS = 64;
constexpr std::size_t MOST_WORDS = 16;
constexpr int STEPS_AFTER_KEY = 5;
constexpr double STEP = 0.2;  // s

// Reads the whole token as an integer first, then as a finite number, and calls the rest a word:
// "7" is Integer, "1.0" and "1e5" are Number, "12a" and "inf" are Word. std::from_chars does not
// depend on the locale.
LearntField::Kind KindOf(const std::string& token, double& value) {
    std::int64_t i = 0;
    const char* end = token.data() + token.size();
    if (auto [p, ec] = std::from_chars(token.data(), end, i); ec == std::errc() && p == end) {
        value = static_cast<double>(i);
        return i == 0 || i == 1 ? LearntField::Flag : LearntField::Integer;
    }
    if (auto [p, ec] = std::from_chars(token.data(), end, value); ec == std::errc() && p == end && std::isfinite(value))
        return LearntField::Number;
    return LearntField::Word;
}

std::string Join(const std::string& key, const std::vector<std::string>& values) {
    std::string line = key;
    for (const std::string& v : values) line += " " + v;
    return line;
}

}  // namespace

std::string KeyOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// A run of spaces separates values once: "A  1 2 " gives "1" and "2", and a line without a space
// gives none.
std::vector<std::string> ValuesOf(const std::string& line) {
    std::vector<std::string> values;
    std::size_t at = line.find(' ');
    while (at != std::string::npos) {
        const std::size_t from = line.find_first_not_of(' ', at);
        if (from == std::string::npos) break;
        at = line.find(' ', from);
        values.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    }
    return values;
}

Learnt Learnt::From(const Plugin& plugin, std::uint64_t seed) {
    Learnt l;
    Harness h(plugin);
    ReportProgress(seed, "learning what the plug-in saves: kvcInit");
    HostedVessel* v = h.Add("Learner");
    // An empty result makes Varied return no lines and AnyKey fall back on the whole table.
    if (!v) return l;
    auto save = [&] {
        ReportProgress(seed, "learning what the plug-in saves: kvcSaveState");
        Lines saved = h.Save(*v);
        l.Take(saved);
        return saved;
    };
    auto run = [&](int steps, double dt) {
        ReportProgress(seed, "learning what the plug-in saves: kvcTimestep and kvcAnimate");
        for (int i = 0; i < steps; ++i) {
            h.Step(dt);
            h.Frame();
        }
    };
    save();
    ReportProgress(seed, "learning what the plug-in saves: kvcVisualCreated");
    h.ShowVisual(*v);
    run(10, 0.1);
    save();
    for (int modifier : {0, keys::KEY_LSHIFT, keys::KEY_LCONTROL}) {
        for (const keys::KeyName& k : keys::KEY_NAMES) {
            if (k.modifier) continue;
            // This save is only compared, not handed to Take; it must come before the press to
            // serve as the baseline.
            const Lines before = ModuleLines(h.Save(*v));
            ReportProgress(seed, (std::string("learning what the plug-in saves: kvcConsumeKey of ") +
                                  (modifier ? (modifier == keys::KEY_LSHIFT ? "Shift+" : "Ctrl+") : "") + k.name)
                                     .c_str());
            const int consumed = modifier ? h.Press(*v, {modifier, k.code}) : h.Press(*v, {k.code});
            // One second passes, 5 steps of 0.2 s, so that an effect which needs a few steps can
            // show in the next save.
            run(STEPS_AFTER_KEY, STEP);
            const Lines after = ModuleLines(save());
            // A code is noted once, whichever modifier it was answered with; the modifier itself
            // is not kept.
            if ((consumed == 1 || after != before) &&
                std::find(l.answered_.begin(), l.answered_.end(), k.code) == l.answered_.end())
                l.answered_.push_back(k.code);
        }
    }
    // The main engine at full, as a host's throttle sets it.
    v->object->engineLevel[ENGINE_MAIN] = 1;
    run(20, 0.5);
    save();
    ReportProgress(seed, "learning what the plug-in saves: kvcVisualDestroyed");
    h.HideVisual(*v);
    save();
    return l;
}

void Learnt::Take(const Lines& saved) {
    const Lines own = ModuleLines(saved);
    if (own.empty()) return;
    // Past the first blocks each new one takes a place at random, so that the
    // states of the end of the run are among them as often as the first ones.
    if (std::find(blocks_.begin(), blocks_.end(), saved) == blocks_.end()) {
        // Blocks are compared whole, so the same module lines under different host lines count as
        // distinct.
        ++distinct_;
        // For the 100th distinct block a slot from 0 to 99 is drawn, and the block replaces a
        // stored one in 64 cases of 100.
        if (blocks_.size() < MOST_BLOCKS) blocks_.push_back(saved);
        else if (const std::uint64_t slot = pick_.Below(distinct_); slot < MOST_BLOCKS) blocks_[slot] = saved;
    }
    for (const std::string& line : own) {
        const std::string key = KeyOf(line);
        if (key.empty()) continue;
        auto [it, fresh] = fields_.try_emplace(key);
        if (fresh) keys_.push_back(key);
        const std::vector<std::string> values = ValuesOf(line);
        std::vector<LearntField>& fields = it->second;
        for (std::size_t i = 0; i < values.size(); ++i) {
            double v = 0;
            const LearntField::Kind kind = KindOf(values[i], v);
            if (i >= fields.size()) {
                fields.push_back({kind, v, v, {}});
            } else {
                LearntField& f = fields[i];
                // The enumerators run from narrow to wide, so max only widens: "1" then "7" gives
                // Integer, "0.5" makes it Number, and one word makes it Word for good.
                f.kind = std::max(f.kind, kind);
                // A word has no usable number, so it must not stretch the range.
                if (kind != LearntField::Word) f.lo = std::min(f.lo, v), f.hi = std::max(f.hi, v);
            }
            // Texts are kept for numeric positions too, since a later save can turn the position
            // into a Word.
            std::vector<std::string>& words = fields[i].words;
            if (words.size() < MOST_WORDS && std::find(words.begin(), words.end(), values[i]) == words.end())
                words.push_back(values[i]);
        }
    }
}

const std::vector<LearntField>& Learnt::Fields(const std::string& key) const {
    // Static, so that the reference returned for an unknown key outlives the call.
    static const std::vector<LearntField> none;
    auto it = fields_.find(key);
    return it == fields_.end() ? none : it->second;
}

std::string Learnt::VaryLine(Random& r, const std::string& line) const {
    const std::string key = KeyOf(line);
    std::vector<std::string> values = ValuesOf(line);
    const std::vector<LearntField>& fields = Fields(key);
    if (values.empty() || fields.empty()) return line;
    const std::size_t i = r.Below(std::min(values.size(), fields.size()));
    const LearntField& f = fields[i];
    double v = 0;
    KindOf(values[i], v);
    switch (f.kind) {
        case LearntField::Flag: values[i].assign(1, values[i] == "0" ? '1' : '0'); break;
        // With lo 2, hi 9 and a value of 5 the candidates are 2, 9, 6, 4 and a rounded draw
        // between 2 and 9; a value at an extreme can step one outside the range.
        case LearntField::Integer: {
            const long long choices[] = {static_cast<long long>(f.lo), static_cast<long long>(f.hi),
                                         static_cast<long long>(v) + 1, static_cast<long long>(v) - 1,
                                         static_cast<long long>(std::llround(r.Real(f.lo, f.hi)))};
            values[i] = std::to_string(choices[r.Below(std::size(choices))]);
            break;
        }
        case LearntField::Number: {
            // The 1 keeps the nudge from vanishing when the range is a single 0; with lo 0, hi 100
            // and v 50 the span is 151, and v moves by at most 0.000151.
            const double span = f.hi - f.lo + std::fabs(v) + 1;
            const double choices[] = {f.lo, f.hi, v * (1 + 1e-12), v + span * 1e-6 * r.Real(-1, 1),
                                      r.Real(f.lo, f.hi), f.lo <= 0 && f.hi >= 0 ? 0.0 : f.lo};
            values[i] = NumberText(r, choices[r.Below(std::size(choices))]);
            break;
        }
        case LearntField::Word:
            values[i] = r.Chance(0.6) && !f.words.empty() ? f.words[r.Below(f.words.size())] : r.Name(r.Int(1, 20));
            break;
    }
    return Join(key, values);
}

Lines Learnt::Varied(Random& r) const {
    if (blocks_.empty()) return {};
    Lines b = blocks_[r.Below(blocks_.size())];
    if (r.Chance(0.15)) return b;
    auto own = [&] {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (fields_.count(KeyOf(b[i]))) at.push_back(i);
        return at;
    };
    for (int n = r.Int(1, 3); n > 0; --n) {
        // Looked up anew each round, because erasing or inserting a line shifts the indices.
        const std::vector<std::size_t> at = own();
        if (at.empty()) break;
        const std::size_t pick = at[r.Below(at.size())];
        switch (r.Below(6)) {
            case 0:
            case 1: b[pick] = VaryLine(r, b[pick]); break;
            case 2: b.erase(b.begin() + static_cast<std::ptrdiff_t>(pick)); break;
            case 3: {  // the line again, later, perhaps with another value
                const std::string again = r.Chance(0.5) ? VaryLine(r, b[pick]) : b[pick];
                // With 5 lines and pick 2 the position is 3, 4 or 5, and 5 appends.
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick + 1 + r.Below(b.size() - pick)), again);
                break;
            }
            case 4: std::swap(b[pick], b[at[r.Below(at.size())]]); break;
            default: {  // the module's lines in another order, the host's where they were
                std::vector<std::string> lines;
                for (std::size_t i : at) lines.push_back(b[i]);
                for (std::size_t i = lines.size(); i > 1; --i) std::swap(lines[i - 1], lines[r.Below(i)]);
                for (std::size_t k = 0; k < at.size(); ++k) b[at[k]] = lines[k];
                break;
            }
        }
    }
    return b;
}

int Learnt::AnyKey(Random& r) const {
    // With no answered key the first test fails before a draw is made, and the table serves,
    // modifier keys included.
    if (!answered_.empty() && r.Chance(0.8)) return answered_[r.Below(answered_.size())];
    const auto& names = keys::KEY_NAMES;
    return names[r.Below(std::size(names))].code;
}

}  // namespace kelvane::validate
