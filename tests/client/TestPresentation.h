#pragma once

// A plain presentation for tests and benchmarks: every unit, player and health pack of the match gets
// a pooled object that follows its simulation object, and each binding plays a pooled effect and sound
// near the followed object. It reads the simulation and writes nothing into it, as every presentation
// must. Register() installs it as the only factory (templates registered as prefabs of the running
// engine); then PerformCombat::PreLoading fills its pools.

#include "client/PerformCombatObject.h"
#include "foundation/CSRef.h"

#include <string_view>

class CombatObject;

class TestPerform final : public PerformCombatObject {
public:
    static constexpr std::string_view kTemplatePath = "Test/Perform";
    static constexpr std::string_view kEffectPath = "Test/Effect";
    static constexpr std::string_view kSoundPath = "Test/Sound";
    // Copies planned per template by the pre-cache action.
    static constexpr int kCopies = 20;

    // Registers the templates, the factory and the pre-cache action (replacing every other factory).
    static void Register();

    // Binds this copy to `cobj`: its user data, and a listener on its end.
    void Bind(const CSRef<CombatObject>& cobj);
    const CSRef<CombatObject>& bound() const { return mBound; }

    void _CreateCombatCache() override;
    void SetToCache() override;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Unbind();
    void OnBoundDestroyed();

    CSRef<CombatObject> mBound;
};
