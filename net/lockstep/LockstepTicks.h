#pragma once
// The lockstep's tick arithmetic: how many logic ticks of Combat::deltaTime are due after an elapsed
// wall time. The in-process server and the prediction copy both count their ticks with it, so they
// advance at the same rate (about 60.24 ticks a second).
#include <cstdint>

// The integer part of F(seconds) / Combat::deltaTime, where F(seconds) has the raw value
// seconds × 2^32 truncated toward zero: 60 for 1.0, 602 for 10.0; 0 for negative or tiny times.
std::int32_t LockstepTicksDue(double seconds);
