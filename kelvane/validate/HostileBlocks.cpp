// Blocks a scenario file may hand a module when it was damaged, edited by
// hand or written by another program.
#include "kelvane/validate/ScenarioBlocks.h"

#include "kelvane/validate/Check.h"
#include "kelvane/validate/Learnt.h"

#include <cctype>

namespace kelvane::validate {

namespace {

// Builds lists of damaged scenario blocks and drives a hosted vessel through one of them.
// CraftedHostileBlocks writes its damage onto the stack's keys, while HostileBlocksFor takes keys
// and value positions from what a plug-in was seen to save, so it needs no knowledge of the class.
// Both draw on the same tables of odd values and label each block with a text. RandomBytesBlock
// makes one block from a random stream instead. LoadAndRun takes finished lines, loads them into a
// fresh vessel, runs it and returns a message, empty when nothing broke.
constexpr std::size_t LONG = 100000;

// The stack's keys by the form of their value: every one gets the damaged
// values of its form; the blocks written out line by line below are damages
// as a file would hold them.
const std::vector<std::string> NUMBER_KEYS = StackKeysOf(stack::Form::Number);
const std::vector<std::string> INT_KEYS = StackKeysOf(stack::Form::Whole);
const std::vector<std::string> MECH_KEYS = StackKeysOf(stack::Form::Mechanism);
const std::vector<std::string> NAME_KEYS = StackKeysOf(stack::Form::Word);
const std::vector<std::string> POINT_KEYS = StackKeysOf(stack::Form::Point);

// Non-finite spellings, values at and past the limits of a double, and broken syntax. For instance
// 1e999 overflows, 0x1p-1080 lies below the smallest subnormal (2 to the -1074), 0x1.8p3 is a
// well-formed hexadecimal 12, and 1.2.3 has a valid number only as its beginning.
const std::vector<std::string> ODD_NUMBERS = {
    "nan", "-nan", "NAN", "nan(0x7ff)", "inf", "-inf", "INF", "infinity", "-Infinity", "1e999", "-1e999",
    "1e-999", "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "0x1p-1080", "0x1.8p3",
    "-0", "+-1", "--1", "1e", "1e+", ".", "-.", "0x", "1.2.3", "1,5", "\xd9\xa1\xd9\xa2",
};
// The first four straddle the limits of a 32-bit int: 2147483647 fits and 2147483648 does not, and
// likewise on the negative side. 4 is one above the configurations 0 to 3 built below, and 3abc is
// a good number with text stuck to it.
const std::vector<std::string> ODD_INTS = {
    "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999999", "-1", "4",
    "1.5", "0x10", "+3", "- 1", "nan", "inf", "3abc",
};

// The value is joined on without a separator, so a caller that wants a blank after the key must
// pass it: "" gives the bare key, " 1" a key with a value.
Lines EveryKeyWith(const std::string& value) {
    Lines l;
    for (const std::string& k : STACK_KEYS) l.push_back(k + value);
    return l;
}

}  // namespace

std::vector<HostileBlock> CraftedHostileBlocks() {
    std::vector<HostileBlock> b;
    b.push_back({"an empty block", Lines{}});
    b.push_back({"one empty line", {""}});
    b.push_back({"lines of white space only", {" ", "\t", "\r", "\n", "\r\n", "\f\v"}});
    b.push_back({"every key without a value", EveryKeyWith("")});
    b.push_back({"every key followed by a blank only", EveryKeyWith(" ")});
    b.push_back({"every key followed by a line end only", EveryKeyWith("\n")});
    b.push_back({"keys with half their values",
                 {"CARGODOOR 3", "GEAR 2", "SAT_GRAPPLE 1 2", "SAT_GRAPPLE 1", "CARGODOOR x 0.5", "GEAR 3 x"}});
    b.push_back({"keys spelt only in part", {"CONFIG 3", "CARGO", "SAT_", "ARM_", "S", "G"}});

    // One block for each odd number, so a failure names the spelling that caused it. Mechanism
    // lines keep a plain 3 in first place, leaving the second value as the only odd one.
    for (const std::string& n : ODD_NUMBERS) {
        Lines l;
        for (const std::string& k : NUMBER_KEYS) l.push_back(k + " " + n);
        for (const std::string& k : MECH_KEYS) l.push_back(k + " 3 " + n);
        for (const std::string& k : POINT_KEYS) l.push_back(k + " " + n + " " + n + " " + n);
        l.push_back("POS " + n + " " + n + " " + n);
        l.push_back("PROPELLANT " + n);
        b.push_back({"numbers '" + n + "'", l});
    }
    // The reverse of the loop above for mechanisms: the first value is odd and the second stays at
    // a plain 0.5.
    for (const std::string& n : ODD_INTS) {
        Lines l;
        for (const std::string& k : INT_KEYS) l.push_back(k + " " + n);
        for (const std::string& k : MECH_KEYS) l.push_back(k + " " + n + " 0.5");
        b.push_back({"integers '" + n + "'", l});
    }
    b.push_back({"mechanisms out of range",
                 {"CARGODOOR 7 0.5", "GEAR -3 2.5", "CARGODOOR 3 -1e300", "GEAR 2 1e300", "SAT_NMESH -5"}});

    // Every key twice, the second value taking over.
    {
        // The seed is fixed, so these blocks are the same on every call. Both blocks of a pair
        // draw from this one stream, so changing the order of the calls changes their contents.
        Random r(0x7717, 1);
        Lines twice;
        for (int config = 0; config < 4; ++config) {
            // 3 - config never equals config for 0 to 3 (the pairs are 0 and 3, 1 and 2, 2 and 1,
            // 3 and 0), so the two halves always ask for different configurations. The second half
            // is also stored on its own as the block's third member, since its values are the ones
            // to win.
            Lines first = FullValidBlock(r, config), second = FullValidBlock(r, 3 - config);
            twice = first;
            twice.insert(twice.end(), second.begin(), second.end());
            b.push_back({"every key twice (configuration " + std::to_string(config) + " then " +
                             std::to_string(3 - config) + ")",
                         twice, second});
        }
    }

    // Tokens of 100,000 characters.
    const std::string letters(LONG, 'A'), nines(LONG, '9'), zeros(LONG, '0'), blanks(LONG, ' ');
    for (const std::string& k : NAME_KEYS) {
        b.push_back({k + " with a name of 100,000 characters", {k + " " + letters}});
        b.push_back({k + " followed at once by 100,000 characters", {k + letters}});
    }
    // Both ends of the range are passed: 1 followed by 100,000 zeros is far above the largest
    // double, and 0. with 100,000 zeros before its 1 is far below the smallest. In the last line
    // the exponent itself has 100,000 digits.
    b.push_back({"numbers of 100,000 digits",
                 {"CONFIGURATION " + nines, "SAT_NMESH -" + nines, "SAT_OFS_X " + nines, "SAT_OFS_Y 0." + zeros + "1",
                  "SAT_OFS_Z 1" + zeros, "ARM_SH_P -" + nines + "." + nines, "CARGODOOR 3 0." + nines,
                  "GEAR " + nines + " " + nines, "SAT_GRAPPLE " + nines + " 1e-" + nines + " " + zeros}});
    b.push_back({"100,000 blanks between key and value",
                 {"SAT_NMESH" + blanks + "5", "CARGODOOR" + blanks + "3" + blanks + "0.5", "SAT_NAME" + blanks}});
    b.push_back({"a line of 100,000 characters that is no key", {letters, "-" + nines}});
    b.push_back({"100,000 signs", {"SAT_OFS_X " + std::string(LONG, '-'), "ARM_WR_R " + std::string(LONG, '+')}});

    // Line ends: every line ends in one except the block's last.
    {
        Lines l;
        for (const std::string& k : STACK_KEYS) l.push_back(k + " 1\n");
        l.push_back("SAT_NMESH 7");
        b.push_back({"line ends on every line but the last", l});
        Lines crlf;
        // Three values follow every key, enough for a point, so keys that take fewer get words
        // left over before the line end.
        for (const std::string& k : STACK_KEYS) crlf.push_back(k + " 3 0.5 0.5\r\n");
        crlf.push_back("SAT_GRAPPLE");
        b.push_back({"CR LF line ends, the last line a key without a value", crlf});
        b.push_back({"the last line a key whose value ends the block", {"CARGODOOR 3 0.25", "SAT_NAME sat"}});
    }

    // The explicit lengths 14 and 16 carry the text past its embedded NUL; without them the string
    // would stop there. They must be recounted when the text changes. The last literal is split
    // because the C of CONFIGURATION is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    b.push_back({"control characters and separators",
                 {"CARGODOOR\t3\t0.5", "GEAR\v2\f0.5", "SAT_NAME \x1b[2J", "SAT_MESH \x7f\x01\x02",
                  std::string("SAT_NAME ab\0cd", 14), std::string("CONFIGURATION\0 3", 16), "SAT_NAME\xff\xfe",
                  "\xef\xbb\xbf" "CONFIGURATION 3"}});
    b.push_back({"lower-case keys with odd values", {"configuration -7", "cargodoor 3 nan", "gear 3 -inf",
                                                      "sat_grappled 1", "sat_grapple inf -inf nan"}});
    return b;
}

std::vector<HostileBlock> HostileBlocksFor(const Learnt& learnt) {
    const std::vector<std::string>& keys = learnt.Keys();
    // Like EveryKeyWith, this adds no separator of its own.
    auto every = [&](const std::string& value) {
        Lines l;
        for (const std::string& k : keys) l.push_back(k + value);
        return l;
    };
    // Each key's line with the value positions of one kind replaced, the others as first saved.
    auto withValues = [&](bool (*replace)(LearntField::Kind), const std::string& value) {
        // Builds each line from the key's fields in order. Replacing whole numbers by nan in a key
        // with an Integer, a Number that lists no words and a Word first saved as sat gives the
        // key followed by "nan 0 sat".
        Lines l;
        for (const std::string& k : keys) {
            std::string line = k;
            bool any = false;
            for (const LearntField& f : learnt.Fields(k)) {
                const bool swap = replace(f.kind);
                any = any || swap;
                line += " " + (swap ? value : (f.words.empty() ? std::string("0") : f.words.front()));
            }
            // A key with no position of the wanted kind is left out, so the block holds only lines
            // that carry the damage and can be empty.
            if (any) l.push_back(line);
        }
        return l;
    };
    // The unary plus turns each captureless lambda into the plain function pointer withValues
    // takes. The kinds overlap: flags and integers count as numeric too, so they also receive the
    // odd numbers.
    auto numeric = +[](LearntField::Kind k) { return k != LearntField::Word; };
    auto whole = +[](LearntField::Kind k) { return k == LearntField::Flag || k == LearntField::Integer; };
    auto word = +[](LearntField::Kind k) { return k == LearntField::Word; };
    auto anything = +[](LearntField::Kind) { return true; };

    std::vector<HostileBlock> b;
    b.push_back({"an empty block", Lines{}});
    b.push_back({"one empty line", {""}});
    b.push_back({"lines of white space only", {" ", "\t", "\r", "\n", "\r\n", "\f\v"}});
    b.push_back({"every key without a value", every("")});
    b.push_back({"every key followed by a blank only", every(" ")});
    b.push_back({"every key followed by a line end only", every("\n")});
    {
        Lines parts;
        for (const std::string& k : keys) {
            // Half is rounded up: GEAR gives GE here, then "GEARX 1" and "GEA 1" from the next two
            // lines. A key of one letter stays whole in this form.
            parts.push_back(k.substr(0, (k.size() + 1) / 2));
            parts.push_back(k + "X 1");
            parts.push_back(k.substr(0, k.size() - 1) + " 1");
        }
        b.push_back({"keys spelt only in part or with a letter more", parts});
    }
    {
        Lines half;
        for (const std::string& k : keys) {
            const std::vector<LearntField>& f = learnt.Fields(k);
            // Keys with a single value are skipped, because their first value would already make a
            // complete line.
            if (f.size() > 1) half.push_back(k + " " + (f[0].words.empty() ? std::string("1") : f[0].words.front()));
        }
        b.push_back({"keys with the first of their values only", half});
    }
    for (const std::string& n : ODD_NUMBERS) b.push_back({"numbers '" + n + "'", withValues(numeric, n)});
    for (const std::string& n : ODD_INTS) b.push_back({"integers '" + n + "'", withValues(whole, n)});

    // Tokens of 100,000 characters.
    const std::string letters(LONG, 'A'), nines(LONG, '9'), zeros(LONG, '0'), blanks(LONG, ' ');
    b.push_back({"words of 100,000 characters", withValues(word, letters)});
    b.push_back({"every value 100,000 characters long", withValues(anything, letters)});
    b.push_back({"numbers of 100,000 digits", withValues(numeric, nines)});
    b.push_back({"numbers of 100,000 digits after the point", withValues(numeric, "0." + zeros + "1")});
    b.push_back({"keys followed at once by 100,000 characters", every(letters)});
    b.push_back({"100,000 blanks between key and value", every(blanks + "1")});
    b.push_back({"a line of 100,000 characters that is no key", {letters, "-" + nines}});
    b.push_back({"100,000 signs", withValues(numeric, std::string(LONG, '-'))});

    // Every saved line twice, and a thousand times.
    if (!learnt.Blocks().empty()) {
        // The check above is needed because front and back of an empty list are undefined. With
        // one saved block both are the same, and it simply follows itself.
        Lines twice = learnt.Blocks().front(), many;
        const Lines& last = learnt.Blocks().back();
        twice.insert(twice.end(), last.begin(), last.end());
        b.push_back({"every key twice, from two saved blocks", twice});
        for (int i = 0; i < 1000; ++i) many.insert(many.end(), last.begin(), last.end());
        b.push_back({"a saved block a thousand times over", many});
    }

    {
        Lines ends = withValues(anything, "1");
        for (std::string& l : ends) l += "\n";
        b.push_back({"line ends on every line", ends});
        Lines crlf = withValues(anything, "0.5");
        for (std::string& l : crlf) l += "\r\n";
        b.push_back({"CR LF line ends", crlf});
    }
    {
        Lines odd;
        for (const std::string& k : keys) {
            odd.push_back(k + "\t1\t1");
            odd.push_back(k + " \x1b[2J");
            odd.push_back(k + " \x7f\x01\x02");
            // The length 4 counts the blank, a, the NUL and b; without it the text would end after
            // a.
            odd.push_back(k + std::string(" a\0b", 4));
            odd.push_back(std::string("\xef\xbb\xbf") + k + " 1");
            odd.push_back(k + "\xff\xfe");
        }
        b.push_back({"control characters and separators", odd});
        Lines lower;
        for (const std::string& k : keys) {
            std::string l = k;
            // The cast to unsigned char matters: std::tolower is undefined for negative values
            // other than EOF, which a plain char above 127 can be.
            for (char& ch : l) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            lower.push_back(l + " -7 nan inf");
        }
        b.push_back({"lower-case keys with odd values", lower});
    }
    return b;
}

HostileBlock RandomBytesBlock(Random& r) { return RandomBytesBlock(r, STACK_KEYS); }

HostileBlock RandomBytesBlock(Random& r, const std::vector<std::string>& keys) {
    HostileBlock b{"random bytes", Lines{}};
    const int lines = r.Int(0, 20);
    for (int i = 0; i < lines; ++i) {
        std::string line;
        // The test for an empty list comes first, so Below is not asked for an index into nothing.
        // No blank follows the key, so the random bytes run straight on from it.
        if (!keys.empty() && r.Chance(0.5)) line = keys[r.Below(keys.size())];
        const int length = r.Chance(0.05) ? r.Int(1000, 5000) : r.Int(0, 60);
        for (int j = 0; j < length; ++j) {
            // Bytes of every value, with digits, signs and blanks more often.
            static constexpr char NUMBERISH[] = "0123456789+-.eE xXnNaAiIfF\t";
            // The - 1 leaves out the array's closing NUL, and the other range starts at 1, so no
            // NUL is drawn from either side.
            line += r.Chance(0.5) ? NUMBERISH[r.Below(sizeof NUMBERISH - 1)] : static_cast<char>(r.Int(1, 255));
        }
        b.lines.push_back(std::move(line));
    }
    return b;
}

// What the vessel saves is not compared with anything; the saves are made only to exercise the
// code after a bad load. The stage is noted through c.At before each group of calls, so keep each
// note ahead of the calls it describes.
std::string LoadAndRun(const Context& c, Harness& h, std::uint64_t seed, const Lines& lines, const std::string& where,
                       const std::vector<int>& keys) {
    HostedVessel* v = h.Add("Kite");
    if (!v) return "kvcInit returned null";
    c.At(seed, ("kvcLoadState of " + where).c_str());
    h.Load(*v, lines);
    c.At(seed, ("kvcSaveState after " + where).c_str());
    h.Save(*v);
    c.At(seed, ("steps, a visual and keys after " + where).c_str());
    h.ShowVisual(*v);
    // Set before the stepping loop, so that the four half-second steps, 2 seconds in all, run with
    // the main engine level at 1.
    v->object->engineLevel[ENGINE_MAIN] = 1;
    for (int i = 0; i < 4; ++i) {
        h.Step(0.5);
        h.Frame();
    }
    for (int key : keys) {
        // Each key is pressed alone and followed by its own short step and frame, so its effect is
        // played out before the next press.
        h.Press(*v, {key});
        h.Step(0.05);
        h.Frame();
    }
    h.HideVisual(*v);
    c.At(seed, ("kvcSaveState after running on " + where).c_str());
    h.Save(*v);
    // The world is looked at once, after the last save, so a fault found here may come from any
    // stage above.
    if (std::string broken = h.LookAtWorld(); !broken.empty()) return where + ": " + broken;
    return {};
}

}  // namespace kelvane::validate
