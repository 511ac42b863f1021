#pragma once

// HeadlessMatch: an offline team match played by robots alone, driven frame by frame without a
// window: the first frame adds the robots (alternately to camp A and camp B), every later frame is
// empty, and the match runs until its time-out decides it. It keeps what the result table shows
// that the match's own statistics do not (deaths per player).

#include "app/MatchOptions.h"
#include "combat/CampId.h"
#include "combat/match/GVG.h"
#include "foundation/CSRef.h"
#include "gamedata/HeroType.h"
#include "math/Fix64.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct PlayerResult {
    std::string name;
    CampId camp = CampId::None;
    HeroType hero{};
    int kills = 0;
    int deaths = 0;
    int money = 0;
    Fix64 damage;
};

struct MatchResult {
    std::string map;
    int seed = 0;
    bool finished = false; // the match reached its result
    CampId winCamp = CampId::None;
    int campAKills = 0;
    int campBKills = 0;
    int ticks = 0;
    Fix64 matchTime;
    std::vector<PlayerResult> players; // in kill-ranking order: the first is the MVP
    std::uint64_t stateHash = 0;
};

// The result of `match` as it stands: its map and seed, whether it has its result, the camps' kills,
// its ticks and time, each player's record in kill-ranking order (deaths from `deathsByAccount`) and
// the state hash.
MatchResult MatchResultOf(const GVG& match, const std::map<std::string, int>& deathsByAccount);

class HeadlessMatch {
public:
    // The match of `options.map` with `options.seed`, from the loaded team-match templates; null (and
    // the mode's logged error) for a map without a template.
    static std::unique_ptr<HeadlessMatch> Create(const MatchOptions& options);
    ~HeadlessMatch();
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    // Drives one frame (the first adds the robots); false once the match has its result.
    bool Step();
    bool finished() const;
    // Ticks driven so far, and the most the match may take (its length plus a margin): a match that
    // has no result by then is broken.
    int ticks() const { return mTicks; }
    int tickLimit() const { return mTickLimit; }

    GVG& match() { return *mMatch; }
    const GVG& match() const { return *mMatch; }
    MatchResult Result() const;

private:
    HeadlessMatch(const MatchOptions& options, CSRef<GVG> match);
    void OnUnitDead(const CSRef<CombatUnit>& unit);

    MatchOptions mOptions;
    CSRef<GVG> mMatch;
    std::shared_ptr<Frame> mEmptyFrame;
    int mTicks = 0;
    int mTickLimit = 0;
    std::map<std::string, int> mDeathsByAccount;
};
