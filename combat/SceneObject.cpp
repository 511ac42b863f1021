/*
 * Keeps an object's world and parent-local transforms, its physics body, its children and its
 * listeners in step. A world setter writes the world field, derives the local one and walks the
 * children; a local setter goes the other way, leaving a child's world values marked in mStale
 * until a read clears the marks through RefreshWorld. Setters of both kinds refresh first, so the
 * new value is compared with current numbers. Attaching and detaching run the same walk, and
 * Destroy detaches through them. The body's simulated position comes back through
 * OnPhyPositionChangedSync, which skips the push to the object's own body.
 */
#include "combat/SceneObject.h"

#include "combat/Scene.h"
#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyUtil.h"
#include "foundation/DiagnosticText.h"
#include "foundation/Util.h"

#include <stdexcept>
#include <typeinfo>

namespace {

// Live: not null and not destroyed.
template <typename T>
bool Alive(const T& handle) {
    return static_cast<bool>(handle);
}

// Component by component (the quaternion's own == also calls q and -q equal).
bool SameBits(const Fix64Quaternion& a, const Fix64Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The static is made on the first call and then shared, so constructing an object with the default
// name allocates no text.
const std::shared_ptr<const std::string>& DefaultName() {
    static const auto name = std::make_shared<const std::string>("SceneObject");
    return name;
}

// Must stay equal to what CloneNameOf gives for DefaultName: the constructors set the two names
// side by side without calling it.
const std::shared_ptr<const std::string>& DefaultCloneName() {
    static const auto name = std::make_shared<const std::string>("SceneObject(Clone)");
    return name;
}

std::shared_ptr<const std::string> CloneNameOf(const std::string& name) {
    return std::make_shared<const std::string>(name + "(Clone)");
}

// An event without listeners has nothing to do: the walks of a moving hero's children skip it.
void Announce(ListenEvent<>& event) {
    if (!event.isEmpty()) {
        event.Fire();
    }
}

} // namespace

// mPhyBody is the last member of the class, so the other fields already hold their values when
// PhyBody receives this. Moving its declaration up would change that.
SceneObject::SceneObject()
    : mName(DefaultName())
    , mCloneName(DefaultCloneName())
    , mPhyBody(CSNew<PhyBody>(this)) {}

SceneObject::SceneObject(const CSRef<Scene>& scene)
    : mScene(scene)
    , mName(DefaultName())
    , mCloneName(DefaultCloneName())
    , mPhyBody(CSNew<PhyBody>(this)) {}

void SceneObject::name(std::string value) {
    // Has to come before the next line, which moves value away and leaves no dependable text to
    // build the clone name from.
    mCloneName = CloneNameOf(value);
    mName = std::make_shared<const std::string>(std::move(value));
}

SceneObject::~SceneObject() = default;

// A template's mScene locks to nothing, so it joins no scene. Locking a weak reference made from
// this needs an existing owner, so the constructor is too early for this step.
void SceneObject::_OnCreated() {
    if (const CSRef<Scene> s = mScene.lock(); Alive(s)) {
        s->_AddSceneObject(CSWeakRef<SceneObject>(this).lock());
    }
}

// The scene is told only when movability flips and the object has a slot. Gaining a static body
// therefore changes mHasBody alone, and with mSlot at -1 only the flags are updated.
void SceneObject::NoteBody(bool exists, bool movable) {
    mHasBody = exists;
    if (movable != mHasMovableBody) {
        mHasMovableBody = movable;
        if (Scene* s = mScene.get(); s != nullptr && mSlot >= 0) {
            s->_NoteWalks(*this);
        }
    }
}

CSRef<Scene> SceneObject::scene() const {
    return mScene.lock();
}

CSRef<SceneObject> SceneObject::parent() const {
    return mParent.lock();
}

// --- transform ---------------------------------------------------------------------------------

// The live parent, read in place: the transform walks hold no handle to it.
const SceneObject* SceneObject::LiveParent() const {
    const SceneObject* p = mParent.get();
    return p != nullptr && !p->isDestroyed() ? p : nullptr;
}

// Expects the parent to be refreshed already, since it reads the parent's world fields directly.
// If the parent only slides from (1,0,0) to (2,0,0), its rotation and scale still match the memo,
// and the caller just adds the stored offset to the new position.
const Fix64Vector3& SceneObject::ParentOffset(const SceneObject& parent) const {
    OffsetMemo& m = mOffsetMemo;
    // The rotation is compared by component because q and -q count as equal under ==, and the memo
    // should only stand in for a product of exactly the same inputs.
    if (!m.valid || !SameBits(m.rotation, parent.mRotation) || !(m.scale == parent.mScale) ||
        !(m.local == mLocalPosition)) {
        m.rotation = parent.mRotation;
        m.scale = parent.mScale;
        m.local = mLocalPosition;
        m.offset = parent.mRotation * (parent.mScale * mLocalPosition);
        m.valid = true;
    }
    return m.offset;
}

// Recurses up the chain through the parent's Refresh, stopping at the first ancestor with no
// marks, then works out only the marked values. The marks are copied before being cleared because
// the branches below still test them. The order of the three branches is free: each reads the
// parent's world values and this object's local ones, not a world value computed here.
void SceneObject::RefreshWorld() const {
    const std::uint8_t stale = mStale;
    mStale = 0;
    if (const SceneObject* p = LiveParent(); p != nullptr) {
        p->Refresh();
        if ((stale & kStaleScale) != 0) {
            mScale = p->mScale * mLocalScale;
        }
        if ((stale & kStaleRotation) != 0) {
            mRotation = p->mRotation * mLocalRotation;
        }
        if ((stale & kStalePosition) != 0) {
            mPosition = p->mPosition + ParentOffset(*p);
        }
    } else {
        // With no live parent, all three values are copied whatever the marks say. This also
        // covers a child whose parent was destroyed before the marks were worked off.
        mPosition = mLocalPosition;
        mRotation = mLocalRotation;
        mScale = mLocalScale;
    }
}

void SceneObject::UpdateWorld(bool posChanged, bool rotChanged, bool scaChanged) {
    // A root's world values are its local ones at once; a child's are worked out when read, from
    // the parent's values of that moment (every later change of the parent marks them again).
    if (LiveParent() == nullptr) {
        mStale = 0;
        mPosition = mLocalPosition;
        mRotation = mLocalRotation;
        mScale = mLocalScale;
    } else {
        // Or-ed in, not assigned, so a mark left by an earlier change that nobody has read yet
        // survives.
        mStale |= StaleBits(posChanged, rotChanged, scaChanged);
    }
    // A child's position hangs on the parent's rotation and scale as well, so any of the three
    // changes puts it out of date. Turning a parent by 90 degrees swings a child at local (1,0,0)
    // around it although the parent's own position stays put.
    UpdateToChild(posChanged || rotChanged || scaChanged, rotChanged, scaChanged);
}

void SceneObject::UpdateLocal(bool posChanged, bool rotChanged, bool scaChanged) {
    UpdateLocalValues(posChanged, rotChanged, scaChanged);
    UpdateToChild(posChanged || rotChanged || scaChanged, rotChanged, scaChanged);
}

// The caller has already written the new world value; this inverts the parent's transform to find
// the local one. With an unrotated parent at (10,0,0) and scale 2, a child placed at world
// (14,0,0) gets local (14 - 10) / 2 = 2 on x.
void SceneObject::UpdateLocalValues(bool posChanged, bool rotChanged, bool scaChanged) {
    if (const SceneObject* p = LiveParent(); p != nullptr) {
        p->Refresh();
        // Scale excludes the other two: the callers pass either scale alone or position and
        // rotation without it. A call with all three flags set would leave the local position and
        // rotation untouched.
        if (scaChanged) {
            mLocalScale = mScale / p->mScale;
        } else if (posChanged || rotChanged) {
            const Fix64Quaternion inv = Fix64Quaternion::Inverse(p->mRotation);
            if (rotChanged) {
                mLocalRotation = inv * mRotation;
            }
            if (posChanged) {
                mLocalPosition = (inv * (mPosition - p->mPosition)) / p->mScale;
            }
        }
    } else {
        // A root's placement lives in its world fields, so the local ones go back to neutral
        // whichever flag is set.
        mLocalPosition = Fix64Vector3::zero;
        mLocalRotation = Fix64Quaternion::identity;
        mLocalScale = Fix64Vector3::one;
    }
}

// Fires no events, tells no bodies and takes no handles, so it is only right after movesUnseen has
// answered true. Below the first level the position flag also covers rotation and scale, as in
// UpdateToChild.
void SceneObject::MarkDescendants(bool posChanged, bool rotChanged, bool scaChanged) {
    const std::uint8_t stale = StaleBits(posChanged, rotChanged, scaChanged);
    for (const CSRef<SceneObject>& child : mChildren) {
        child->mStale |= stale;
        if (!child->mChildren.empty()) {
            child->MarkDescendants(posChanged || rotChanged || scaChanged, rotChanged, scaChanged);
        }
    }
}

void SceneObject::UpdateToChild(bool posChanged, bool rotChanged, bool scaChanged) {
    // By index: a listener may attach or detach children meanwhile. A child is held while listeners
    // of its own or of its children may run (they may detach or drop it); a quiet leaf, the usual
    // case, only has its values marked and its body told, which lets nothing go.
    const std::uint8_t stale = StaleBits(posChanged, rotChanged, scaChanged);
    // Under a destroyed parent the shortcut below is closed: such a child has no live parent and
    // must go through UpdateWorld, which gives it its local values as world values.
    const bool live = !isDestroyed();
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        SceneObject* child = mChildren[i].get();
        const bool heard = (posChanged && !child->onPositionChanged.isEmpty()) ||
                           (rotChanged && !child->onRotationChanged.isEmpty()) ||
                           (scaChanged && !child->onScaleChanged.isEmpty());
        const bool leaf = child->mChildren.empty();
        if (live && leaf && !heard && !child->mHasBody) {
            // A quiet leaf without a body: only its world values wait for the next read.
            child->mStale |= stale;
            continue;
        }
        // Taken before UpdateWorld, because that call already walks the grandchildren and may run
        // their listeners.
        const CSRef<SceneObject> hold = heard || !leaf ? mChildren[i] : nullptr;
        child->UpdateWorld(posChanged, rotChanged, scaChanged);
        if (posChanged) {
            child->PushPosition();
            Announce(child->onPositionChanged);
        }
        if (rotChanged) {
            child->PushRotation();
            Announce(child->onRotationChanged);
        }
        if (scaChanged) {
            Announce(child->onScaleChanged);
        }
    }
}

void SceneObject::PushPosition() {
    if (Alive(mPhyBody)) {
        mPhyBody->OnSceneObjectPositionChanged();
    }
}

void SceneObject::PushRotation() {
    if (Alive(mPhyBody)) {
        mPhyBody->OnSceneObjectRotationChanged();
    }
}

// Moves the children but leaves this object's own body and event to the caller. position() adds
// both, the copy-back from physics only the event.
bool SceneObject::SetPosition(const Fix64Vector3& pos) {
    Refresh();
    if (pos == mPosition) {
        return false;
    }
    mPosition = pos;
    UpdateLocal(true, false, false);
    return true;
}

void SceneObject::position(const Fix64Vector3& value) {
    if (!SetPosition(value)) {
        return;
    }
    // The body is told before the event fires, so listeners run with the body already notified.
    PushPosition();
    Announce(onPositionChanged);
}

void SceneObject::rotation(const Fix64Quaternion& value) {
    Refresh();
    // The quaternion's == treats q and -q as the same, so setting the negated rotation counts as
    // no change and fires nothing.
    if (value == mRotation) {
        return;
    }
    mRotation = value;
    UpdateLocal(false, true, false);
    PushRotation();
    Announce(onRotationChanged);
}

bool SceneObject::movesUnseen() const {
    return !isDestroyed() && onPositionChanged.isEmpty() && onRotationChanged.isEmpty() &&
           ChildrenMoveUnseen();
}

bool SceneObject::ChildrenMoveUnseen() const {
    for (const CSRef<SceneObject>& child : mChildren) {
        // Scale listeners are not asked about, since moving and turning leave every scale as it
        // is. One descendant that fails the test ends the search for the whole tree.
        if (child->mHasBody || child->isDestroyed() || !child->onPositionChanged.isEmpty() ||
            !child->onRotationChanged.isEmpty() || !child->ChildrenMoveUnseen()) {
            return false;
        }
    }
    return true;
}

bool SceneObject::MoveAndTurnUnseen(const Fix64Vector3& pos, const Fix64Quaternion& rot) {
    if (!movesUnseen()) {
        return false;
    }
    Refresh();
    // With at least one half unchanged there is nothing to merge: the setter for that half returns
    // at once and the other does a normal single change. The answer is true even if neither
    // changed.
    if (pos == mPosition || rot == mRotation) {
        position(pos);
        rotation(rot);
        return true;
    }
    // The two changes one after the other would only mark the descendants' world values out of
    // date twice (nothing of theirs listens or has a body) and move the body twice to the same end.
    mPosition = pos;
    mRotation = rot;
    // Both world fields must be written before this, as the local position and rotation are
    // derived from them together.
    UpdateLocalValues(true, true, false);
    MarkDescendants(true, true, false);
    if (Alive(mPhyBody)) {
        mPhyBody->OnSceneObjectPlaced();
    }
    return true;
}

void SceneObject::scale(const Fix64Vector3& value) {
    Refresh();
    if (value == mScale) {
        return;
    }
    mScale = value;
    UpdateLocal(false, false, true);
    Announce(onScaleChanged);
}

void SceneObject::localPosition(const Fix64Vector3& value) {
    Refresh();
    if (value == mLocalPosition) {
        return;
    }
    mLocalPosition = value;
    // For a child this only marks the world position, which the next read works out; a root gets
    // it at once.
    UpdateWorld(true, false, false);
    PushPosition();
    Announce(onPositionChanged);
}

void SceneObject::localRotation(const Fix64Quaternion& value) {
    Refresh();
    if (value == mLocalRotation) {
        return;
    }
    mLocalRotation = value;
    UpdateWorld(false, true, false);
    PushRotation();
    Announce(onRotationChanged);
}

void SceneObject::localScale(const Fix64Vector3& value) {
    Refresh();
    if (value == mLocalScale) {
        return;
    }
    mLocalScale = value;
    UpdateWorld(false, false, true);
    Announce(onScaleChanged);
}

bool SceneObject::IsSelfOrAncestorOf(const SceneObject* other) const {
    if (mChildren.empty()) {
        return other == this; // a leaf is nobody's ancestor: no walk up a long chain
    }
    // Climbs from other towards its root, so the cost follows the depth of that chain and not the
    // size of this subtree. Stops at a destroyed ancestor.
    for (const SceneObject* o = other; o != nullptr;) {
        if (o == this) {
            return true;
        }
        const CSRef<SceneObject> up = o->mParent.lock();
        o = Alive(up) ? up.get() : nullptr;
    }
    return false;
}

void SceneObject::parent(const CSRef<SceneObject>& value) {
    if (Alive(value) && !CSObject::Equal(value->scene().get(), scene().get())) {
        Util::LogError("不同场景的物体不允许挂接");
        return;
    }
    const CSRef<SceneObject> current = mParent.lock();
    if (CSObject::Equal(value.get(), current.get())) {
        return;
    }
    // Without this test the parent links could form a loop, and the recursive walks over children
    // and the climb in RefreshWorld would not end.
    if (Alive(value) && IsSelfOrAncestorOf(value.get())) {
        Util::LogError("refusing to attach " + *mName + " under itself or one of its own children");
        return;
    }
    // Done while the old parent is still held in current, so each object sits in at most one
    // children list when the new link is made.
    if (Alive(current)) {
        current->RemoveChild(this);
    }
    mParent = value;
    if (Alive(value)) {
        value->AddChild(CSWeakRef<SceneObject>(this).lock());
    }
    // The local values are kept and the world ones follow from them: a child at local (2,0,0) that
    // is detached lands at world (2,0,0), wherever its parent stood.
    UpdateWorld(true, true, true);
    Announce(onParentChanged);
}

void SceneObject::AddChild(const CSRef<SceneObject>& child) {
    if (child.get() != nullptr) {
        mChildren.push_back(child);
    }
}

// Erases the first match and keeps the order of the others; an object that is not in the list
// changes nothing. Returns at once because erase invalidates the iterator.
void SceneObject::RemoveChild(const SceneObject* child) {
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (it->get() == child) {
            mChildren.erase(it);
            return;
        }
    }
}

void SceneObject::layer(Layer value) {
    if (value.layer() == mLayer.layer()) {
        return;
    }
    mLayer = value;
    if (Alive(mPhyBody)) {
        mPhyBody->OnSceneObjectLayerChanged();
    }
    Announce(onLayerChanged);
}

Fix64Vector3 SceneObject::forward() const {
    // Goes through rotation() and not mRotation, so a pending change of the parent is worked in
    // first. The five getters below do the same.
    return rotation() * Fix64Vector3::forward;
}
Fix64Vector3 SceneObject::back() const {
    return rotation() * Fix64Vector3::back;
}
Fix64Vector3 SceneObject::left() const {
    return rotation() * Fix64Vector3::left;
}
Fix64Vector3 SceneObject::right() const {
    return rotation() * Fix64Vector3::right;
}
Fix64Vector3 SceneObject::up() const {
    return rotation() * Fix64Vector3::up;
}
Fix64Vector3 SceneObject::down() const {
    return rotation() * Fix64Vector3::down;
}

// --- life ----------------------------------------------------------------------------------------

void SceneObject::Destroy() {
    if (isDestroyed()) {
        return;
    }
    // Leaving the scene may drop the last owner.
    const CSRef<SceneObject> keepAlive = CSWeakRef<SceneObject>(this).lock();
    // A copy, because each child's Destroy detaches it and so erases it from mChildren during the
    // loop.
    const Children children = mChildren;
    for (const CSRef<SceneObject>& child : children) {
        child->Destroy();
    }
    if (Alive(mParent)) {
        parent(nullptr);
    }
    // No null test is needed as both constructors make the body component.
    mPhyBody->Destroy();
    if (Scene* s = mScene.get(); s != nullptr) {
        s->_RemoveSceneObject(this);
    }
    // Comes last, so detaching and leaving the scene still run on an object that is not yet marked
    // destroyed.
    CSObject::Destroy();
}

void SceneObject::SetDontDestroy() {
    CSObject::SetDontDestroy();
    mPhyBody->SetDontDestroy();
}

CSRef<SceneObject> SceneObject::Instantiate(const CSRef<Scene>& /*scene*/) {
    throw std::logic_error("Instantiate is not implemented by " + TypeNameText(typeid(*this)));
}

// The base kind has no data: reading takes nothing from the reader, and writing leaves the
// surrounding element empty.
void SceneObject::ReadXml(platform::XmlReader& /*reader*/) {}
void SceneObject::WriteXml(platform::XmlWriter& /*writer*/) const {}
void SceneObject::ReadSceneXml(platform::XmlReader& /*reader*/) {}
void SceneObject::WriteSceneXml(platform::XmlWriter& /*writer*/) const {}

// The target should be a fresh root: its world fields are written directly, with no walk, no
// position event and no change to a parent link. Children, parent and user data are not copied.
// Names grow with each generation, "Gun" giving "Gun(Clone)" and a copy of that
// "Gun(Clone)(Clone)".
void SceneObject::CloneTo(SceneObject& target) const {
    Refresh();
    if (!mCloneName) {
        mCloneName = CloneNameOf(*mName);
    }
    target.mName = mCloneName;
    target.mCloneName.reset(); // made at the copy's own first copy
    target.layer(mLayer);
    target.mPosition = mPosition;
    target.mRotation = mRotation;
    target.mScale = mScale;
    target.mStale = 0;
    target.mLocalPosition = Fix64Vector3::zero;
    target.mLocalRotation = Fix64Quaternion::identity;
    target.mLocalScale = Fix64Vector3::one;
    mPhyBody->CloneTo(*target.mPhyBody);
}

void SceneObject::OnPhyPositionChangedSync() {
    const b2Body* body = mPhyBody->body();
    if (body == nullptr) {
        return;
    }
    // The plane position comes from the body and the height from this object, since the body is
    // two-dimensional. On the 0.001 grid 1.2341 and 1.2349 both become 1.234, so a drift that
    // small fires no event.
    const Fix64Vector3 v = Util::FixAccuracy(PhyUtil::V2ConvertV3(body->GetPosition(), position().y));
    // Uses SetPosition and not position(), which would send the rounded value back into the body
    // and overwrite its finer one.
    if (SetPosition(v)) {
        Announce(onPositionChanged);
    }
}
