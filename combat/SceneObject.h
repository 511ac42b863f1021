#pragma once

// SceneObject: the base of everything simulated in a match (units, weapons and their mount points,
// ammunition, health packs, obstacles, camp bases, the path-finding map).
//
// Making one. Every object of a scene is made with SceneObject::Create<Kind>(scene, ...): the scene
// owns its objects, and an object can only be handed to it once its owning handle exists, so Create
// makes the object and then calls _OnCreated, which adds it to the scene (a kind that registers
// elsewhere as well overrides _OnCreated and calls the base first). An object made without a scene
// (a template) may also be made with CSNew.
//
// Transform. World and parent-local position, rotation and scale, all Fix64. With a live parent:
//   scale    = P.scale (*) localScale
//   rotation = P.rotation * localRotation
//   position = P.position + P.rotation . (P.scale (*) localPosition)
// and back: localScale = scale (/) P.scale, localRotation = P.rotation^-1 * rotation, localPosition
// = (P.rotation^-1 . (position - P.position)) (/) P.scale. A root keeps its placement in the world
// fields: deriving its local fields resets them (zero, identity, one), deriving its world fields
// copies the local ones. So attaching a root snaps it onto the parent's origin, and detaching gives
// it its local values as world values.
//
// Setters do nothing for a value equal to the current one. Otherwise they derive the other form,
// bring the children along (children hear their events first, deepest first), push position and
// heading into the physics body, and fire the object's own event. The layer setter pushes the
// collision category and mask.

#include "combat/physics/Layer.h"
#include "foundation/BlockRecycler.h"
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "foundation/ListenEvent.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector3.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class Scene;
class PhyBody;
class PhyContact;

namespace platform {
class XmlReader;
class XmlWriter;
} // namespace platform

class SceneObject : public CSObject {
    // First, beside the base's liveness flag: what the walks, the distance tests and every read of the
    // world placement look at, so that testing an object and reading where it is is one cache line.
    mutable std::uint8_t mStale = 0; // which world values wait for RefreshWorld (kStale* below)
    bool mHasBeforStep = false;
    bool mHasAfterStep = false;
    bool mHasBody = false;
    bool mHasMovableBody = false;
    int mSlot = -1;
    mutable Fix64Vector3 mPosition = Fix64Vector3::zero;
    mutable Fix64Quaternion mRotation = Fix64Quaternion::identity;

public:
    // A template: no scene.
    SceneObject();
    explicit SceneObject(const CSRef<Scene>& scene);
    ~SceneObject() override;

    // Makes an object of kind T (T's constructor takes `args`) and lets it join its scene.
    template <typename T, typename... A>
    static CSRef<T> Create(A&&... args);

    CSRef<Scene> scene() const;
    const std::string& name() const { return *mName; }
    void name(std::string value);
    // The children's list takes its room from the recycled blocks: attaching a weapon or a mount
    // point allocates nothing once the match is running.
    using Children = std::vector<CSRef<SceneObject>, RecyclingAllocator<CSRef<SceneObject>>>;
    const Children& children() const { return mChildren; }
    // The presentation's object bound to this one; the simulation never reads it.
    const std::any& userData() const { return mUserData; }
    void userData(std::any value) { mUserData = std::move(value); }
    const CSRef<PhyBody>& phyBody() const { return mPhyBody; }

    const Fix64Vector3& position() const {
        Refresh();
        return mPosition;
    }
    void position(const Fix64Vector3& value);
    const Fix64Quaternion& rotation() const {
        Refresh();
        return mRotation;
    }
    void rotation(const Fix64Quaternion& value);
    // When nothing can see the object between two changes (movesUnseen): position(pos), then
    // rotation(rot), made in one walk of the descendants and told to the body once; true. Otherwise
    // nothing changes and the answer is false.
    bool MoveAndTurnUnseen(const Fix64Vector3& pos, const Fix64Quaternion& rot);
    // Whether a move runs no code but the body's: the object and its descendants are live, none of
    // them listens to position or rotation changes, and no descendant has a body.
    bool movesUnseen() const;
    const Fix64Vector3& scale() const {
        Refresh();
        return mScale;
    }
    void scale(const Fix64Vector3& value);
    const Fix64Vector3& localPosition() const { return mLocalPosition; }
    void localPosition(const Fix64Vector3& value);
    const Fix64Quaternion& localRotation() const { return mLocalRotation; }
    void localRotation(const Fix64Quaternion& value);
    const Fix64Vector3& localScale() const { return mLocalScale; }
    void localScale(const Fix64Vector3& value);
    CSRef<SceneObject> parent() const;
    // Refused with the error "不同场景的物体不允许挂接" for a parent of another scene, and with an
    // error for this object itself or one of its descendants.
    void parent(const CSRef<SceneObject>& value);
    Layer layer() const { return mLayer; }
    void layer(Layer value);

    // The world rotation applied to the unit vectors.
    Fix64Vector3 forward() const;
    Fix64Vector3 back() const;
    Fix64Vector3 left() const;
    Fix64Vector3 right() const;
    Fix64Vector3 up() const;
    Fix64Vector3 down() const;

    ListenEvent<> onPositionChanged;
    ListenEvent<> onRotationChanged;
    ListenEvent<> onScaleChanged;
    ListenEvent<> onParentChanged;
    ListenEvent<> onLayerChanged;

    // Destroys the children, detaches from the parent, disposes the body, leaves the scene.
    void Destroy() override;
    void SetDontDestroy() override;

    // A copy in `scene`. The base throws std::logic_error naming the kind: only the kinds that
    // the scene file places can be copied this way.
    virtual CSRef<SceneObject> Instantiate(const CSRef<Scene>& scene);
    // The kind's own data (the "资源实例" element of the scene file, or a template's data).
    virtual void ReadXml(platform::XmlReader& reader);
    virtual void WriteXml(platform::XmlWriter& writer) const;
    // Per-placement data after the resource part of a scene-file entry; no kind has any.
    virtual void ReadSceneXml(platform::XmlReader& reader);
    virtual void WriteSceneXml(platform::XmlWriter& writer) const;
    // The kind's name in scene files: a text the program keeps, so reading it makes nothing.
    virtual std::string_view GetResourceType() const { return "SceneObject"; }
    virtual std::string GetResourceName() const { return {}; }

    // Physics hooks. The copy-back: the body's plane position, the current height, floored to the
    // 0.001 grid (height included); fires onPositionChanged when it changed, pushes nothing back.
    virtual void OnPhyPositionChangedSync();
    virtual void OnBeforPhysicStep() {}
    virtual void OnAfterPhysicStep() {}
    // Whether the kind overrides OnBeforPhysicStep / OnAfterPhysicStep (see TakesPhysicStepHooks).
    bool hasBeforPhysicStep() const { return mHasBeforStep; }
    bool hasAfterPhysicStep() const { return mHasAfterStep; }
    // Whether its physics body exists, and whether it exists and is not static: kept by the body
    // component whenever the body or its type changes, so the walks can test them here.
    bool hasBody() const { return mHasBody; }
    bool hasMovableBody() const { return mHasMovableBody; }
    void NoteBody(bool exists, bool movable);
    // The object's slot in its scene (-1 outside one); set by the scene only.
    int _slot() const { return mSlot; }
    void _SetSlot(int slot) { mSlot = slot; }
    virtual void OnCollisionEnter(const PhyContact& /*contact*/) {}
    virtual void OnCollisionLeave(const PhyContact& /*contact*/) {}

protected:
    // A kind that overrides OnBeforPhysicStep or OnAfterPhysicStep says so in its constructor: the
    // physics walks visit only the objects that have something to do in them.
    void TakesPhysicStepHooks(bool before, bool after) {
        mHasBeforStep = before;
        mHasAfterStep = after;
    }
    // Sets the world position without touching the body or firing the event; false when unchanged.
    bool SetPosition(const Fix64Vector3& pos);
    // The common part of every kind's copy: name + "(Clone)", layer, world placement as a root,
    // and a copy of the body in the target's world.
    void CloneTo(SceneObject& target) const;
    // Called once by Create, right after construction: joins the scene.
    virtual void _OnCreated();

private:
    const SceneObject* LiveParent() const;
    const Fix64Vector3& ParentOffset(const SceneObject& parent) const;
    // A child's world values are worked out when they are read: a change of the parent only marks
    // which of them are out of date (the same ones the parent's change would recompute at once).
    void Refresh() const {
        if (mStale != 0) {
            RefreshWorld();
        }
    }
    void RefreshWorld() const;
    void UpdateWorld(bool posChanged, bool rotChanged, bool scaChanged);
    void UpdateLocal(bool posChanged, bool rotChanged, bool scaChanged);
    // UpdateLocal's two halves: the local values from the world ones, then the children's walk.
    void UpdateLocalValues(bool posChanged, bool rotChanged, bool scaChanged);
    // The children's walk when movesUnseen holds: it only marks the descendants' values.
    void MarkDescendants(bool posChanged, bool rotChanged, bool scaChanged);
    void UpdateToChild(bool posChanged, bool rotChanged, bool scaChanged);
    void AddChild(const CSRef<SceneObject>& child);
    void RemoveChild(const SceneObject* child);
    bool IsSelfOrAncestorOf(const SceneObject* other) const;
    void PushPosition();
    void PushRotation();
    bool ChildrenMoveUnseen() const;

    CSWeakRef<Scene> mScene;
    // The name is shared text: a copy takes its original's "{name}(Clone)", made once per original
    // (a template's when its name is set, any other's at its first copy), so making a weapon or a
    // shot from a template allocates no text.
    std::shared_ptr<const std::string> mName;
    mutable std::shared_ptr<const std::string> mCloneName;
    Fix64Vector3 mLocalPosition = Fix64Vector3::zero;
    Fix64Quaternion mLocalRotation = Fix64Quaternion::identity;
    mutable Fix64Vector3 mScale = Fix64Vector3::one;
    Fix64Vector3 mLocalScale = Fix64Vector3::one;
    CSWeakRef<SceneObject> mParent;
    Children mChildren;
    std::any mUserData;
    Layer mLayer = Layer::All;
    // The last parent-relative offset of the position, P.rotation . (P.scale (*) localPosition), with
    // the values it was made from: while they stay, a child of a moving parent reuses it.
    struct OffsetMemo {
        Fix64Quaternion rotation;
        Fix64Vector3 scale;
        Fix64Vector3 local;
        Fix64Vector3 offset;
        bool valid = false;
    };
    mutable OffsetMemo mOffsetMemo;
    // The marks of mStale.
    static constexpr std::uint8_t kStalePosition = 1;
    static constexpr std::uint8_t kStaleRotation = 2;
    static constexpr std::uint8_t kStaleScale = 4;
    static constexpr std::uint8_t StaleBits(bool pos, bool rot, bool sca) {
        return static_cast<std::uint8_t>((pos ? kStalePosition : 0) | (rot ? kStaleRotation : 0) |
                                         (sca ? kStaleScale : 0));
    }
    CSRef<PhyBody> mPhyBody;
};

template <typename T, typename... A>
CSRef<T> SceneObject::Create(A&&... args) {
    static_assert(std::is_base_of_v<SceneObject, T>, "Create makes scene objects");
    // Heroes and weapons are larger than the common recycled blocks: their room is kept as well.
    CSRef<T> object(std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<A>(args)...));
    static_cast<SceneObject&>(*object)._OnCreated();
    return object;
}
