/*
 * Drives a robots-only team match frame by frame and gathers its result table. The caller creates
 * the match and calls Step until it answers false, comparing ticks() with tickLimit() to notice a
 * match that never ends. Deaths are counted from the combat's event while the frames run;
 * MatchResultOf then joins these counts with the match's own records, and also serves matches that
 * were not driven by this class.
 */
#include "app/HeadlessMatch.h"

#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/MatchStateHash.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Extra ticks past the match's length before a match without a result counts as broken.
constexpr int TickMargin = 600;

// The most ticks a match of that length may take: its ticks plus the margin, at most INT_MAX.
int TickLimitOf(Fix64 matchLength) {
    // The time-out decides on the first tick n with n * deltaTime >= the length; counted on the raw
    // values in 64 bits, so that a very long match gives the largest limit rather than a wrapped one.
    const std::int64_t length = std::max<std::int64_t>(matchLength.RawValue(), 0);
    // The division rounds up: a raw length of 1000 with a raw tick of 300 gives 3 + 1 = 4 ticks,
    // and a limit of 604 with the margin. A negative length counts as 0.
    const std::int64_t tick = Combat::deltaTime.RawValue();
    const std::int64_t ticks = length / tick + (length % tick != 0 ? 1 : 0);
    return static_cast<int>(std::min<std::int64_t>(ticks + TickMargin, std::numeric_limits<int>::max()));
}

} // namespace

std::unique_ptr<HeadlessMatch> HeadlessMatch::Create(const MatchOptions& options) {
    CSRef<GVG> match = GVG::CreateGVGByName(options.map, 1, true);
    if (!match) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<HeadlessMatch>(new HeadlessMatch(options, std::move(match)));
}

HeadlessMatch::HeadlessMatch(const MatchOptions& options, CSRef<GVG> match)
    : mOptions(options)
    , mMatch(std::move(match))
    , mEmptyFrame(std::make_shared<Frame>()) {
    // remainTime() is read before the first frame is driven, while it still stands for the whole
    // match.
    mMatch->Init(mOptions.seed);
    mMatch->combat()->onCombatUnitDead.Add({this, &HeadlessMatch::OnUnitDead});
    mTickLimit = TickLimitOf(mMatch->remainTime());
}

// The event holds a plain pointer to this object, so it must be removed before the object goes.
// The combat may be gone already, which finished() allows for too.
HeadlessMatch::~HeadlessMatch() {
    if (const CSRef<Combat> combat = mMatch->combat()) {
        combat->onCombatUnitDead.Remove({this, &HeadlessMatch::OnUnitDead});
    }
    mMatch->Destroy();
}

bool HeadlessMatch::finished() const {
    const CSRef<Combat> combat = mMatch->combat();
    return !combat || combat->hasResult();
}

bool HeadlessMatch::Step() {
    if (finished()) {
        return false;
    }
    // Robots join by commands in the first frame, like other match input. Even indices go to camp
    // A, so 5 robots make 3 against 2.
    if (mTicks == 0) {
        auto first = std::make_shared<Frame>();
        for (int i = 0; i < mOptions.robots; ++i) {
            first->AddCommand(std::make_shared<CCAddRobot>(mOptions.difficulty,
                                                           i % 2 == 0 ? CampId::CampA : CampId::CampB));
        }
        mMatch->DriveFrame(first);
        // Every player's death count is there from the start, so a death only counts.
        for (const CSRef<GamePlayer>& player : mMatch->gamePlayers()) {
            // try_emplace leaves an existing count alone, so a death during the first frame is not
            // reset to 0.
            mDeathsByAccount.try_emplace(player->playerAccount(), 0);
        }
    } else {
        // The same frame object is passed on each later tick, so nothing may ever add a command to
        // it.
        mMatch->DriveFrame(mEmptyFrame);
    }
    ++mTicks;
    return !finished();
}

void HeadlessMatch::OnUnitDead(const CSRef<CombatUnit>& unit) {
    // A unit that is not a hero, or a hero without a player, ends the chain with null and is not
    // counted.
    const CSRef<Hero> hero = CSDynamicCast<Hero>(unit);
    const CSRef<CombatPlayer> cp = hero ? hero->combatPlayer() : CSRef<CombatPlayer>();
    if (const CSRef<GamePlayer> player = cp ? CSDynamicCast<GamePlayer>(cp->gamePlayer()) : nullptr) {
        ++mDeathsByAccount[player->playerAccount()];
    }
}

MatchResult MatchResultOf(const GVG& match, const std::map<std::string, int>& deathsByAccount) {
    MatchResult r;
    r.map = match.name();
    r.seed = match.randomSeed();
    r.finished = match.combat() && match.combat()->hasResult();
    r.winCamp = match.winCamp();
    r.campAKills = match.campAKillCount();
    r.campBKills = match.campBKillCount();
    r.ticks = match.currentFrameIndex();
    r.matchTime = match.currentTime();
    for (const CSRef<GamePlayer>& player : match.killCountRank()) {
        const CSRef<PlayerRTData> record = match.GetPlayerRTData(player);
        // A ranked player without a record is left out, so `players` can be shorter than the
        // ranking.
        if (!record) {
            continue;
        }
        PlayerResult p;
        p.name = player->playerName();
        p.camp = player->campId();
        if (const CSRef<CombatPlayer>& cp = player->combatPlayer(); cp && cp->hero()) {
            p.hero = cp->hero()->heroType();
        }
        p.kills = record->killCount;
        const auto deaths = deathsByAccount.find(player->playerAccount());
        // An account missing from the map counts as no deaths, so the caller may pass an
        // incomplete map.
        p.deaths = deaths == deathsByAccount.end() ? 0 : deaths->second;
        p.money = record->money;
        p.damage = record->totalDamage;
        r.players.push_back(std::move(p));
    }
    r.stateHash = MatchStateHash(match);
    return r;
}

MatchResult HeadlessMatch::Result() const {
    MatchResult r = MatchResultOf(*mMatch, mDeathsByAccount);
    // The requested map and seed and this object's own tick count replace what was read from the
    // match.
    r.map = mOptions.map;
    r.seed = mOptions.seed;
    r.finished = finished();
    r.ticks = mTicks;
    return r;
}
