#pragma once

// ScriptedPlayer: the road's local player in a match, through the desktop's keys only (as a player at
// a keyboard): each frame it reads where its hero and the nearest living enemy hero stand, holds the
// move keys towards that enemy (or, wounded, towards the nearest health pack; with none in sight, towards a
// point that changes now and then so that it keeps moving), holds fire while an enemy is within range and
// reloads an empty magazine. It writes nothing into the match.

#include "engine/Vector2.h"

namespace road {

class RoadScreen;

class ScriptedPlayer {
public:
    // The distance (in the ground's units) at which it stops closing in and fires.
    static constexpr float kFireRange = 9.0f;
    static constexpr float kCloseEnough = 4.0f;

    explicit ScriptedPlayer(RoadScreen& screen)
        : mScreen(screen) {}
    ~ScriptedPlayer() { Release(); }
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // Sets the keys for the next frame from the match as it stands.
    void Drive();
    // Lets go of every key.
    void Release();
    // Whether an enemy hero was in sight at the last Drive.
    bool enemyInSight() const { return mEnemyInSight; }

private:
    void Hold(engine::Vector2 direction, bool fire);

    RoadScreen& mScreen;
    int mFrame = 0;
    bool mEnemyInSight = false;
    engine::Vector2 mAt;
    engine::Vector2 mCheckedAt;
    int mSideways = 0;
    engine::Vector2 mSidewaysFrom;
};

} // namespace road
