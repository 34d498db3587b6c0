// The headless host's event-script reader: any text reads without a fault,
// a refusal names the file and line, and a script that reads holds only
// events in time order with arguments in their ranges and chords of known keys.
#include "host/KeyCodes.h"
#include "kelvane/events/EventScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Given to the parser and used again as the start of the expected refusal, so the two can't drift
// apart.
const std::string FILE_NAME = "fuzz.events";

// The abort is what makes libFuzzer keep the input as a failing one. As nothing returns from here,
// the callers need no way out after a failed check.
[[noreturn]] void Fail(const std::string& what, const std::string& text) {
    std::fprintf(stderr, "%s\n--- text ---\n%s\n--- end ---\n", what.c_str(), text.c_str());
    std::abort();
}

bool IsModifier(int code) {
    using namespace kelvane::keys;
    return code == KEY_LSHIFT || code == KEY_RSHIFT || code == KEY_LCONTROL || code == KEY_RCONTROL;
}

// Every key of a chord is named, once, in a 256-byte key state; the commands
// are its keys other than Shift and Control, and the text reads back to it.
void CheckChord(const kelvane::KeyChord& c, const std::string& text) {
    if (c.keys.empty()) Fail("a chord without keys was read", text);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        const int k = c.keys[i];
        // Code 0 is refused as well as anything past 255, the last index of a 256-byte key state.
        if (k <= 0 || k > 0xFF) Fail("a scan code outside the key state was read", text);
        if (std::count(c.keys.begin(), c.keys.end(), k) != 1) Fail("a key twice in one chord", text);
        // A key without a name fails here, and so does one whose name belongs to another code
        // first.
        if (kelvane::ScanCode(kelvane::KeyName(k)) != k) Fail("a key whose name does not read back", text);
    }
    // Built in the order of the keys, so the comparison below also fails on the right commands in
    // another order. LCONTROL and G must give just G; a chord of modifiers alone must give an
    // empty list.
    std::vector<int> commands;
    for (int k : c.keys)
        if (!IsModifier(k)) commands.push_back(k);
    if (commands != c.commands) Fail("the command keys of a chord are not its keys less the modifiers", text);
    kelvane::KeyChord again;
    std::string problem;
    // The keys must come back in the same order, not merely as the same set.
    if (!kelvane::ParseChord(c.text, again, problem) || again.keys != c.keys)
        Fail("a chord's text does not read back to it", text);
}

void CheckEvent(const kelvane::Event& e, const std::string& text) {
    using kelvane::EventKind;
    // The finite test is needed beside the sign test: NaN < 0 is false, so NaN would pass the
    // second alone.
    if (!std::isfinite(e.time) || e.time < 0) Fail("an event time out of range", text);
    // There is no default case, so a kind added later has only its time checked until it gets a
    // case here.
    switch (e.kind) {
        case EventKind::Throttle:
            // Written as a negated range because every comparison with NaN is false, which makes a
            // NaN level fail.
            if (!(e.level >= 0 && e.level <= 1)) Fail("a throttle level outside 0..1", text);
            break;
        case EventKind::Hold:
            if (!std::isfinite(e.duration) || !(e.duration > 0)) Fail("a hold duration out of range", text);
            CheckChord(e.chord, text);
            break;
        case EventKind::Key:
        case EventKind::Repeat: CheckChord(e.chord, text); break;
        case EventKind::FlightModel:
            if (e.flightModel < 0) Fail("a negative flight model", text);
            break;
        case EventKind::Focus:
        case EventKind::Save:
            if (e.name.empty()) Fail("a focus or save without a name", text);
            break;
        case EventKind::Visual: break;
        case EventKind::Ascent:
            // The periapsis has no lower bound of its own, so -50 by 200 km passes, while 200 by
            // 100 fails on the order. Its finite test stops minus infinity, which would satisfy
            // the order.
            if (!std::isfinite(e.periapsisKm) || !std::isfinite(e.apoapsisKm) || !(e.periapsisKm <= e.apoapsisKm) ||
                !(e.apoapsisKm >= 0 && e.apoapsisKm <= 1e6))
                Fail("an ascent target out of range", text);
            break;
        case EventKind::Circularise:
            // NaN is accepted here, unlike in an ascent target. A number must lie above 0, so an
            // altitude of exactly 0 fails.
            if (!std::isnan(e.apoapsisKm) && !(e.apoapsisKm > 0 && e.apoapsisKm <= 1e6))
                Fail("a circularising altitude out of range", text);
            break;
    }
}

}  // namespace

// A refused text only has its message checked; an accepted one has each event checked alone and
// then against the one before it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kelvane::EventScript script;
    std::string error;
    if (!kelvane::ParseEvents(text, FILE_NAME, script, error)) {
        // "file:line: problem", the line a number from 1 on.
        const std::string prefix = FILE_NAME + ":";
        // Steps over the digits after the prefix: in "fuzz.events:12: x" it goes from 12 to 14,
        // where ": " must stand. The prefix test has to come first in the condition below, since
        // compare throws when i lies past the end of a shorter message.
        std::size_t i = prefix.size();
        while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
        if (error.rfind(prefix, 0) != 0 || i == prefix.size() || error.compare(i, 2, ": ") != 0 ||
            error[prefix.size()] == '0')
            Fail("a refusal that names no file and line: " + error, text);
        return 0;
    }
    // Starting at 0 makes the first event's line at least 1.
    int lastLine = 0;
    double lastTime = 0;
    for (const auto& e : script.events) {
        CheckEvent(e, text);
        // Equal lines fail, so a line yields at most one event; equal times pass the next check.
        if (e.line <= lastLine) Fail("events out of file order", text);
        if (e.time < lastTime) Fail("events out of time order", text);
        lastLine = e.line;
        lastTime = e.time;
    }
    return 0;
}
