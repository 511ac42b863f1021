#include "app/road/ScriptedPlayer.h"

#include "app/road/RoadScreen.h"
#include "client/MyGamePlayer.h"
#include "combat/Combat.h"
#include "combat/HPBag.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "ui/combat/CombatKeys.h"

#include <cmath>
#include <limits>

namespace road {

namespace {

// The frames it keeps one wandering direction.
constexpr int kWanderFrames = 90;
// Moving for this many frames by less than this distance is being stuck; then sideways for a while.
constexpr int kStuckFrames = 30;
constexpr float kStuckDistance = 0.5f;
constexpr int kSidewaysFrames = 45;

engine::Vector2 Ground(const Hero& hero) {
    const Fix64Vector3& p = hero.position();
    return {static_cast<float>(p.x.AsDouble()), static_cast<float>(p.z.AsDouble())};
}

} // namespace

void ScriptedPlayer::Drive() {
    ++mFrame;
    mEnemyInSight = false;
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    const CSRef<Hero> hero = me ? me->hero() : CSRef<Hero>();
    if (!hero || hero->isDead() || !hero->combat()) {
        Hold({}, false);
        return;
    }
    const engine::Vector2 at = Ground(*hero);
    mAt = at;
    float nearest = std::numeric_limits<float>::max();
    engine::Vector2 towards;
    for (const CSRef<CombatUnit>& unit : hero->combat()->GetHostilityCombatUnitsByCamp(hero->campId())) {
        const CSRef<Hero> enemy = CSDynamicCast<Hero>(unit);
        if (!enemy || enemy->isDead()) {
            continue;
        }
        const engine::Vector2 offset = Ground(*enemy) - at;
        const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        if (distance < nearest) {
            nearest = distance;
            towards = offset;
        }
    }
    // An empty magazine: the reload key, pressed and let go (it acts on the release).
    const CSRef<ShootWeapon> weapon = CSDynamicCast<ShootWeapon>(hero->shootWeapon());
    mScreen.HoldKey(CombatKeys::kReload, weapon && weapon->currentAmmoNumber() == 0 && mFrame % 2 == 0);
    if (nearest < std::numeric_limits<float>::max()) {
        mEnemyInSight = true;
        Hold(nearest > kCloseEnough ? towards : engine::Vector2{}, nearest <= kFireRange);
        return;
    }
    // Wounded with no enemy about: to the nearest health pack on offer.
    if (hero->currentHP() < hero->maxHP()) {
        float nearestPack = std::numeric_limits<float>::max();
        for (const CSRef<CombatObject>& object : hero->combat()->combatObjects()) {
            const CSRef<HPBag> pack = CSDynamicCast<HPBag>(object);
            if (!pack || pack->pickUp()) {
                continue;
            }
            const Fix64Vector3& p = pack->position();
            const engine::Vector2 offset =
                engine::Vector2{static_cast<float>(p.x.AsDouble()), static_cast<float>(p.z.AsDouble())} - at;
            const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
            if (distance < nearestPack) {
                nearestPack = distance;
                towards = offset;
            }
        }
        if (nearestPack < std::numeric_limits<float>::max()) {
            Hold(towards, false);
            return;
        }
    }
    // No enemy: wander in a square, a side every few seconds, firing now and then.
    static constexpr engine::Vector2 kSides[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    Hold(kSides[(mFrame / kWanderFrames) % 4], (mFrame / 20) % 3 == 0);
}

void ScriptedPlayer::Hold(engine::Vector2 direction, bool fire) {
    // Stuck against an obstacle (hardly moved for a while though moving): sideways for a while.
    if (mSideways > 0) {
        --mSideways;
        direction = {-mSidewaysFrom.y, mSidewaysFrom.x};
    } else if (direction.x != 0 || direction.y != 0) {
        if (mFrame % kStuckFrames == 0) {
            const engine::Vector2 moved = mAt - mCheckedAt;
            if (moved.x * moved.x + moved.y * moved.y < kStuckDistance * kStuckDistance) {
                mSideways = kSidewaysFrames;
                mSidewaysFrom = (mFrame / kStuckFrames) % 2 == 0
                                    ? direction
                                    : engine::Vector2{-direction.x, -direction.y};
            }
            mCheckedAt = mAt;
        }
    }
    // A key of a pair is held when the direction leans that way clearly (diagonals hold two).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const engine::Vector2 d =
        length > 0 ? engine::Vector2{direction.x / length, direction.y / length} : engine::Vector2{};
    constexpr float kLean = 0.38f;
    mScreen.HoldKey(engine::KeyCode::D, d.x > kLean);
    mScreen.HoldKey(engine::KeyCode::A, d.x < -kLean);
    mScreen.HoldKey(engine::KeyCode::W, d.y > kLean);
    mScreen.HoldKey(engine::KeyCode::S, d.y < -kLean);
    mScreen.HoldKey(CombatKeys::kFire, fire);
}

void ScriptedPlayer::Release() {
    Hold({}, false);
    mScreen.HoldKey(CombatKeys::kReload, false);
}

} // namespace road
