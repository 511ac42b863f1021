#include "engine/WaitForSeconds.h"

#include "engine/Time.h"

namespace engine {

void WaitForSeconds::Begin(const Time& time) {
    mResumeAt = time.GetTimeAsDouble() + double(mSeconds);
}

bool WaitForSeconds::IsDone(const Time& time) {
    return time.GetTimeAsDouble() >= mResumeAt;
}

void WaitForUnscaledSeconds::Begin(const Time& time) {
    mResumeAt = time.GetUnscaledTimeAsDouble() + double(mSeconds);
}

bool WaitForUnscaledSeconds::IsDone(const Time& time) {
    return time.GetUnscaledTimeAsDouble() >= mResumeAt;
}

} // namespace engine
