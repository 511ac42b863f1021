#pragma once

// Small scene fixtures for the physics and scene tests: a scene object kind that records its
// hooks and contact reports, and helpers that give objects bodies.

#include "combat/Scene.h"
#include "combat/SceneObject.h"
#include "combat/physics/Layer.h"
#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyBodyFactory.h"
#include "combat/physics/PhyContact.h"
#include "combat/physics/PhyWorld.h"
#include "math/Fix64.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The tick length of a match: the float 0.0166 made a Fix64 (raw 71296456).
inline const Fix64 kTick = Fix64::FromRaw(71296456);

inline Fix64Vector3 V3(double x, double y, double z) {
    return {Fix64(x), Fix64(y), Fix64(z)};
}

// Records every hook as "<name>:<hook>" into a shared journal.
class Probe : public SceneObject {
public:
    Probe(const CSRef<Scene>& scene, std::string probeName, std::vector<std::string>* journal = nullptr)
        : SceneObject(scene)
        , mJournal(journal) {
        name(std::move(probeName));
        TakesPhysicStepHooks(true, true);
    }

    std::vector<PhyContact> entered;
    std::vector<PhyContact> left;
    std::function<void(const PhyContact&)> onEnter;
    std::function<void()> onAfterStep;
    std::function<void()> onBeforeStep;
    bool makeStaticAfterStep = false;

    void OnBeforPhysicStep() override {
        Note("before");
        if (onBeforeStep) {
            onBeforeStep();
        }
    }
    void OnAfterPhysicStep() override {
        Note("after");
        if (makeStaticAfterStep) {
            phyBody()->SetBodyType(b2_staticBody);
        }
        if (onAfterStep) {
            onAfterStep();
        }
    }
    void OnCollisionEnter(const PhyContact& contact) override {
        Note("enter");
        entered.push_back(contact);
        if (onEnter) {
            onEnter(contact);
        }
    }
    void OnCollisionLeave(const PhyContact& contact) override {
        Note("leave");
        left.push_back(contact);
    }

private:
    void Note(const char* hook) {
        if (mJournal != nullptr) {
            mJournal->push_back(name() + ":" + hook);
        }
    }
    std::vector<std::string>* mJournal;
};

// A circle body of `radius` for `sobj`, on `layer`, at the object's position.
inline void GiveCircle(SceneObject& sobj, float radius, Layer layer, b2BodyType type = b2_staticBody) {
    b2Body* body = PhyBodyFactory::CreateCircle(*sobj.scene()->phyWorld()->world(), radius, 0.0001f);
    body->SetType(type);
    sobj.layer(layer);
    sobj.phyBody()->SetBody(body);
}

// A wall: an axis-aligned box centred at (x, z) on the plane.
inline CSRef<SceneObject> MakeWall(const CSRef<Scene>& scene, double x, double z, float width, float height,
                                   Layer layer) {
    CSRef<SceneObject> wall = SceneObject::Create<SceneObject>(scene);
    wall->name("wall");
    wall->layer(layer);
    wall->phyBody()->SetBody(
        PhyBodyFactory::CreateRectangle(*scene->phyWorld()->world(), width, height, 1.0f));
    wall->position(V3(x, 0, z));
    return wall;
}
