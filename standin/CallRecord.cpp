/*
 * Stamps the record Add filled, then delivers it.
 */
#include "standin/CallRecord.h"

namespace standin {

void CallRecorder::Emit(const char* op, VESSELHANDLE vessel) {
    scratch_.t = time_;
    scratch_.op = op;
    scratch_.vessel = vessel;
    if (sink_) sink_(scratch_);
    // Stores a copy, since the next Add overwrites scratch_.
    if (keep_) calls_.push_back(scratch_);
}

}  // namespace standin
