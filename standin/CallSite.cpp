#include "standin/CallSite.h"

#include <iterator>

namespace standin {

static_assert(std::size(KVC_CALLBACK_NAMES) == static_cast<std::size_t>(Callback::ConsumeKey));

namespace {

CallSite own;
CallSite* current = &own;

}  // namespace

const char* CallbackName(Callback c) {
    const auto i = static_cast<std::size_t>(c);
    return i >= 1 && i <= std::size(KVC_CALLBACK_NAMES) ? KVC_CALLBACK_NAMES[i - 1] : "";
}

CallSite& CurrentCallSite() { return *current; }

void NoteCallsIn(CallSite* site) { current = site ? site : &own; }

}  // namespace standin
