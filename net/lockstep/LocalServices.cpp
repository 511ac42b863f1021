#include "net/lockstep/LocalServices.h"

#include <mutex>
#include <utility>

namespace {
std::mutex sAdvertisingLock;
AdvertisingBridge::Source& AdvertisingSource() {
    static AdvertisingBridge::Source source;
    return source;
}
// One controller per main thread (the product has one; a test may run a second client on a thread
// of its own).
thread_local CSWeakRef<LocalGamePlayer> tLocalGamePlayer;
} // namespace

void AdvertisingBridge::SetSource(Source source) {
    const std::lock_guard lock(sAdvertisingLock);
    AdvertisingSource() = std::move(source);
}

AdvertisingStatus AdvertisingBridge::Read() {
    Source source;
    {
        const std::lock_guard lock(sAdvertisingLock);
        source = AdvertisingSource();
    }
    return source ? source() : AdvertisingStatus{};
}

CSRef<LocalGamePlayer> LocalGamePlayer::instance() {
    return tLocalGamePlayer.lock();
}

void LocalGamePlayer::SetInstance(const CSRef<LocalGamePlayer>& player) {
    tLocalGamePlayer = CSWeakRef<LocalGamePlayer>(player);
}
