// What a frame's input works from: the event script and how far the clock
// has taken it, the keys that "hold" events keep down, and the keys a module
// took while they were offered. The mission applies what this hands out.
#pragma once

#include "kelvane/events/EventScript.h"
#include "standin/World.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kelvane {

class FrameInput {
public:
    /// The script from its first event.
    void SetScript(EventScript script);
    /// One more event, at or after the time of the last one (a live host's input).
    void Add(Event e) { script_.events.push_back(std::move(e)); }
    /// Focus events take the vessel of their name in the world as it stands.
    void ResolveFocus(const standin::World& world);
    /// The next event due by the clock's time t (of a frame of dt), taken off
    /// the script; null when none is due.
    const Event* NextDue(double t, double dt);
    /// "script:line", for a message about an event.
    std::string Where(int line) const { return script_.path + ":" + std::to_string(line); }

    /// A "hold" event's chord, offered in the frames after `frame` before
    /// `until`; the number that tells this hold from others.
    int Hold(const KeyChord& chord, double until, long long frame);
    /// The holds whose time is up by t, taken off: their numbers.
    const std::vector<int>& LetGo(double t, double dt);
    /// Whether a hold keeps keys down (until the frame its time ends in).
    bool Holding() const { return !holds_.empty(); }
    /// Every key held at t, together, in one chord; null when none is held.
    const KeyChord* HeldKeys(long long frame);

    /// kapiAcceptDelayedKey took a key; Offered starts a new count.
    void Taken(int key) { keysTaken_.push_back(key); }
    void Offered() { keysTaken_.clear(); }
    bool AnyTaken() const { return !keysTaken_.empty(); }

private:
    EventScript script_;
    std::size_t next_ = 0;  ///< the first event not applied yet
    struct Held {
        KeyChord chord;
        double until;     ///< offered in the frames before this time
        long long since;  ///< the frame of its event
        int number;
    };
    std::vector<Held> holds_;
    int holdsMade_ = 0;
    std::vector<int> letGo_;  ///< by the last LetGo
    KeyChord heldChord_;  ///< every held key together
    std::vector<int> keysTaken_;
};

}  // namespace kelvane
