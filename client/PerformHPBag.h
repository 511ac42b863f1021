#pragma once

// PerformHPBag: shows one health pack: follows the pack's position, rotation and scale, spins the
// visible bag a quarter turn per second, hides it while the pack is picked up and shows it again when
// the pack is refreshed. A pooled presentation object ("HPBags/{kind}").

#include "client/OrbSyncTransform.h"
#include "client/PerformCombatObject.h"
#include "combat/HPBagType.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"

#include <string>
#include <string_view>

class HPBag;

class PerformHPBag : public PerformCombatObject {
public:
    static constexpr float kSpinDegreesPerSecond = 90.0f;
    // Copies planned per kind by preloading, and the most.
    static constexpr int kCacheCopies = 10;

    PerformHPBag();
    PerformHPBag(const PerformHPBag& other);
    ~PerformHPBag() override;

    // Binds this object to `hpBag`; refused (logged) for a pack that is not alive or that already has
    // a presentation: the caller then returns this copy to its pool.
    virtual bool SetHPBag(const CSRef<HPBag>& hpBag);
    virtual void ClearHPBag();
    virtual void OnDestroyed();
    void SetToCache() override;
    void OnPickUp();
    void OnRefresh();

    const engine::Handle<engine::GameObject>& hpBagObj() const { return m血包; }
    void hpBagObj(const engine::Handle<engine::GameObject>& value) { m血包 = value; }
    const CSRef<HPBag>& hpBag() const { return mHPBag; }

    static std::string TemplatePath(std::string_view hpBagType);
    // The template "HPBags/{kind}"; the error "非法resPath {0}" and empty when it is missing.
    static engine::Handle<PerformHPBag> LoadPerformHPBagByType(std::string_view hpBagType);
    static engine::Handle<PerformHPBag> LoadPerformHPBagByType(HPBagType hpBagType);
    // A copy from the pool of the pack's kind, bound to it; empty when there is no template or the
    // binding is refused.
    static engine::Handle<PerformHPBag> CreatePerformHPBag(const CSRef<HPBag>& hpBag);
    // Registers the factory (it claims every pack and builds a presentation for a pack of a kind) and
    // the pre-cache action.
    static void InitResources();

protected:
    void Update() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    PerformHandle SelfHandle();

    engine::Handle<engine::GameObject> m血包;
    CSRef<HPBag> mHPBag;
    OrbSyncTransform::Listen mListenPos;
    OrbSyncTransform::Listen mListenRot;
    OrbSyncTransform::Listen mListenSca;
};
