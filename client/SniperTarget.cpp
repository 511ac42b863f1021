/*
 * Keeps one aiming disc in the scene and moves it under the local hero on request. Create builds a
 * root carrying the component, a child that is moved and scaled, and a flattened cylinder below
 * it. Awake records the component for instance(). Show and Hide switch only the child, so the root
 * and its component are left as they are.
 */
#include "client/SniperTarget.h"

#include "client/MyGamePlayer.h"
#include "client/PerformCombatObject.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

#include <memory>

namespace {

// Held weakly, so this record does not keep the circle alive: once its object is destroyed, lock()
// gives null and instance() an empty handle. A later Awake replaces the entry.
std::weak_ptr<SniperTarget>& TargetInstance() {
    static std::weak_ptr<SniperTarget> sTarget;
    return sTarget;
}

} // namespace

engine::Handle<SniperTarget> SniperTarget::instance() {
    return engine::Handle<SniperTarget>(TargetInstance().lock());
}

engine::Handle<SniperTarget> SniperTarget::Create() {
    constexpr engine::Color kCircleColor{0.25f, 0.55f, 1.0f, 0.4f};
    constexpr float kCircleThickness = 0.01f;
    const auto root = engine::GameObject::Create("SniperTarget");
    const auto circle = engine::GameObject::Create("瞄准范围", root);
    const auto disc = engine::GameObject::Create("Disc", circle);
    disc->GetTransform().SetLocalScale(engine::Vector3{1.0f, kCircleThickness, 1.0f});
    const auto renderer = disc->AddComponent<engine::ShapeRenderer>(engine::ShapeRenderer::Shape::Cylinder);
    auto material = std::make_shared<engine::Material>("SniperTarget");
    material->SetColor(kCircleColor);
    renderer->SetSharedMaterial(std::move(material));
    const auto target = root->AddComponent<SniperTarget>();
    // Set after AddComponent, so an Awake that runs inside that call finds the field empty; the
    // SetActive below then does the hiding.
    target->瞄准范围 = circle;
    circle->SetActive(false);
    return target;
}

void SniperTarget::Awake() {
    TargetInstance() = std::static_pointer_cast<SniperTarget>(shared_from_this());
    if (瞄准范围) {
        瞄准范围->SetActive(false);
    }
}

void SniperTarget::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(瞄准范围);
}

void SniperTarget::Show(float radius) {
    if (!瞄准范围) {
        return;
    }
    engine::Vector3 at = GetTransform().GetPosition();
    // Without a local player or a hero presentation the circle falls back to this component's own
    // position.
    if (const CSRef<MyGamePlayer> me = MyGamePlayer::instance()) {
        if (const engine::Handle<PerformCombatObject> hero = me->performHero()) {
            at = hero->GetTransform().GetPosition();
        }
    }
    瞄准范围->GetTransform().SetPosition(engine::Vector3{at.x, 0.1f, at.z});
    // The disc is one unit across at scale 1, so the scale is the diameter: radius 6 gives 12.
    const float across = 2.0f * radius;
    瞄准范围->GetTransform().SetLocalScale(engine::Vector3{across, across, across});
    瞄准范围->SetActive(true);
}

void SniperTarget::Hide() {
    if (瞄准范围) {
        瞄准范围->SetActive(false);
    }
}
