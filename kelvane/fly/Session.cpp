/*
 * Runs an interactive flight: it loads the scenario, flies frames at the pace of the wall clock
 * times the warp, and writes the outputs at the end. Keys are not applied when typed. Key queues
 * them as events, and Step hands them to the mission with the next frame, after the script's
 * events due by then, and records both in that order so that a replay matches. Load, Fly and
 * Finish must run in this order, each only if the one before it succeeded. Draw shows the state
 * and also decides whether the terminal is large enough to go on flying.
 */
#include "kelvane/fly/Session.h"

#include "kelvane/fly/KeyMap.h"
#include "kelvane/fly/Readouts.h"
#include "kelvane/fly/Screen.h"
#include "kelvane/run/Mission.h"
#include "host/KeyCodes.h"
#include "standin/Echo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <streambuf>

namespace kelvane::fly {

namespace {

// Written by the signal handler and by RequestQuit, read once a round by Fly. A volatile
// sig_atomic_t is the kind of object a handler may set, so the handler does nothing else.
volatile std::sig_atomic_t quitRequested = 0;

void OnSignal(int) { quitRequested = 1; }

double WallNow() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. Its start means nothing; only
    // differences between two readings do.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The timeline as the mission writes it: kept for the screen, and copied
// into the --timeline file.
class TimelineTap : public std::streambuf {
public:
    explicit TimelineTap(AtomicOutput* file) : file_(file) {}
    std::deque<std::string> lines;

protected:
    int overflow(int c) override {
        // Any value other than eof tells the stream that it went well, so 0 serves here.
        if (c == traits_type::eof()) return 0;
        const char ch = static_cast<char>(c);
        Put(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Put(s, n);
        return n;
    }

private:
    void Put(const char* s, std::streamsize n) {
        // The file gets the bytes as they come, while the screen gets a line only once its end has
        // arrived.
        if (file_) file_->Write(std::string_view(s, static_cast<std::size_t>(n)));
        for (std::streamsize i = 0; i < n; ++i) {
            if (s[i] != '\n') {
                partial_ += s[i];
                continue;
            }
            lines.push_back(std::move(partial_));
            // A string that was moved from may hold anything, so it is cleared before the next
            // line is gathered.
            partial_.clear();
            // Only the newest 200 lines are kept, so a long flight does not fill the memory.
            if (lines.size() > 200) lines.pop_front();
        }
    }
    AtomicOutput* file_;
    std::string partial_;
};

class Flight {
public:
    // The stream takes the address of the tap, and the mission that of the stream. Members are
    // built in the order they are declared, so the declarations below must keep that order.
    Flight(const FlyOptions& o, Recorder& record, RunOutputs& outputs)
        : o_(o),
          record_(record),
          outputs_(outputs),
          tap_(o.timelinePath.empty() ? nullptr : outputs.Find(o.timelinePath)),
          timelineStream_(&tap_),
          mission_(Folders(o), &timelineStream_) {
        warp_ = o.warp;
    }

    bool Load(std::string& error) {
        ScenarioFile file;
        if (!ReadScenarioFile(o_.scenarioPath, file, error)) return false;
        if (!o_.eventsPath.empty() && !ReadEventFile(o_.eventsPath, script_, error)) return false;
        // Started before the scenario is loaded, so that the trace is already on while the mission
        // loads.
        if (!o_.tracePath.empty()) mission_.StartTrace(*outputs_.Find(o_.tracePath), o_.traceLimit);
        mission_.FlyOnWhenASaveFails();
        // Which plug-ins are in use is known only once the scenario is loaded, so the outputs are
        // checked against their files after that.
        if (!mission_.Load(file, std::nullopt, error) || !outputs_.CheckAgainst(PluginFiles(), error)) return false;
        // The mission gets a script with a path but no events. Those of the events file stay in
        // script_, and Step adds them one by one, so they mix with the typed ones and are recorded
        // in the order applied.
        EventScript live;
        live.path = o_.eventsPath.empty() ? o_.recordPath : o_.eventsPath;
        mission_.SetEvents(std::move(live));
        // Pauses are kept as frame counts. The small addition makes up for a division that falls
        // just short: 0.3 / 0.1 gives 2.9999999999999996, which would otherwise become frame 2
        // instead of 3.
        for (double t : o_.pauseAt) pauseFrames_.push_back(static_cast<long long>(std::floor(t / mission_.Step() + 1e-9)));
        std::sort(pauseFrames_.begin(), pauseFrames_.end());
        // The step size is not in the module's lines: the host counts the accepted step-size key.
        standin::World& world = standin::World::Get();
        world.onDelayedKey = [inner = world.onDelayedKey, this](int key, bool accepted) {
            if (inner) inner(key, accepted);
            if (accepted && key == keys::KEY_0) model_.StepKeyAccepted(standin::World::Get().focus);
        };
        stem_ = std::filesystem::path(o_.scenarioPath).stem().string();
        return true;
    }

    bool Fly(std::string& error) {
        screen_.Open();
        // `owed` is the simulated time that wall time has earned but no frame has yet flown.
        double last = WallNow(), lastDraw = 0, owed = 0;
        bool dirty = true;
        // A pause whose frame is already reached takes hold before anything is flown.
        CheckPause();
        while (!quit_) {
            int code = 0;
            // The first wait of 10 ms keeps the loop from spinning when idle; once a key has come,
            // the others waiting are taken without delay.
            int wait = 10;
            while (!quit_ && screen_.NextKey(wait, code)) {
                Key(code);
                dirty = true;
                wait = 0;
            }
            if (quitRequested) quit_ = true;
            if (quit_) {
                // What was typed before the quit, a save among it, applies in one last frame.
                if (!pending_.empty() && !Step(error)) return false;
                break;
            }
            const double now = WallNow();
            const double wall = now - last;
            // Moved on even while the flight waits, so that time spent paused is never owed
            // afterwards.
            last = now;
            behind_ = false;
            if (!paused_ && !tooSmall_ && !help_) {  // the flight waits while the help is read
                // For example, 0.02 s of wall time at warp 10 adds 0.2 s of flight.
                owed += wall * warp_;
                const double dt = mission_.Step();
                held_.clear();
                // At most 40 ms of frames before the screen and keys get their turn.
                const double deadline = now + 0.04;
                long long run = 0;
                while (owed >= dt && !paused_) {
                    const long long steps = FrameSteps(owed);
                    if (!Step(error, steps)) return false;
                    owed -= static_cast<double>(steps) * dt;
                    dirty |= CheckPause();
                    // The clock is read only after every 64th frame, so that many short frames are
                    // not slowed by asking for the time.
                    if ((++run & 63) == 0 && WallNow() > deadline) {
                        // Behind means that more than a tenth of a second of wall time is still
                        // unflown when the turn ends.
                        behind_ = owed > warp_ * 0.1;
                        break;
                    }
                }
                if (paused_) owed = 0;
                // What could not be flown is dropped beyond a tenth of a second's worth and one
                // step. Without this limit a stall, or a warp the machine cannot keep up with,
                // would pile up a debt to be flown in a rush later.
                owed = std::min(owed, warp_ * 0.1 + dt);
            } else {
                owed = 0;
            }
            // A key or a pause is shown at once; otherwise the screen is drawn ten times a second.
            if (dirty || now - lastDraw >= 0.1) {
                Draw();
                lastDraw = now;
                dirty = false;
            }
        }
        return true;
    }

    bool Finish(std::string& error) {
        // The terminal is given back first, so that the summary printed at the end lands on the
        // normal screen and stays there.
        screen_.Close();
        mission_.ReportOrbits();  // as kelvane run closes its timeline, so that a replay gives the same
        if (!o_.savePath.empty() && !outputs_.Find(o_.savePath)->Replace(mission_.SaveText(o_.savePath), error))
            return false;
        const std::string until = UntilText(mission_.Frames(), mission_.Step());
        record_.Note("ended at " + until + " s: kelvane run " + o_.scenarioPath + " --events " + o_.recordPath +
                     " --until " + until + " replays it" +
                     (warped_ ? " in steps of the scenario's length (the session took some at once while every body "
                                "coasted: the same events, the state within rounding)"
                              : ""));
        // The mission is closed before its summary goes into the timeline, and the timeline is an
        // output, so closing the outputs comes last.
        if (!mission_.Close(error)) return false;
        timelineStream_ << mission_.Summary() << '\n';
        // A plug-in first loaded in flight is an input too. The outputs take
        // their names in the program that started the session.
        if (!outputs_.CheckAgainst(PluginFiles(), error) || !outputs_.CloseAll(error)) return false;
        std::cout << mission_.Summary() << '\n';
        return true;
    }

    void Abort() { screen_.Close(); }

private:
    std::vector<InputFile> PluginFiles() const {
        std::vector<InputFile> files;
        for (const auto& v : mission_.Vessels())
            if (v->plugin) files.push_back({"the plug-in of class " + v->plugin->className, v->plugin->path});
        return files;
    }

    // Static because it runs while the members are still being built. The default folder comes
    // after those given in the options.
    static std::vector<std::string> Folders(const FlyOptions& o) {
        std::vector<std::string> f = o.moduleFolders;
        f.push_back(DefaultModulesFolder());
        return f;
    }

    // The steps of the next frame: one; above STEPWISE_WARP, while every body
    // coasts and nothing was typed, as many as the warp owes, ending before
    // the frame that applies the script's next event and at the next pause.
    // What holds the steps to one holds them until the screen and keys have
    // had their turn.
    long long FrameSteps(double owed) {
        const double dt = mission_.Step();
        // In doubles first: a script's event may lie far beyond a step count's range.
        double wanted = std::min(std::floor(owed / dt), 1e15);
        // The negated test also sends a NaN to the single step. Once held_ is set, it keeps this
        // at one until Fly clears it in its next round.
        if (warp_ <= STEPWISE_WARP || !(wanted >= 2) || !pending_.empty() || !held_.empty()) return 1;
        held_ = mission_.WarpHeld();
        if (!held_.empty()) return 1;
        const long long now = mission_.Frames();
        // With no script event left, the infinite time sets no limit.
        const double due = nextScript_ < script_.events.size() ? script_.events[nextScript_].time : HUGE_VAL;
        // With steps of 0.5 s, 100 frames flown and an event at 60 s, this gives 120 - 100 = 20
        // steps. The loop below takes one off, as a frame ending at 60 s would apply the event. So
        // the long frame ends at 59.5 s and the event falls into a single step, as it would in a
        // replay.
        auto steps = static_cast<long long>(std::max(std::min(wanted, std::floor(due / dt) - static_cast<double>(now)), 1.0));
        while (steps > 1 && static_cast<double>(now + steps) * dt + 1e-9 * dt >= due) --steps;
        // The frame ends exactly on the pause, so that CheckPause does not see it late.
        if (nextPause_ < pauseFrames_.size()) steps = std::min(steps, pauseFrames_[nextPause_] - now);
        return std::max(steps, 1LL);
    }

    // One frame of `steps` steps: the script's events due by its time, then
    // what was typed since the last frame, then the frame itself.
    bool Step(std::string& error, long long steps = 1) {
        const double dt = mission_.Step();
        const double before = static_cast<double>(mission_.Frames()) * dt;
        const double t = static_cast<double>(mission_.Frames() + steps) * dt;
        if (steps > 1) warped_ = true;
        double latest = 0;
        // The allowance of a billionth of a step takes in an event meant for the end of this frame
        // whose time differs from the product by rounding.
        while (nextScript_ < script_.events.size() && script_.events[nextScript_].time <= t + 1e-9 * dt) {
            const Event& e = script_.events[nextScript_++];
            latest = e.time;
            record_.Add(e);
            mission_.AddEvent(e);
        }
        for (Event& e : pending_) {
            std::string text;
            // A typed event is never given an earlier time than a script event already added in
            // this frame. If the script had one at 10.4 and FrameTime chose a smaller time, the
            // typed one gets 10.4 too, and the recorded lines stay in time order.
            e.time = std::max(FrameTime(before, t, text), latest);
            record_.Add(e);
            mission_.AddEvent(std::move(e));
        }
        pending_.clear();
        pendingThrottle_.reset();
        pendingFocus_.clear();
        return mission_.Frame(error, steps);
    }

    bool CheckPause() {
        bool hit = false;
        // Every pause up to the present frame is used up at once, so two that fall on the same
        // frame stop the flight only once.
        while (nextPause_ < pauseFrames_.size() && mission_.Frames() >= pauseFrames_[nextPause_]) {
            ++nextPause_;
            hit = true;
        }
        if (hit) {
            paused_ = true;
            char when[32];
            std::snprintf(when, sizeof when, "%.3f", mission_.Time());
            message_ = std::string("paused at ") + when + " s; Space goes on";
        }
        return hit;
    }

    void Queue(Event e) { pending_.push_back(std::move(e)); }

    void Throttle(double level) {
        // Rounded to tenths so that repeated steps gather no error and an uneven level falls into
        // line: 0.34 + 0.1 becomes 0.4. The limits make a step up from full stay at full.
        level = std::clamp(std::round(level * 10) / 10, 0.0, 1.0);
        Event e;
        e.kind = EventKind::Throttle;
        e.level = level;
        e.shown = ThrottleText(level);
        pendingThrottle_ = level;
        Queue(e);
        message_ = "throttle " + standin::FormatDouble(level);
    }

    double CurrentThrottle() const {
        // A level queued but not yet applied counts first, so two presses before the next frame,
        // or while paused, add up: from 0.5 to 0.6 to 0.7.
        if (pendingThrottle_) return *pendingThrottle_;
        const KvObject* f = mission_.Vessels().empty() ? nullptr : standin::World::Get().Find(standin::World::Get().focus);
        return f ? f->engineLevel[ENGINE_MAIN] : 0;
    }

    void FocusNext() {
        const auto& vessels = mission_.Vessels();
        if (vessels.empty()) return;
        const standin::World& world = standin::World::Get();
        const KvObject* focus = world.Find(world.focus);
        // Starts from a focus change still queued, so that Tab typed twice before a frame moves
        // two vessels on.
        const std::string current = !pendingFocus_.empty() ? pendingFocus_ : focus ? focus->name : std::string();
        std::size_t i = 0;
        while (i < vessels.size() && vessels[i]->Name() != current) ++i;
        const std::string& next = vessels[(i + 1) % vessels.size()]->Name();
        Event e;
        e.kind = EventKind::Focus;
        e.name = next;
        pendingFocus_ = next;
        Queue(e);
        message_ = "focus to " + next;
    }

    void Save() {
        char when[32];
        std::snprintf(when, sizeof when, "%.2f", mission_.Time());
        Event e;
        e.kind = EventKind::Save;
        // A scenario pad.scn saved at 12.5 s gives pad-at-12.50.scn.
        e.name = stem_ + "-at-" + when + ".scn";
        // A save that cannot be written is said here and not recorded; the flight goes on.
        std::string problem;
        if (!SaveCanBeWritten(e.name, problem)) {
            message_ = "not saved: " + problem;
            return;
        }
        message_ = "saving the scenario to " + e.name;
        // The file is written when the next frame applies the event, so a save asked for while
        // paused waits until the flight goes on or ends.
        Queue(e);
    }

    // As kelvane run checks a script's save: no input, no other output of the session, a regular file.
    bool SaveCanBeWritten(const std::string& name, std::string& problem) const {
        std::vector<OutputRequest> outputs = OutputsOf(o_, true);
        outputs.push_back({"", "the save", name, false, false, false});
        std::vector<InputFile> inputs = InputsOf(o_);
        for (InputFile& plugin : PluginFiles()) inputs.push_back(std::move(plugin));
        // A set of outputs of its own does the checking, so the session's open ones are not
        // touched.
        RunOutputs check;
        return check.Check(outputs, inputs, problem);
    }

    void Key(int code) {
        bool resize = false;
        const Typed typed = TypedOf(code, resize);
        // A new size is no key: held prefixes and the repeat tracker stay as they are, and Fly
        // redraws because a code came in.
        if (resize) return;
        if (help_) {  // any key closes the help
            // The key that closes the help never reaches the key map, so q or a module key typed
            // here does nothing else.
            help_ = false;
            return;
        }
        const Mapped m = keys_.Map(typed);
        switch (m.kind) {
            case Mapped::Kind::Nothing:
                repeats_.Break();
                message_ = m.note;
                return;
            case Mapped::Kind::Prefix:
                repeats_.Break();
                message_ = m.note;
                return;
            case Mapped::Kind::Module: {
                Event e;
                std::string problem;
                if (!ParseChord(m.chord, e.chord, problem)) {
                    message_ = problem;
                    return;
                }
                // Asked only once the chord has parsed, because the question itself stores the
                // chord and time for the next comparison.
                const bool repeat = repeats_.IsRepeat(m.chord, WallNow());
                e.kind = repeat ? EventKind::Repeat : EventKind::Key;
                // A held key leaves the message alone, so it does not keep covering something
                // newer.
                if (!repeat) message_ = "key " + m.chord;
                Queue(std::move(e));
                return;
            }
            case Mapped::Kind::Host: break;
        }
        // A host key between two equal module keys makes the second a new press, however quickly
        // it follows.
        repeats_.Break();
        switch (m.command) {
            case HostCommand::ThrottleUp: Throttle(CurrentThrottle() + 0.1); break;
            case HostCommand::ThrottleDown: Throttle(CurrentThrottle() - 0.1); break;
            case HostCommand::ThrottleFull: Throttle(1); break;
            case HostCommand::ThrottleCut: Throttle(0); break;
            case HostCommand::WarpUp:
            case HostCommand::WarpDown: {
                const bool up = m.command == HostCommand::WarpUp;
                // Finds the first entry not below the present warp, or the last one. A warp given
                // in the options may lie between entries: at 5, with neighbours 1 and 10, up goes
                // to 10 and down to 1. Only when the warp is an entry itself does up move one
                // further.
                std::size_t i = 0;
                while (i + 1 < std::size(WARPS) && WARPS[i] < warp_) ++i;
                if (up && WARPS[i] <= warp_ && i + 1 < std::size(WARPS)) ++i;
                if (!up && i > 0) --i;
                warp_ = WARPS[i];
                char text[32];
                std::snprintf(text, sizeof text, "warp %.7g", warp_);
                message_ = text;
                break;
            }
            case HostCommand::Pause:
                paused_ = !paused_;
                message_ = paused_ ? "paused" : "";
                break;
            case HostCommand::FocusNext: FocusNext(); break;
            case HostCommand::Save: Save(); break;
            case HostCommand::Help: help_ = true; break;
            case HostCommand::Quit: quit_ = true; break;
            case HostCommand::None: break;
        }
    }

    void Draw() {
        View v;
        v.readouts = model_.Read(mission_);
        v.scenario = o_.scenarioPath;
        v.warp = warp_;
        v.paused = paused_ || tooSmall_;
        v.behind = behind_;
        v.held = held_;
        v.prefixes = keys_.Held();
        v.message = message_;
        v.timeline = &tap_.lines;
        v.help = help_;
        // Used by Fly to hold the flight, and by the next drawing to say so. Drawing goes on
        // meanwhile, so the flight resumes by itself once the terminal has grown.
        tooSmall_ = !screen_.Draw(v);
    }

    const FlyOptions& o_;
    Recorder& record_;
    RunOutputs& outputs_;
    TimelineTap tap_;
    std::ostream timelineStream_;
    Mission mission_;
    EventScript script_;
    std::size_t nextScript_ = 0;
    // Events typed since the last frame; while the flight is paused they gather here.
    std::vector<Event> pending_;
    std::optional<double> pendingThrottle_;
    std::string pendingFocus_;
    std::vector<long long> pauseFrames_;
    std::size_t nextPause_ = 0;
    ReadoutModel model_;
    KeyMapper keys_;
    RepeatTracker repeats_;
    Screen screen_;
    std::string stem_;
    std::string message_ = "? shows every key";
    double warp_ = 1;
    std::string held_;     ///< why the steps owed are taken one by one
    bool warped_ = false;  ///< a frame took several steps
    bool paused_ = false, help_ = false, tooSmall_ = false, quit_ = false, behind_ = false;
};

}  // namespace

void RequestQuit() { quitRequested = 1; }

int FlySession(const FlyOptions& options, Recorder& record, RunOutputs& outputs) {
    // An interrupt, a request to terminate and a lost terminal all end the session like the quit
    // key, through Finish, so its outputs are still written.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, OnSignal);
    std::string error;
    bool ok = false;
    {
        Flight flight(options, record, outputs);
        // The first step that fails stops the chain and leaves its reason in `error`.
        ok = flight.Load(error) && flight.Fly(error) && flight.Finish(error);
        if (!ok) flight.Abort();
    }
    if (!ok) {
        // The block above has ended, so the flight, whose mission and timeline write into these
        // outputs, is gone before they are abandoned.
        outputs.AbandonAll();
        std::cerr << "kelvane: " << standin::EchoMessage(error) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace kelvane::fly
