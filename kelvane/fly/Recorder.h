// The session written as an event script, one line per event in the order the
// mission applied it, so that `kelvane run SCENARIO --events FILE` replays the
// flight. Each line is flushed as it is written: when the session's process
// dies (a plug-in that crashes), the file up to the crash is complete and the
// program that started the session can still give it its name.
#pragma once

#include "kelvane/events/EventScript.h"
#include "kelvane/outputs/AtomicOutput.h"

#include <string>

namespace kelvane::fly {

/// The script line of an event ("12.5 key shift+J"), without the line end.
std::string EventText(const Event& e);

/// The shortest time text that still falls in (after, upTo], read back; it
/// names the frame ending at `upTo` in a replay. `upTo` itself when none does.
double FrameTime(double after, double upTo, std::string& text);

/// The shortest time text from which `kelvane run --until` flies exactly
/// `frames` frames of `dt`.
std::string UntilText(long long frames, double dt);

class Recorder {
public:
    /// Opens the temporary file beside `path` and writes the header comments.
    bool Open(const std::string& path, const std::string& scenarioPath, std::string& error);
    bool IsOpen() const { return out_.File() != nullptr; }
    void Add(const Event& e);
    /// A comment line ("# ...").
    void Note(const std::string& text);
    bool Commit(std::string& error) { return out_.Commit(error); }
    /// Commit in two halves, so that other outputs can take their names between.
    bool Close(std::string& error) { return out_.Close(error); }
    bool Publish(std::string& error) { return out_.Publish(error); }
    void Abandon() { out_.Abandon(); }
    const std::string& Path() const { return out_.Path(); }

private:
    void Line(const std::string& text);
    AtomicOutput out_;
};

}  // namespace kelvane::fly
