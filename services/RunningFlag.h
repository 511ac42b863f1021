#pragma once

// RunningFlag: sets a "running" flag for the life of a routine's frame, so that the flag is cleared
// however the routine ends: at its end, by an exception, or when it is dropped while paused.

class RunningFlag {
public:
    explicit RunningFlag(bool& flag)
        : mFlag(flag) {
        mFlag = true;
    }
    ~RunningFlag() { mFlag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& mFlag;
};
