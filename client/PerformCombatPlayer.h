#pragma once

// PerformCombatPlayer: the presentation of one combat player. It shows nothing of its own: it groups
// the player's hero presentations under one node named after the player, and owns the player's copy in
// the prediction match, whose hero is the copy of the player's current hero. The local player's copy
// is the one its prediction frames are applied to.
//
// Bound when the player is created; when the player goes (leaving mid-match) the copy is destroyed and
// the object goes back to its pool at once; leaving the match returns it with everything else.

#include "client/MyGamePlayer.h"
#include "client/PerformCombatObject.h"
#include "foundation/CSRef.h"

#include <string>
#include <string_view>

class CombatPlayer;

class PerformCombatPlayer : public PerformCombatObject, public PredictionCopySource {
public:
    static constexpr std::string_view kTemplatePath = "Combat/CombatPlayer";
    static constexpr std::string_view kNameSuffix = "_战斗玩家";
    static constexpr int kCopies = 10;

    PerformCombatPlayer();
    PerformCombatPlayer(const PerformCombatPlayer& other);

    void _CreateCombatCache() override {}
    void SetToCache() override;
    // Binds to `cplayer` and makes its prediction copy; false (nothing bound) when the player already
    // has a presentation or there is no prediction match.
    virtual bool SetCombatPlayer(const CSRef<CombatPlayer>& cplayer);
    virtual void OnDestroyed();
    void ClearCombatPlayer();

    const CSRef<CombatPlayer>& combatPlayer() const { return mCombatPlayer; }
    CSRef<CombatPlayer> preCombatPlayer() const override { return mPreCombatPlayer; }

    static engine::Handle<PerformCombatPlayer> LoadPerformCombatPlayer();
    static engine::Handle<PerformCombatPlayer> CreatePerformCombatPlayer(const CSRef<CombatPlayer>& cplayer);
    // Registers the factory that claims every combat player, and the pre-cache action.
    static void InitResources();
    // A name from outside text made safe for an object name: paths split object names at '/', so
    // every '/' becomes '_'.
    static std::string ObjectNameOf(std::string_view playerName);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void OnCreateHero();
    void DestroyCopy();

    CSRef<CombatPlayer> mCombatPlayer;
    CSRef<CombatPlayer> mPreCombatPlayer;
};
