#include "standin/CallRecord.h"

namespace standin {

void CallRecorder::Add(const char* op, VESSELHANDLE vessel, std::initializer_list<Value> args, Value ret) {
    if (suppressed_) return;
    Call call{time_, op, vessel, std::vector<Value>(args), std::move(ret)};
    if (sink_) sink_(call);
    if (keep_) calls_.push_back(std::move(call));
}

}  // namespace standin
