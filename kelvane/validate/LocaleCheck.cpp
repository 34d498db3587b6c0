// A host may run under a locale whose decimal mark is a comma. Loading and
// saving there must give the bytes they give in the "C" locale.
#include "kelvane/validate/Check.h"
#include "kelvane/validate/Harness.h"
#include "kelvane/validate/Learnt.h"

#include <clocale>
#include <cstring>
#include <locale>
#include <stdexcept>

namespace kelvane::validate {

namespace {

constexpr std::uint64_t SALT = 6;
const char* const COMMA_LOCALES[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                     "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8"};

void Use(const char* name) {
    std::setlocale(LC_ALL, name);
    try {
        std::locale::global(std::locale(name));
    } catch (const std::runtime_error&) {
        // The C library has it, the C++ library not: the C locale alone moves.
    }
}

// The first installed locale with a comma as its decimal mark; empty for none.
std::string FindCommaLocale() {
    std::string found;
    for (const char* name : COMMA_LOCALES) {
        if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            found = name;
            break;
        }
    }
    std::setlocale(LC_ALL, "C");
    return found;
}

Lines LoadAndSave(const Plugin& p, const Lines& block) {
    Harness h(p);
    HostedVessel* v = h.Add("Kite");
    if (!v) return {"(kvcInit returned null)"};
    h.Load(*v, block);
    return h.Save(*v);
}

}  // namespace

Outcome CheckLocale(const Context& c) {
    const std::string comma = FindCommaLocale();
    if (comma.empty()) {
        std::string tried;
        for (const char* name : COMMA_LOCALES) tried += (tried.empty() ? "" : ", ") + std::string(name);
        return Outcome::Skip("no locale with a comma as decimal mark is installed (tried " + tried + ")");
    }
    const Plugin& p = *c.plugin.Callbacks();
    // Learnt in the C locale, as the blocks of a scenario file are written.
    const Learnt learnt = Learnt::From(p, c.seed);
    const int total = c.Count(200);
    for (int i = 0; i < total; ++i) {
        const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(i);
        Random r(seed, SALT);
        const Lines block = learnt.Varied(r);

        // Each load and save is made in both locales, so that only the locale differs.
        struct Pass {
            const char* what;
            const Lines& input;
        };
        Lines firstSave;
        for (const Pass& pass : {Pass{"loading a block and saving it", block}, Pass{"reloading saved lines", firstSave}}) {
            Use("C");
            c.At(seed, ("kvcLoadState and kvcSaveState in the C locale, " + std::string(pass.what)).c_str());
            const Lines plain = LoadAndSave(p, pass.input);
            Use(comma.c_str());
            c.At(seed, ("kvcLoadState and kvcSaveState under " + comma + ", " + pass.what).c_str());
            const Lines underComma = LoadAndSave(p, pass.input);
            Use("C");
            if (plain != underComma) {
                const std::string mismatch = c.Mismatch(seed, plain, underComma);
                const std::string l = c.WriteLines(seed, "loaded", pass.input);
                return Outcome::Fail(std::string(pass.what) + " under " + comma + " gives other bytes than in the C locale " +
                                         mismatch + ", the lines loaded in " + l,
                                     seed);
            }
            if (firstSave.empty()) firstSave = plain;
        }
    }
    return Outcome::Pass(std::to_string(total) + " states under " + comma);
}

}  // namespace kelvane::validate
