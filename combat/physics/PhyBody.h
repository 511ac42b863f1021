#pragma once

// PhyBody: ties one scene object to at most one engine body.
//
// Every SceneObject makes its own PhyBody; it has no engine body until SetBody. The engine body
// carries its PhyBody as user data, which is how contact reports and ray casts get from a body to
// its scene object (FromBody, then sceneObject()). A body whose user data is empty stands for no
// scene object: destroying a PhyBody clears it at once, also in the middle of a step.
//
// Pushed into the body: the owner's ground-plane position and heading (while syncTransFromScene) and
// its layer as collision category and mask. Copied back after a step: the position of a moved body,
// floored to the 0.001 grid, keeping the owner's height; the body keeps its own float position.
//
// Body type, velocity and placement change through SetBodyType, SetLinearVelocity and the owner's
// setters, never on the engine body directly: these respect the world's step (PhyWorld::Change).

#include "foundation/CSObject.h"
#include "foundation/CSRef.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

class SceneObject;
class PhyWorld;

namespace platform {
class XmlReader;
class XmlWriter;
} // namespace platform

class PhyBody : public CSObject {
public:
    explicit PhyBody(SceneObject* owner);
    ~PhyBody() override;

    CSRef<SceneObject> sceneObject() const;
    // The engine body, or nullptr (none attached, or disposed).
    b2Body* body() const { return mBody; }

    bool syncTransFromScene() const { return mSyncTransFromScene; }
    // Turning it on pushes position and heading first.
    void syncTransFromScene(bool value);

    // Attaches `body` (nullptr detaches), disposing the body attached before. The body turns
    // fixed-rotation, carries this PhyBody, and when the owner's scene is alive gets the owner's
    // position, heading and layer. A body of a world that no PhyWorld made is refused (logged).
    void SetBody(b2Body* body);
    // Gives `target` a copy of this body in the world of the target owner's scene.
    void CloneTo(PhyBody& target) const;
    // Disposes the body, then destroys this object.
    void Destroy() override;

    void OnSceneObjectPositionChanged();
    void OnSceneObjectRotationChanged();
    // Both changed at once: the same as the two calls above in that order, made as one move of the
    // engine body when its bounds do not depend on its angle.
    void OnSceneObjectPlaced();
    void OnSceneObjectLayerChanged();

    void BeforWorldStep();
    void AfterWorldStep();
    // The same for a walk that already holds the body's scene object (`walked`): the owner is not
    // looked up again when it is that object.
    void BeforWorldStep(SceneObject& walked);
    void AfterWorldStep(SceneObject& walked);
    void _BeginContact(b2Contact* contact, b2Fixture* other);
    void _EndContact(b2Contact* contact, b2Fixture* other);

    // Engine changes that wait for the end of a running step.
    void SetBodyType(b2BodyType type);
    void SetLinearVelocity(const b2Vec2& velocity);
    bool IsStatic() const { return mBody != nullptr && mBody->GetType() == b2_staticBody; }

    // The body's PhyBody from its user data; nullptr when it carries none.
    static PhyBody* FromBody(const b2Body* body);

    // The body in a small XML form of its own (type, placement, flags, fixtures); nothing is
    // written when there is no body. ReadXml builds the body in the owner's world and attaches it
    // as it stands, without the placement and layer push of SetBody. No file of the system uses it.
    void ReadXml(platform::XmlReader& reader);
    void WriteXml(platform::XmlWriter& writer) const;

private:
    void BeforStep(SceneObject& owner);
    void AfterStep(SceneObject& owner);
    friend class PhyWorld;
    template <typename F>
    void Run(F&& change);
    void DestroyBody();
    // The world dropped the body (cleared or freed): forget it without touching it.
    void ForgetBody() {
        mBody = nullptr;
        NoteBody();
    }
    void Attach(b2Body* body);
    // Tells the owner whether the body exists and is not static.
    void NoteBody();

    CSWeakRef<SceneObject> mSceneObject;
    b2Body* mBody = nullptr;
    bool mSyncTransFromScene = true;
    CSWeakRef<PhyWorld> mWorld;
};
