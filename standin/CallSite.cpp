/*
 * Keeps the record of the module call in progress and turns the pointers it holds into names.
 * Names go into two ring tables, which Add fills and Find searches from the newest entry back. A
 * Driver binds to the current record when it is made, so NoteCallsIn has to come first.
 */
#include "standin/CallSite.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace standin {

// None takes 0, so the last enumerator equals the count of names; CallbackName's i - 1 rests on
// that.
static_assert(std::size(KVC_CALLBACK_NAMES) == static_cast<std::size_t>(Callback::ConsumeKey));

namespace {

CallSite own;
CallSite* current = &own;

template <std::size_t N>
void Add(CallSite::Name (&table)[N], std::size_t& count, const void* who, std::string_view text) {
    CallSite::Name& n = table[count++ % N];
    n.who = who;
    const std::size_t size = std::min(sizeof n.text - 1, text.size());
    if (size > 0) std::memcpy(n.text, text.data(), size);
    n.text[size] = '\0';
}

template <std::size_t N>
std::string Find(const CallSite::Name (&table)[N], std::size_t count, const void* who) {
    if (!who) return {};
    for (std::size_t i = 0; i < std::min(count, N); ++i) {
        // With 1026 names noted in 1024 slots, the search starts at 1025 % 1024 = 1, the newest.
        const CallSite::Name& n = table[(count - 1 - i) % N];
        if (n.who == who) return std::string(n.text, ::strnlen(n.text, sizeof n.text));
    }
    return {};
}

}  // namespace

const char* CallbackName(Callback c) {
    const auto i = static_cast<std::size_t>(c);
    return i >= 1 && i <= std::size(KVC_CALLBACK_NAMES) ? KVC_CALLBACK_NAMES[i - 1] : "";
}

void CallSite::NameVessel(const void* who, std::string_view name) { Add(vessels, vesselCount, who, name); }
void CallSite::NameModule(const void* who, std::string_view file) { Add(modules, moduleCount, who, file); }
std::string CallSite::VesselName() const { return Find(vessels, vesselCount, now.vessel); }
std::string CallSite::ModuleFile() const { return Find(modules, moduleCount, now.module); }

CallSite& CurrentCallSite() { return *current; }

void NoteCallsIn(CallSite* site) { current = site ? site : &own; }

}  // namespace standin
