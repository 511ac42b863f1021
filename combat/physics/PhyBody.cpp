#include "combat/physics/PhyBody.h"

#include "combat/GameUtil.h"
#include "combat/Scene.h"
#include "combat/SceneObject.h"
#include "combat/physics/Layer.h"
#include "combat/physics/PhyBodyFactory.h"
#include "combat/physics/PhyContact.h"
#include "combat/physics/PhyUtil.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/Util.h"
#include "math/Fix64Math.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <exception>

namespace {

void LogCurrentException() {
    Util::LogException(std::current_exception());
}

// Calls a hook of the owner; what it throws is logged and goes no further.
template <typename F>
void Guarded(F&& hook) {
    try {
        hook();
    } catch (...) {
        LogCurrentException();
    }
}

// The body angle of a world rotation: the heading in degrees counter-clockwise from the plane's x
// axis, turned so that facing the plane's second axis (world +z) is angle 0. The children of a unit
// mostly share its rotation, so the last answer of the thread is kept for the same rotation bits.
float HeadingOf(const Fix64Quaternion& rotation) {
    struct Last {
        Fix64Quaternion rotation;
        float angle = 0.0f;
        bool valid = false;
    };
    thread_local Last last;
    if (last.valid && last.rotation.x == rotation.x && last.rotation.y == rotation.y &&
        last.rotation.z == rotation.z && last.rotation.w == rotation.w) {
        return last.angle;
    }
    const Fix64Vector3 d = rotation * Fix64Vector3::forward;
    const Fix64Vector2 p = Util::V3ConvertV2(d).normalized();
    const Fix64 a = GameUtil::Vector2ToAngle(p);
    const Fix64 r = (a - Fix64(90)) * Fix64Math::Deg2Rad;
    last = Last{rotation, r.AsFloat(), true};
    return last.angle;
}

// Whether the engine's bounds of every fixture are the same at any angle: only for circles about
// the body's origin. Then placing a body and turning it in place are one move: the turn finds its
// bounds already where the placing put them and leaves the broad phase as it is.
bool BoundsIgnoreAngle(const b2Body& body) {
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_circle) {
            return false;
        }
        const b2Vec2& centre = static_cast<const b2CircleShape*>(f->GetShape())->m_p;
        if (centre.x != 0.0f || centre.y != 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace

PhyBody::PhyBody(SceneObject* owner)
    : mSceneObject(owner) {}

PhyBody::~PhyBody() {
    if (mBody != nullptr && !mWorld.expired()) {
        DestroyBody();
    }
}

CSRef<SceneObject> PhyBody::sceneObject() const {
    return mSceneObject.lock();
}

PhyBody* PhyBody::FromBody(const b2Body* body) {
    if (body == nullptr) {
        return nullptr;
    }
    // The user data of the engine's bodies belongs to this wrapper: it is a PhyBody or empty.
    // (The engine offers the user data of a mutable body only; reading it changes nothing.)
    return reinterpret_cast<PhyBody*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

template <typename F>
void PhyBody::Run(F&& change) {
    if (PhyWorld* world = mWorld.get()) {
        world->Change(std::forward<F>(change));
    } else {
        change();
    }
}

void PhyBody::syncTransFromScene(bool value) {
    if (value && !mSyncTransFromScene) {
        mSyncTransFromScene = true;
        OnSceneObjectPositionChanged();
        OnSceneObjectRotationChanged();
        return;
    }
    mSyncTransFromScene = value;
}

void PhyBody::NoteBody() {
    if (SceneObject* owner = mSceneObject.get()) {
        owner->NoteBody(mBody != nullptr, mBody != nullptr && mBody->GetType() != b2_staticBody);
    }
}

void PhyBody::Attach(b2Body* body) {
    mBody = body;
    mWorld = nullptr;
    NoteBody();
    if (body == nullptr) {
        return;
    }
    mWorld = PhyWorld::Of(body->GetWorld());
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

void PhyBody::SetBody(b2Body* body) {
    if (mBody != nullptr) {
        DestroyBody();
    }
    if (body != nullptr && PhyWorld::Of(body->GetWorld()) == nullptr) {
        Util::LogError("a physics body of a world that no PhyWorld made cannot be attached");
        return;
    }
    Attach(body);
    if (body == nullptr) {
        return;
    }
    Run([body] { body->SetFixedRotation(true); });
    const CSRef<SceneObject> owner = mSceneObject.lock();
    if (owner && owner->scene()) {
        OnSceneObjectPositionChanged();
        OnSceneObjectRotationChanged();
        OnSceneObjectLayerChanged();
    }
}

void PhyBody::DestroyBody() {
    if (mBody == nullptr) {
        return;
    }
    b2Body* body = mBody;
    mBody = nullptr;
    NoteBody();
    body->GetUserData().pointer = 0;
    PhyWorld* world = mWorld.get();
    mWorld = nullptr;
    if (world == nullptr) {
        return; // the world is gone, and its bodies with it
    }
    // Stopped at once; while the engine steps or reports, the body leaves the world right after
    // that call, and until then its reports reach only the other sides.
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    world->Change([world, body] { world->world()->DestroyBody(body); });
}

void PhyBody::Destroy() {
    if (isDestroyed()) {
        return;
    }
    const CSRef<PhyBody> keepAlive = CSWeakRef<PhyBody>(this).lock();
    DestroyBody();
    CSObject::Destroy();
}

void PhyBody::CloneTo(PhyBody& target) const {
    if (mBody == nullptr) {
        return;
    }
    const CSRef<SceneObject> owner = target.sceneObject();
    const CSRef<Scene> scene = owner ? owner->scene() : nullptr;
    if (!scene) {
        Util::LogError("a physics body can only be copied to an object of a live scene");
        return;
    }
    target.SetBody(PhyBodyFactory::CloneBody(*mBody, *scene->phyWorld()->world()));
}

void PhyBody::OnSceneObjectPositionChanged() {
    if (!mSyncTransFromScene || mBody == nullptr) {
        return;
    }
    // Called by the owner itself (or while it is held): no owning handle is needed.
    const SceneObject* owner = mSceneObject.get();
    if (owner == nullptr) {
        return;
    }
    const b2Vec2 pos = PhyUtil::V3ConvertV2(owner->position());
    b2Body* body = mBody;
    Run([body, pos] { body->SetTransform(pos, body->GetAngle()); });
}

void PhyBody::OnSceneObjectRotationChanged() {
    if (!mSyncTransFromScene || mBody == nullptr) {
        return;
    }
    // Called by the owner itself (or while it is held): no owning handle is needed.
    const SceneObject* owner = mSceneObject.get();
    if (owner == nullptr) {
        return;
    }
    const float angle = HeadingOf(owner->rotation());
    b2Body* body = mBody;
    Run([body, angle] { body->SetTransform(body->GetPosition(), angle); });
}

void PhyBody::OnSceneObjectPlaced() {
    if (!mSyncTransFromScene || mBody == nullptr) {
        return;
    }
    if (!BoundsIgnoreAngle(*mBody)) {
        OnSceneObjectPositionChanged();
        OnSceneObjectRotationChanged();
        return;
    }
    const SceneObject* owner = mSceneObject.get();
    if (owner == nullptr) {
        return;
    }
    const b2Vec2 pos = PhyUtil::V3ConvertV2(owner->position());
    const float angle = HeadingOf(owner->rotation());
    b2Body* body = mBody;
    Run([body, pos, angle] { body->SetTransform(pos, angle); });
}

void PhyBody::OnSceneObjectLayerChanged() {
    if (mBody == nullptr) {
        return;
    }
    const CSRef<SceneObject> owner = mSceneObject.lock();
    if (owner.get() == nullptr) {
        return;
    }
    const Layer layer = owner->layer();
    const std::uint16_t category = Layer::ToPhyLayer(layer);
    const std::uint16_t mask = Layer::GetPhyCollision(layer);
    for (b2Fixture* f = mBody->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = category;
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

void PhyBody::SetBodyType(b2BodyType type) {
    if (mBody == nullptr) {
        return;
    }
    b2Body* body = mBody;
    Run([body, type] {
        body->SetType(type);
        if (PhyBody* pb = FromBody(body)) {
            pb->NoteBody();
        }
    });
}

void PhyBody::SetLinearVelocity(const b2Vec2& velocity) {
    if (mBody == nullptr) {
        return;
    }
    b2Body* body = mBody;
    Run([body, velocity] { body->SetLinearVelocity(velocity); });
}

void PhyBody::BeforWorldStep() {
    if (const CSRef<SceneObject> owner = mSceneObject.lock(); owner.get() != nullptr) {
        BeforStep(*owner);
    }
}

void PhyBody::AfterWorldStep() {
    if (const CSRef<SceneObject> owner = mSceneObject.lock(); owner.get() != nullptr) {
        AfterStep(*owner);
    }
}

void PhyBody::BeforWorldStep(SceneObject& walked) {
    if (mSceneObject.get() == &walked) {
        BeforStep(walked);
    } else {
        BeforWorldStep();
    }
}

void PhyBody::AfterWorldStep(SceneObject& walked) {
    if (mSceneObject.get() == &walked) {
        AfterStep(walked);
    } else {
        AfterWorldStep();
    }
}

void PhyBody::BeforStep(SceneObject& owner) {
    Guarded([&] { owner.OnBeforPhysicStep(); });
}

void PhyBody::AfterStep(SceneObject& owner) {
    if (mBody != nullptr && mBody->GetType() != b2_staticBody && mBody->IsAwake()) {
        // A failing copy-back is logged like the other hooks, so the rest of the walk still runs.
        Guarded([&] { owner.OnPhyPositionChangedSync(); });
    }
    Guarded([&] { owner.OnAfterPhysicStep(); });
}

void PhyBody::_BeginContact(b2Contact* contact, b2Fixture* other) {
    const CSRef<SceneObject> owner = mSceneObject.lock();
    if (owner.get() == nullptr) {
        return;
    }
    PhyContact c;
    c.thisOne = CSWeakRef<PhyBody>(this).lock();
    if (other != nullptr) {
        if (PhyBody* pb = FromBody(other->GetBody())) {
            c.otherOne = CSWeakRef<PhyBody>(pb).lock();
        }
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    c.normal = Util::FixAccuracy(PhyUtil::ConvertFix64(manifold.normal));
    static_assert(ContactPoints::kCapacity >= b2_maxManifoldPoints, "every point of a manifold is kept");
    const int count = contact->GetManifold()->pointCount;
    c.points.emplace();
    for (int i = 0; i < count; ++i) {
        c.points->push_back(Util::FixAccuracy(PhyUtil::ConvertFix64(manifold.points[i])));
    }
    Guarded([&] { owner->OnCollisionEnter(c); });
}

void PhyBody::_EndContact(b2Contact* /*contact*/, b2Fixture* other) {
    const CSRef<SceneObject> owner = mSceneObject.lock();
    if (owner.get() == nullptr) {
        return;
    }
    PhyContact c;
    c.thisOne = CSWeakRef<PhyBody>(this).lock();
    if (other != nullptr) {
        if (PhyBody* pb = FromBody(other->GetBody())) {
            c.otherOne = CSWeakRef<PhyBody>(pb).lock();
        }
    }
    Guarded([&] { owner->OnCollisionLeave(c); });
}
