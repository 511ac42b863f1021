#include "combat/match/HeroRobot.h"

#include "combat/Combat.h"
#include "combat/CombatCamp.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/GameUtil.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "combat/WeaponInterface.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/pathfinding/AstarFindPath.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/Fix64DelaySeconds.h"
#include "foundation/Util.h"
#include "math/Fix64Quaternion.h"

#include <array>
#include <optional>
#include <vector>

namespace {

const Fix64 kChooseSqrDistance = Fix64(25 * 25);
const Fix64 kChoosePathDistance = Fix64(60);
const Fix64 kKeepSqrDistance = Fix64(35 * 35);
const Fix64 kRoamSqrDistance = Fix64(60 * 60);
const Fix64 kNoWeaponShootRange = Fix64(100);
constexpr int kRoamTries = 20;

Fix64 ShootRangeShare() {
    static const Fix64 share(0.8f);
    return share;
}

} // namespace

HeroRobot::HeroRobot(const CSRef<GamePlayer>& player, HeroRobotDifficulty diff)
    : Robot(player)
    , mDifficulty(diff) {
    StartAI();
}

CSRef<Hero> HeroRobot::hero() const {
    const CombatPlayer* cp = liveCombatPlayer();
    return cp != nullptr ? cp->hero() : CSRef<Hero>();
}

CSRef<GameMode> HeroRobot::gameMode() const {
    const GamePlayer* player = livePlayer();
    const CSRef<IMatchRules> rules = player != nullptr ? player->gameMode() : CSRef<IMatchRules>();
    GameMode* gm = rules.get() != nullptr ? rules->AsGameMode() : nullptr;
    return gm != nullptr ? CSRef<GameMode>(std::shared_ptr<GameMode>(rules.shared(), gm)) : CSRef<GameMode>();
}

Hero* HeroRobot::liveHero() const noexcept {
    const CombatPlayer* cp = liveCombatPlayer();
    return cp != nullptr ? cp->hero().live() : nullptr;
}

bool HeroRobot::IsHeroAlive() const {
    const Hero* h = liveHero();
    return h != nullptr && !h->isDead();
}

std::optional<Fix64> HeroRobot::TrackTargetDistanceOf(const Hero& hero) {
    const CSRef<IWeapon> w = hero.shootWeapon();
    const IShootWeapon* shooting = w ? w->AsShootWeapon() : nullptr;
    return shooting != nullptr ? std::optional<Fix64>(shooting->trackTargetDistance()) : std::nullopt;
}

// --- the main routine and the behaviour loop ------------------------------------------------------------

CSRoutine HeroRobot::AI() {
    {
        const CSRef<GamePlayer> player = gamePlayer();
        const CSRef<GameMode> gm = gameMode();
        const CSRef<Combat> c = combat();
        if (player && gm && c) {
            std::vector<HeroType> kinds;
            for (const auto& [kind, level] : player->heroDatas()) {
                kinds.push_back(kind);
            }
            if (kinds.empty()) {
                Util::LogWarning("机器人没有可选的英雄, account=" + player->playerAccount());
            } else {
                const int index = c->random().Range(0, static_cast<int>(kinds.size()));
                gm->ChangeHero(player, kinds[static_cast<std::size_t>(index)]);
            }
        }
    }
    co_yield Fix64DelaySeconds(Fix64::One);
    if (mDifficulty != HeroRobotDifficulty::无AI) {
        StartCoroutine(HeroRobotP(), DefaultCategory);
    }
    for (;;) {
        if (const Combat* c = liveCombat(); c != nullptr && c->hasResult()) {
            StopAllCoroutine();
            co_return;
        }
        co_yield nullptr;
    }
}

CSRoutine HeroRobot::HeroRobotP() {
    StartCoroutine(CheckTarget(), DefaultCategory);
    StartCoroutine(CheckTargetObs(), DefaultCategory);
    StartCoroutine(Shoot(), DefaultCategory);
    for (;;) {
        bool inBase = false;
        if (const CSRef<Hero> h = hero(); h) {
            const CSRef<GameMode> gm = gameMode();
            inBase = gm && gm->IsInBase(h->campId(), h->position());
        }
        if (inBase) {
            BuyWeapon();
            co_yield Fix64DelaySeconds(Fix64::One);
        }
        for (;;) {
            if (!IsHeroAlive()) {
                while (!IsHeroAlive()) {
                    co_yield nullptr;
                }
                break; // back to the base check
            }
            const Handle roam = StartCoroutine(RunMap(), DefaultCategory);
            co_yield roam;
            const Handle closeIn = StartCoroutine(SingledOut(), DefaultCategory);
            co_yield closeIn;
        }
    }
}

void HeroRobot::BuyWeapon() {
    const CSRef<GamePlayer> player = gamePlayer();
    const CSRef<GameMode> gm = gameMode();
    const CSRef<PlayerRTData> record = gm ? gm->GetPlayerRTData(player) : CSRef<PlayerRTData>();
    if (!record || record->money <= 0) {
        return;
    }
    // Every kind at most once (the player's weapon data has one entry per kind): held in place.
    std::array<WeaponType, static_cast<std::size_t>(WeaponType::Max)> candidates{};
    std::size_t count = 0;
    for (const auto& [kind, level] : player->weaponDatas()) {
        if (level == 0) {
            continue;
        }
        const CSRef<Weapon> tmpl = Weapon::GetWeaponTemplateByType(kind);
        if (tmpl && tmpl->price() > 0 && tmpl->price() <= record->money && count < candidates.size()) {
            candidates[count++] = kind;
        }
    }
    const CSRef<Combat> c = combat();
    if (count == 0 || !c) {
        return;
    }
    const int index = c->random().Next(0, static_cast<int>(count));
    gm->BuyWeapon(player, candidates[static_cast<std::size_t>(index)]);
}

// --- target choice, sight and firing --------------------------------------------------------------------

CSRoutine HeroRobot::CheckTarget() {
    for (;;) {
        ChooseTarget();
        co_yield nullptr;
        co_yield nullptr;
    }
}

Fix64 HeroRobot::GetPathesDistance(std::span<const Fix64Vector2> path) const {
    if (path.empty()) {
        return Fix64::Zero;
    }
    const CSRef<Hero> h = hero();
    Fix64 distance = h ? GameUtil::Distance(Util::V3ConvertV2(h->position()), path[0]) : Fix64::Zero;
    for (std::size_t i = 1; i < path.size(); ++i) {
        distance = distance + GameUtil::Distance(path[i - 1], path[i]);
    }
    return distance;
}

void HeroRobot::ChooseTarget() {
    const CSRef<Hero> h = hero();
    const Combat* c = liveCombat(); // the match holds it; the hero is held: its events may run below
    if (!h || c == nullptr) {
        return;
    }
    h->DontCheckTarget();
    // The match and the path finder are looked up only once a unit needs them.
    std::optional<CSRef<GameMode>> gm;
    const auto inOwnBase = [this, &gm](const Hero& unit) {
        if (!gm) {
            gm = gameMode();
        }
        return *gm && (*gm)->IsInBase(unit.campId(), unit.position());
    };
    if (!mTarget) {
        std::optional<CSRef<AstarFindPath>> astar;
        const Fix64Vector2 heroGround = Util::V3ConvertV2(h->position());
        Hero* best = nullptr;
        Fix64 bestSqrDistance;
        PathPoints path;
        // Every test is a plain read of the match, so the cheap ones go first: the unit chosen is the
        // same whatever the order of the tests.
        for (const CSRef<CombatUnit>& unit : c->GetHostilityCombatUnitsByCamp(h->campId())) {
            if (!unit || unit->isDead()) {
                continue;
            }
            Hero* enemy = unit->AsHero();
            if (enemy == nullptr) {
                continue;
            }
            const Fix64 sqrDistance = GameUtil::SqrDistance(enemy->position(), h->position());
            if (sqrDistance >= kChooseSqrDistance || inOwnBase(*enemy)) {
                continue;
            }
            if (!astar) {
                astar = astarFindPath();
            }
            path.clear();
            if (*astar) {
                FindPathInto(**astar, Util::V3ConvertV2(enemy->position()), heroGround, path);
            }
            if (GetPathesDistance(path) >= kChoosePathDistance) {
                continue;
            }
            if (best == nullptr || sqrDistance < bestSqrDistance) {
                best = enemy;
                bestSqrDistance = sqrDistance;
            }
        }
        mTarget = best != nullptr ? CSWeakRef<Hero>(best) : CSWeakRef<Hero>();
    }
    if (const CSRef<Hero> t = target(); t) {
        if (GameUtil::SqrDistance(t->position(), h->position()) > kKeepSqrDistance || inOwnBase(*t) ||
            t->isDead()) {
            mTarget.reset();
        }
    }
}

CSRoutine HeroRobot::CheckTargetObs() {
    for (;;) {
        CheckSight();
        co_yield Fix64DelaySeconds(Fix64::EN1);
    }
}

void HeroRobot::CheckSight() {
    const CSRef<Hero> h = hero();
    if (!h) {
        return;
    }
    const CSRef<Hero> t = target();
    const std::optional<Fix64> trackDistance = TrackTargetDistanceOf(*h);
    const Combat* c = liveCombat();
    if (!t || !trackDistance || c == nullptr || !c->phyWorld()) {
        h->target(nullptr);
        return;
    }
    PhyWorld& world = *c->phyWorld();
    const Fix64Vector3 hp = h->position();
    const Fix64Vector3 tp = t->position();
    const Fix64Quaternion q = Fix64Quaternion::LookRotation(tp - hp);
    const Fix64Vector3 l = q * Fix64Vector3::left;
    const Fix64Vector3 r = q * Fix64Vector3::right;
    mTargetHasObs = GameUtil::HasObstacle(world, hp, tp) || GameUtil::HasObstacle(world, hp + l, tp + l) ||
                    GameUtil::HasObstacle(world, hp + r, tp + r);
    const Fix64 d = *trackDistance;
    if (!mTargetHasObs && GameUtil::SqrDistance(tp, hp) < d * d) {
        h->target(t);
    } else {
        h->target(nullptr);
    }
}

bool HeroRobot::InShootDistance() const {
    const Hero* h = liveHero();
    const Hero* t = mTarget.live();
    if (h == nullptr || t == nullptr) {
        return false;
    }
    const std::optional<Fix64> trackDistance = TrackTargetDistanceOf(*h);
    const Fix64 range = trackDistance ? *trackDistance * ShootRangeShare() : kNoWeaponShootRange;
    return GameUtil::SqrDistance(t->position(), h->position()) < range * range;
}

CSRoutine HeroRobot::Shoot() {
    for (;;) {
        if (const CSRef<Hero> h = hero();
            h && !h->isDead() && mTarget && !mTargetHasObs && h->IsCouldShoot() && InShootDistance()) {
            h->Shoot();
        }
        co_yield Fix64DelaySeconds(0.3f);
    }
}

// --- roaming and closing in -------------------------------------------------------------------------------

std::optional<Fix64Vector2> HeroRobot::DrawRoamingPoint(CampId hostileCamp) {
    const CSRef<AstarFindPath> astar = astarFindPath();
    const FindPath::PathMap* map = astar ? astar->pathMap() : nullptr;
    const CSRef<Hero> h = hero();
    const CSRef<Combat> c = combat();
    // Without a grid, or with one of no width, there is nothing to draw from.
    if (map == nullptr || map->minX() == map->maxX() || map->minY() == map->maxY() || !h || !c) {
        return std::nullopt;
    }
    const CSRef<GameMode> gm = gameMode();
    const Fix64Vector2 heroGround = Util::V3ConvertV2(h->position());
    Fix64Random& random = c->random();
    for (int i = 0; i < kRoamTries; ++i) {
        const int x = random.Range(map->minX(), map->maxX());
        const int y = random.Range(map->minY(), map->maxY());
        const Fix64Vector2 p{Fix64(x), Fix64(y)};
        if (astar->IsWalk(p) && GameUtil::SqrDistance(p, heroGround) > kRoamSqrDistance &&
            !(gm && gm->IsInBase(hostileCamp, Util::V2ConvertV3(p, Fix64::Zero)))) {
            return p;
        }
    }
    return std::nullopt;
}

// The walks are started outside the routines' bodies: GCC 12 destroys the captures of a lambda that
// is a temporary of a co_yield expression twice.
Robot::Handle HeroRobot::StartRoam(Fix64Vector3 point) {
    return StartCoroutine(GotoPosition(hero(), point, [this] { return IsHeroAlive() && !mTarget; }),
                          DefaultCategory);
}

Robot::Handle HeroRobot::StartClosingIn(Fix64Vector3 where) {
    const CSWeakRef<Hero> remembered = mTarget;
    return StartCoroutine(GotoPosition(hero(), where,
                                       [this, remembered] {
                                           const Hero* t = mTarget.live();
                                           return IsHeroAlive() && t != nullptr && t == remembered.get() &&
                                                  (mTargetHasObs || !InShootDistance());
                                       }),
                          DefaultCategory);
}

CSRoutine HeroRobot::RunMap() {
    CampId hostileCamp = CampId::None;
    if (const CSRef<Hero> h = hero(); h) {
        hostileCamp = CombatCamp::GetCampABHostility(h->campId());
    }
    for (;;) {
        if (!IsHeroAlive() || mTarget) {
            co_return;
        }
        const std::optional<Fix64Vector2> point = DrawRoamingPoint(hostileCamp);
        if (!point) {
            co_yield nullptr;
            continue;
        }
        const Handle walk = StartRoam(Util::V2ConvertV3(*point, Fix64::Zero));
        co_yield walk;
    }
}

CSRoutine HeroRobot::SingledOut() {
    for (;;) {
        if (!IsHeroAlive() || !mTarget) {
            co_return;
        }
        if (mTargetHasObs || !InShootDistance()) {
            const Handle walk = StartClosingIn(target()->position());
            co_yield walk;
        } else {
            co_yield nullptr;
        }
    }
}
