/*
 * Binds a pooled node to a combat player and keeps a second CombatPlayer in the prediction combat
 * in step with it. CreatePerformCombatPlayer takes a node from the pool and SetCombatPlayer binds
 * it, subscribes to the player's events and makes the copy; OnCreateHero then links the copy to
 * the predicted hero and moves the hero's presentation under the node. SetToCache undoes this in
 * order: unbind, destroy the copy, release the children, park the node. It also serves as the
 * clean-up after a failed binding.
 */
#include "client/PerformCombatPlayer.h"

#include "client/CombatObjectCacher.h"
#include "client/PerformCombat.h"
#include "client/PerformHero.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/IGamePlayer.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/Util.h"
#include "net/lockstep/MyGameMode.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Null when the holder, its prediction mode or that mode's combat is missing; SetCombatPlayer
// refuses to bind in that case.
CSRef<Combat> PredictionCombat() {
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    const CSRef<GameMode> pre = holder ? holder->preGameMode() : CSRef<GameMode>();
    return pre ? pre->combat() : CSRef<Combat>();
}

} // namespace

PerformCombatPlayer::PerformCombatPlayer() {
    noCacherDestroy(true);
}

// Copies the base part alone: a node cloned from another starts with no player and no prediction
// copy.
PerformCombatPlayer::PerformCombatPlayer(const PerformCombatPlayer& other)
    : PerformCombatObject(other) {}

std::string PerformCombatPlayer::ObjectNameOf(std::string_view playerName) {
    std::string name(playerName);
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

bool PerformCombatPlayer::SetCombatPlayer(const CSRef<CombatPlayer>& cplayer) {
    if (!cplayer) {
        return false;
    }
    // Stricter than BindPerform, which overlooks user data of another type: here a value of
    // whatever type refuses the binding. This test and the next come before the rename and the
    // subscriptions, so a refusal leaves nothing to undo.
    if (cplayer->userData().has_value()) {
        Util::LogError(fmt::format("CombatPlayer {0} 已经被关联", cplayer->name()));
        return false;
    }
    const CSRef<Combat> preCombat = PredictionCombat();
    if (!preCombat) {
        Util::LogError(fmt::format("CombatPlayer {0} 没有预测战斗，无法关联", cplayer->name()));
        return false;
    }
    const CSRef<IGamePlayer> gplayer = cplayer->gamePlayer();
    // A player named "a/b" gives the node "a_b_战斗玩家"; without a game player the name is just the
    // suffix.
    GetGameObject()->SetName(ObjectNameOf(gplayer ? gplayer->playerName() : std::string()) +
                             std::string(kNameSuffix));
    const PerformHandle self(std::static_pointer_cast<PerformCombatObject>(shared_from_this()));
    if (!BindPerform(*cplayer, self)) {
        return false;
    }
    mCombatPlayer = cplayer;
    cplayer->onDestroyed.Add({this, &PerformCombatPlayer::OnDestroyed});
    cplayer->onCreateHero.Add({this, &PerformCombatPlayer::OnCreateHero});
    mPreCombatPlayer = CombatPlayer::CreateCombatPlayer(preCombat, gplayer.get());
    if (mPreCombatPlayer) {
        // The copy carries the same handle as the real player, so PerformOf finds this object from
        // either side. DestroyCopy clears it again.
        mPreCombatPlayer->userData(self);
    }
    // The player may already have a hero when it is bound, and onCreateHero would not report that
    // one again.
    OnCreateHero();
    return true;
}

void PerformCombatPlayer::OnCreateHero() {
    const CSRef<CombatPlayer>& cplayer = mCombatPlayer;
    const CSRef<Hero> hero = cplayer ? cplayer->hero() : CSRef<Hero>();
    if (!hero) {
        return;
    }
    // The hero's own presentation must be bound before this runs, since it supplies both the
    // predicted hero and the object to regroup.
    const engine::Handle<PerformHero> perform = PerformOf<PerformHero>(*hero);
    if (!perform) {
        Util::LogError(fmt::format("Hero {0} 的表现不是英雄表现", hero->name()));
        return;
    }
    if (mPreCombatPlayer && perform->preHero()) {
        mPreCombatPlayer->hero(perform->preHero());
    } else {
        Util::LogError(fmt::format("Hero {0} 没有预测副本", hero->name()));
    }
    perform->GetGameObject()->SetParent(GetGameObject(), true);
}

void PerformCombatPlayer::ClearCombatPlayer() {
    // The reference can test false for a destroyed player while get() still reaches it, hence the
    // two tests: events are removed from a live player, user data from both.
    if (CombatPlayer* cplayer = mCombatPlayer.get()) {
        if (mCombatPlayer) {
            cplayer->onCreateHero.Remove({this, &PerformCombatPlayer::OnCreateHero});
            cplayer->onDestroyed.Remove({this, &PerformCombatPlayer::OnDestroyed});
        }
        // Also a destroyed player lets go of this object.
        UnbindPerform(*cplayer,
                      PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
    }
    mCombatPlayer = nullptr;
}

void PerformCombatPlayer::DestroyCopy() {
    if (mPreCombatPlayer) {
        mPreCombatPlayer->Destroy();
    }
    // Read through get() because the copy has just been destroyed; its user data would otherwise
    // go on pointing at this pooled object.
    if (CombatPlayer* copy = mPreCombatPlayer.get()) {
        copy->userData({});
    }
    mPreCombatPlayer = nullptr;
}

void PerformCombatPlayer::SetToCache() {
    ClearCombatPlayer();
    DestroyCopy();
    // Hero presentations grouped here belong to their own pools: they leave the node before it is parked.
    const engine::Handle<engine::GameObject> node = GetGameObject();
    // Takes index 0 again and again, because a child that leaves shortens the list; a rising index
    // would skip every second child.
    while (node && node->GetChildCount() > 0) {
        node->GetChild(0)->SetParent(nullptr, true);
    }
    PerformCombatObject::SetToCache();
}

void PerformCombatPlayer::OnDestroyed() {
    // Back to the pool at once: a player who leaves mid-match leaves no object handed out.
    SetToCache();
}

void PerformCombatPlayer::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformCombatObject::VisitReferences(visit);
}

engine::Handle<PerformCombatPlayer> PerformCombatPlayer::LoadPerformCombatPlayer() {
    const engine::Handle<engine::GameObject> root =
        engine::Engine::Current().GetResources().LoadPrefab(kTemplatePath);
    const engine::Handle<PerformCombatPlayer> tmpl =
        root ? root->GetComponent<PerformCombatPlayer>() : nullptr;
    if (!tmpl) {
        Util::LogError(fmt::format("非法resPath {0}", kTemplatePath));
    }
    return tmpl;
}

engine::Handle<PerformCombatPlayer>
PerformCombatPlayer::CreatePerformCombatPlayer(const CSRef<CombatPlayer>& cplayer) {
    const engine::Handle<PerformCombatPlayer> tmpl = LoadPerformCombatPlayer();
    if (!tmpl) {
        return nullptr;
    }
    const auto perform =
        engine::HandleCast<PerformCombatPlayer>(CombatObjectCacher::GetCacher(tmpl)->GetFromCache());
    if (!perform) {
        return nullptr;
    }
    if (!perform->SetCombatPlayer(cplayer)) {
        // The copy taken from the pool goes back rather than staying active at the origin.
        perform->SetToCache();
        return nullptr;
    }
    return perform;
}

void PerformCombatPlayer::InitResources() {
    PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
        const auto cplayer = CSDynamicCast<CombatPlayer>(cobj);
        if (!cplayer) {
            return false;
        }
        // The result is ignored on purpose of the chain: a combat player counts as claimed even
        // when the binding failed, so no later factory is offered it.
        CreatePerformCombatPlayer(cplayer);
        return true;
    });
    // _CreateCombatCache is empty for this kind, so the action plans just the node pool, with 10
    // copies. A template that fails to load is logged and then skipped by PreCacheTemplate.
    PerformCombat::RegisterCreateCache(
        [] { PerformCombat::PreCacheTemplate(LoadPerformCombatPlayer(), kCopies); });
}
