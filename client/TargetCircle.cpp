#include "client/TargetCircle.h"

#include "client/MyGamePlayer.h"
#include "client/PerformCombatUnit.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "engine/Transform.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/MyGameMode.h"

#include <algorithm>

namespace {

// The presentation of the local hero's live target; empty when there is nothing to show.
engine::Handle<PerformCombatUnit> ShownTarget(CSRef<CombatUnit>& target) {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    if (!me) {
        return nullptr;
    }
    const CSRef<CombatPlayer> player = me->combatPlayer();
    if (!player || !player->hero()) {
        return nullptr;
    }
    target = player->hero()->target();
    if (!target || target->isDead()) {
        return nullptr;
    }
    // A target without a unit presentation (a hero of no kind) shows no ring.
    return PerformOf<PerformCombatUnit>(*target);
}

} // namespace

void TargetCircle::Place() {
    engine::Transform& t = GetTransform();
    CSRef<CombatUnit> target;
    const engine::Handle<PerformCombatUnit> shown = ShownTarget(target);
    if (!shown) {
        t.SetPosition(kHiddenPosition);
        return;
    }
    const engine::Vector3 at = shown->GetTransform().GetPosition();
    t.SetPosition({at.x, kHeight, at.z});
    const float r = std::max(static_cast<float>(target->radius()), kMinRadius);
    t.SetLocalScale({2.0f * r, 2.0f * r, 2.0f * r});
}
