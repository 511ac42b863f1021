#pragma once

// SceneObstacle: a static obstacle of a map, made of convex polygons on the ground plane. It stops
// units always and ammunition when it blocks bullets (its layer says which). It takes hits without
// damage.
//
// Scene-file data ("资源实例"): "是否阻挡子弹" ("True"/"False", any case), then zero or more "凸包"
// each holding "点" points (x, y). Each "凸包" must already be a convex polygon the engine can hold:
// reading does not partition. SetData builds an obstacle from one simple polygon instead, through
// the convex partition; maps are authored that way.

#include "combat/IBeAttacker.h"
#include "combat/SceneObject.h"
#include "foundation/ListenEvent.h"
#include "math/Fix64Vector2.h"

#include <box2d/b2_math.h>

#include <span>
#include <vector>

class SceneObstacle : public SceneObject, public IBeAttacker {
public:
    SceneObstacle() = default;
    explicit SceneObstacle(const CSRef<Scene>& scene);

    // Registers the "SceneObstacle" factory of the scene file.
    static void InitResources();

    bool blockBullet() const { return mBlockBullet; }
    const std::vector<std::vector<b2Vec2>>& convexList() const { return mConvexList; }

    // Fires onBeAttacked with real damage 0 and returns 0.
    Fix64 BeAttacked(IAttacker* attacker, IHiter* hiter, Fix64 damage, Fix64Vector3 beAttackPos,
                     Fix64Vector3 beAttackDir) override;
    // Keeps the layer; partitions the polygon and makes the body (no body for an empty list).
    void SetData(std::span<const Fix64Vector2> pointList, bool blockBullet);

    CSRef<SceneObject> Instantiate(const CSRef<Scene>& scene) override { return Clone(scene); }
    // The copy's collision comes from its copied body and layer; the flag and outlines are not copied.
    CSRef<SceneObstacle> Clone(const CSRef<Scene>& scene) const;
    void ReadXml(platform::XmlReader& reader) override;
    void WriteXml(platform::XmlWriter& writer) const override;
    std::string_view GetResourceType() const override { return "SceneObstacle"; }

    // (hiter, damage, realDamage, position, direction)
    ListenEvent<IHiter*, Fix64, Fix64, Fix64Vector3, Fix64Vector3> onBeAttacked;

protected:
    // The body from mConvexList: compound polygon, density 1, friction 0, static.
    void MakeBody();

private:
    bool mBlockBullet = false;
    std::vector<std::vector<b2Vec2>> mConvexList;
};
