// The host calls an operation is obliged to make, made again without the
// module: the stand-in records one run of the operation, the record is
// decoded into plain arguments once, and Run then makes the same VESSEL and
// kapi calls with those arguments on the same host state. What the operation
// costs beyond a Run is the module's own share.
#pragma once

#include "host/KelvaneApi.h"
#include "standin/CallRecord.h"

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class Replay {
public:
    Replay();
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    /// Adds the calls of one iteration of the operation. Run makes the
    /// iterations in turn, so that an operation whose arguments change from
    /// one iteration to the next is replayed as it ran.
    void AddIteration(const std::vector<standin::Call>& calls);
    /// Makes the calls of the next iteration.
    void Run();
    /// While dry, Run goes through the same steps but makes no call: what
    /// is left is the replay's own cost, which the figures take off.
    void SetDry(bool on);

    std::size_t Iterations() const { return ranges_.size(); }
    /// Host calls per iteration, on average over the iterations added.
    double CallsPerIteration() const;

private:
    enum class Op : int;
    struct Step;
    using MakeFn = void (*)(Replay&, const Step&);
    struct Range {
        std::size_t first, last;  ///< the steps of one iteration
    };

    void Add(const standin::Call& call);
    const VESSEL* VesselOf(VESSELHANDLE h);
    const char* Text(const std::string& s);
    void Make(Op op, const Step& s);
    template <int O>
    static void Thunk(Replay& r, const Step& s);
    static void Skip(Replay& r, const Step& s);
    template <int... O>
    static constexpr std::array<MakeFn, sizeof...(O)> Thunks(std::integer_sequence<int, O...>);

    std::vector<Step> steps_;
    std::vector<Range> ranges_;
    std::size_t next_ = 0;  ///< iteration Run makes next
    bool dry_ = false;
    std::vector<std::unique_ptr<VESSEL>> vessels_;
    std::deque<std::string> texts_;          // stable addresses for the calls' strings
    std::deque<VESSELSTATUS> statuses_;
    std::deque<MESHGROUP_TRANSFORM> transforms_;  // made once, handed over as the module hands its own
    std::deque<std::string> lines_;          // ParseScenarioLine takes a mutable line
    VESSELSTATUS parsed_{};                  // what ParseScenarioLine fills
    // VESSEL objects the operation builds and drops during a call sequence.
    static constexpr int TEMPORARIES = 4;
    alignas(VESSEL) unsigned char temporaries_[TEMPORARIES][sizeof(VESSEL)];
    int depth_ = 0;
};

/// Records the host calls of fn() (the stand-in keeps them for the length of
/// the call only) and returns them.
template <class Fn>
std::vector<standin::Call> RecordCalls(standin::CallRecorder& recorder, Fn&& fn) {
    recorder.Clear();
    recorder.Keep(true);
    fn();
    recorder.Keep(false);
    std::vector<standin::Call> calls = recorder.Calls();
    recorder.Clear();
    return calls;
}

}  // namespace bench
