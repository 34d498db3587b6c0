// Step 1 of a frame, the keys: a key event offers its chord at once; keys
// held by "hold" events are offered together after the frame's events, once
// a frame, in one kvcConsumeKey call on the focus vessel.
#include "kelvane/run/Guards.h"

#include <algorithm>

namespace kelvane {

// Called while some key is held.
[[gnu::noinline]] void Mission::OfferHeldKeys() {
    const double t = world_.simt;
    std::erase_if(holds_, [&](const Hold& h) { return h.until <= t + Slack(dt_); });
    heldChord_.keys.clear();
    heldChord_.commands.clear();
    heldChord_.text.clear();
    for (const Hold& h : holds_) {
        if (h.since == frame_) continue;  // its first offer was the event's own
        for (int k : h.chord.keys)
            if (std::find(heldChord_.keys.begin(), heldChord_.keys.end(), k) == heldChord_.keys.end())
                heldChord_.keys.push_back(k);
        if (!heldChord_.text.empty()) heldChord_.text += ' ';
        heldChord_.text += h.chord.text;
    }
    if (!heldChord_.keys.empty()) OfferKeys(heldChord_, heldChord_.text, true, {});
}

void Mission::OfferKeys(const KeyChord& chord, const std::string& text, bool held, std::span<const int> fresh) {
    HostVessel* f = HostOf(world_.focus);
    const double t = world_.simt;
    if (!f || !f->plugin) {
        for (int c : fresh) world_.PressKey(c);  // the keys went down, though no module hears them
        if (!held) timeline_.Add(t, f ? f->Name() : "host", "key " + text + " not offered: no plug-in takes keys");
        return;
    }
    keysTaken_.clear();
    int consumed = 0;
    {
        CurrentVessel running(current_, f);
        consumed = f->driver->Press(f->instance, chord.keys, fresh);
    }
    if (!keysTaken_.empty()) {
        f->touched = keysTouched_ = true;
        timeline_.Add(t, f->Name(), "key " + text + " taken" + (held ? " (held)" : ""));
    } else if (!held) {
        f->touched = keysTouched_ = true;
        timeline_.Add(t, f->Name(),
                      "key " + text + (consumed ? " consumed, refused by the delayed-key rule" : " not taken"));
    }
}

}  // namespace kelvane
