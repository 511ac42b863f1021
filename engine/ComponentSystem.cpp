#include "engine/ComponentSystem.h"

#include "engine/Component.h"

#include <algorithm>

namespace engine {

SystemBase::~SystemBase() {
    Abandon();
}

void SystemBase::Add(Component& member) {
    member.mMemberships.push_back({this, mMembers.size()});
    mMembers.push_back(&member);
    ++mCount;
    OnJoin(member);
}

void SystemBase::Remove(Component& member) {
    const auto it = std::find_if(member.mMemberships.begin(), member.mMemberships.end(),
                                 [this](const auto& membership) { return membership.system == this; });
    if (it == member.mMemberships.end()) {
        return;
    }
    OnLeave(member);
    const std::size_t index = it->index;
    member.mMemberships.erase(it);
    mMembers[index] = nullptr;
    --mCount;
    mHoles = true;
    // Many members leaving at once (a container of sources deactivated) compact once in a while, not on
    // every removal.
    if (mWalking == 0 && mMembers.size() - mCount > 16 + mMembers.size() / 4) {
        Compact();
    }
}

void SystemBase::Forget(Component& member) {
    const auto it = std::find_if(member.mMemberships.begin(), member.mMemberships.end(),
                                 [this](const auto& membership) { return membership.system == this; });
    if (it == member.mMemberships.end()) {
        return;
    }
    mMembers[it->index] = nullptr;
    member.mMemberships.erase(it);
    --mCount;
    mHoles = true;
}

void SystemBase::Abandon() {
    for (Component* member : mMembers) {
        if (member != nullptr) {
            std::erase_if(member->mMemberships,
                          [this](const auto& membership) { return membership.system == this; });
        }
    }
    mMembers.clear();
    mCount = 0;
    mHoles = false;
}

void SystemBase::EndWalk() {
    if (--mWalking == 0 && mHoles) {
        Compact();
    }
}

void SystemBase::Compact() {
    std::size_t write = 0;
    for (std::size_t read = 0; read < mMembers.size(); ++read) {
        Component* member = mMembers[read];
        if (member == nullptr) {
            continue;
        }
        if (write != read) {
            for (auto& membership : member->mMemberships) {
                if (membership.system == this) {
                    membership.index = write;
                }
            }
            mMembers[write] = member;
        }
        ++write;
    }
    mMembers.resize(write);
    mHoles = false;
}

} // namespace engine
