/*
 * Stands in for the real presentation of combat units, players and HP bags with one plain pooled
 * component. Register installs the prefabs and the creation hook; the hook takes a copy from the
 * cache and Bind ties it to its combat object. From then on LateUpdate follows the object's
 * position until its destroyed event sends the copy back through SetToCache. mBound is the state
 * these steps share: it is set only while a copy is tied to an object. Register needs a current
 * engine, as the prefabs go into its resources.
 */
#include "TestPresentation.h"

#include "client/AudioCacher.h"
#include "client/CombatObjectCacher.h"
#include "client/EffectCacher.h"
#include "client/PerformCombat.h"
#include "combat/CombatObject.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/HPBag.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SoundClip.h"
#include "engine/SoundSource.h"
#include "foundation/OrbUtil.h"

#include <memory>
#include <string>

namespace {

constexpr float kEffectPlayTime = 0.5f;
constexpr float kEffectDistance = 35.0f;

engine::Resources& Res() {
    return engine::Engine::Current().GetResources();
}

engine::Handle<TestPerform> Template() {
    const engine::Handle<engine::GameObject> root = Res().LoadPrefab(TestPerform::kTemplatePath);
    return root ? root->GetComponent<TestPerform>() : nullptr;
}

engine::Handle<engine::SoundSource> SoundTemplate() {
    const engine::Handle<engine::GameObject> root = Res().LoadPrefab(TestPerform::kSoundPath);
    return root ? root->GetComponent<engine::SoundSource>() : nullptr;
}

// A null object fails all three casts, so it is not claimed.
bool Claims(const CSRef<CombatObject>& cobj) {
    CombatObject* object = cobj.live();
    return dynamic_cast<CombatUnit*>(object) != nullptr || dynamic_cast<CombatPlayer*>(object) != nullptr ||
           dynamic_cast<HPBag*>(object) != nullptr;
}

} // namespace

void TestPerform::Register() {
    Res().RegisterPrefab(std::string(kTemplatePath), [](const engine::Handle<engine::GameObject>& root) {
        root->AddComponent<TestPerform>();
    });
    Res().RegisterPrefab(std::string(kEffectPath), [](const engine::Handle<engine::GameObject>&) {});
    Res().RegisterPrefab(std::string(kSoundPath), [](const engine::Handle<engine::GameObject>& root) {
        const auto source = root->AddComponent<engine::SoundSource>();
        source->SetClip(std::make_shared<engine::SoundClip>("TestSound", 0.25f));
        source->SetMinDistance(5.0f);
        source->SetMaxDistance(40.0f);
    });

    PerformCombat::ClearCreateCombatObject();
    PerformCombat::ClearCreateCache();
    // Returning false leaves the object unclaimed. Once a copy has been obtained the answer is
    // true, even if Bind then gives the copy back.
    PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
        if (!Claims(cobj)) {
            return false;
        }
        const engine::Handle<PerformCombatObject> copy =
            CombatObjectCacher::GetCacher(Template())->GetFromCache();
        const engine::Handle<TestPerform> perform = engine::HandleCast<TestPerform>(copy);
        if (!perform) {
            return false;
        }
        perform->Bind(cobj);
        return true;
    });
    PerformCombat::RegisterCreateCache([] { PerformCombat::PreCacheTemplate(Template(), kCopies); });
}

void TestPerform::Bind(const CSRef<CombatObject>& cobj) {
    // On refusal mBound is still empty, so the Unbind inside SetToCache does nothing and the copy
    // simply returns to its cache.
    if (!BindPerform(*cobj,
                     PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())))) {
        SetToCache();
        return;
    }
    mBound = cobj;
    cobj->onDestroyed.Add({this, &TestPerform::OnBoundDestroyed});
    // Called by hand to move the copy to its object at once; otherwise the effect and sound below
    // would play wherever the reused copy last stood.
    LateUpdate();
    const engine::Vector3 at = GetTransform().GetPosition();
    EffectCacher::GetCacher(Res().LoadPrefab(kEffectPath), kEffectPlayTime)
        ->PlayWithCheck(at, engine::Quaternion::Identity(), nullptr, kEffectDistance);
    AudioCacher::GetCacher(SoundTemplate())->Play(at);
}

void TestPerform::_CreateCombatCache() {
    EffectCacher::GetCacher(Res().LoadPrefab(kEffectPath), kEffectPlayTime)->AddCache(1, kCopies);
    AudioCacher::GetCacher(SoundTemplate())->AddCache(1, kCopies);
}

void TestPerform::SetToCache() {
    // Must come before the base call, so that a cached copy no longer listens to its old object.
    Unbind();
    PerformCombatObject::SetToCache();
}

void TestPerform::LateUpdate() {
    // Without a live object the copy keeps its last position.
    if (CombatObject* object = mBound.live()) {
        GetTransform().SetPosition(OrbUtil::Convert(object->position()));
    }
}

// A copy destroyed while still bound would otherwise leave the object's event pointing at a dead
// handler.
void TestPerform::OnDestroy() {
    Unbind();
}

void TestPerform::Unbind() {
    // The bound object may be destroyed already: its end is what returns this copy.
    if (mBound.get() == nullptr) {
        return;
    }
    // The pair must match the one added in Bind. The reset comes last because both calls before it
    // still go through mBound.
    mBound->onDestroyed.Remove({this, &TestPerform::OnBoundDestroyed});
    UnbindPerform(*mBound, PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
    mBound.reset();
}

void TestPerform::OnBoundDestroyed() {
    SetToCache();
}
