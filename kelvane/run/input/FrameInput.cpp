#include "kelvane/run/input/FrameInput.h"

#include "kelvane/run/Guards.h"

#include <algorithm>

namespace kelvane {

void FrameInput::SetScript(EventScript script) {
    script_ = std::move(script);
    next_ = 0;
}

void FrameInput::ResolveFocus(const standin::World& world) {
    for (Event& e : script_.events)
        if (e.kind == EventKind::Focus) e.vessel = world.FindByName(e.name.c_str());
}

const Event* FrameInput::NextDue(double t, double dt) {
    if (next_ == script_.events.size() || script_.events[next_].time > t + Slack(dt)) return nullptr;
    return &script_.events[next_++];
}

int FrameInput::Hold(const KeyChord& chord, double until, long long frame) {
    holds_.push_back({chord, until, frame, ++holdsMade_});
    return holdsMade_;
}

const std::vector<int>& FrameInput::LetGo(double t, double dt) {
    letGo_.clear();
    if (holds_.empty()) return letGo_;  // most frames
    for (const Held& h : holds_)
        if (h.until <= t + Slack(dt)) letGo_.push_back(h.number);
    std::erase_if(holds_, [&](const Held& h) { return h.until <= t + Slack(dt); });
    return letGo_;
}

// A hold's first offer is its event's own; the keys of every hold after it
// go together, each key once, their texts in the order of the holds.
const KeyChord* FrameInput::HeldKeys(long long frame) {
    if (holds_.empty()) return nullptr;  // most frames
    heldChord_.keys.clear();
    heldChord_.text.clear();
    for (const Held& h : holds_) {
        if (h.since == frame) continue;
        for (int k : h.chord.keys)
            if (std::find(heldChord_.keys.begin(), heldChord_.keys.end(), k) == heldChord_.keys.end())
                heldChord_.keys.push_back(k);
        if (!heldChord_.text.empty()) heldChord_.text += ' ';
        heldChord_.text += h.chord.text;
    }
    return heldChord_.keys.empty() ? nullptr : &heldChord_;
}

}  // namespace kelvane
