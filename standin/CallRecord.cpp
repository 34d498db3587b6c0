#include "standin/CallRecord.h"

namespace standin {

// The call's arguments are reused from one call to the next: a streamed call
// allocates nothing once the list has grown to the longest.
void CallRecorder::Emit(const char* op, VESSELHANDLE vessel) {
    scratch_.t = time_;
    scratch_.op = op;
    scratch_.vessel = vessel;
    if (sink_) sink_(scratch_);
    if (keep_) KeepScratch();
}

// Out of line, so that a streamed call saves no registers for it.
void CallRecorder::KeepScratch() { calls_.push_back(scratch_); }

}  // namespace standin
