#pragma once

// CampBase: a camp's home area, an axis-aligned rectangle on the ground plane (world x and z). It
// stops the other camp's units and ammunition and answers whether a point lies inside it.
//
// Scene-file data ("资源实例"): "阵营" (the CampId name), "位置小" (the smaller corner) and "位置大"
// (the larger corner). The body is a rectangle centred on the object's position: the scene entry
// places a base at the rectangle's centre, and a base copied into a match is moved there.

#include "combat/CampId.h"
#include "combat/SceneObstacle.h"
#include "math/Fix64Vector2.h"

class CampBase : public SceneObstacle {
public:
    CampBase() = default;
    explicit CampBase(const CSRef<Scene>& scene);

    // Registers the "CampBase" factory of the scene file.
    static void InitResources();

    CampId campId() const { return mCampId; }
    const Fix64Vector2& minPosition() const { return mMinPosition; }
    const Fix64Vector2& maxPosition() const { return mMaxPosition; }

    // The ground-plane point of `pos` (its height ignored) inside the rectangle, edges included.
    bool IsIn(const Fix64Vector3& pos) const;
    Fix64Vector2 GetCenter() const;
    // Stores the three values, nothing else.
    void SetData(CampId campId, Fix64Vector2 minPosition, Fix64Vector2 maxPosition);

    CSRef<SceneObject> Instantiate(const CSRef<Scene>& scene) override { return Clone(scene); }
    CSRef<CampBase> Clone(const CSRef<Scene>& scene) const;
    void ReadXml(platform::XmlReader& reader) override;
    void WriteXml(platform::XmlWriter& writer) const override;
    std::string_view GetResourceType() const override { return "CampBase"; }

protected:
    void CloneTo(CampBase& target) const;

private:
    CampId mCampId = CampId::None;
    Fix64Vector2 mMinPosition;
    Fix64Vector2 mMaxPosition;
};
