#pragma once

// Scene: the container of a match's scene objects and its physics world (and the base of Combat).
//
// The object set keeps its members in slots (SlotSet): a new object takes the most recently freed
// slot, else a new one after the last; removing frees a slot and moves nothing; walks go from the
// first slot to the last. A scene that only gained objects walks them in creation order. Every peer
// of a match walks the same order. Membership is by object identity.
//
// A scene is made with CSNew (its objects and world refer back to it through weak handles). Its
// objects join it when they are made (SceneObject::Create) and leave it when destroyed.
//
// The process-wide factory tables make scene-file kinds by resource type: by resource name alone,
// or by reading the kind's own XML. They are filled once at start-up.

#include "combat/SceneObject.h"
#include "combat/SlotSet.h"
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;
class PhyWorld;

namespace platform {
class XmlReader;
class XmlWriter;
} // namespace platform

class Scene : public CSObject {
public:
    using CreateSceneObjectByResNameFunc =
        std::function<CSRef<SceneObject>(const CSRef<Scene>& scene, std::string_view resName)>;
    using CreateSceneObjectByXmlFunc =
        std::function<CSRef<SceneObject>(const CSRef<Scene>& scene, platform::XmlReader& reader)>;

    // Identity of the object, not the handle's null test (a destroyed object is still itself).
    struct IdentityHash {
        std::size_t operator()(const CSRef<SceneObject>& o) const noexcept {
            return std::hash<const void*>{}(o.get());
        }
    };
    struct IdentityEqual {
        bool operator()(const CSRef<SceneObject>& a, const CSRef<SceneObject>& b) const noexcept {
            return a.get() == b.get();
        }
    };
    using SceneObjectSet = SlotSet<CSRef<SceneObject>, IdentityHash, IdentityEqual>;

    Scene();
    ~Scene() override;

    const std::string& name() const { return mName; }
    void name(std::string value) { mName = std::move(value); }
    const SceneObjectSet& sceneObjects() const { return mSceneObjects; }
    // The members by slot (null for a free slot), so in set order: a walk that only tests the
    // objects reads them without taking handles.
    const std::vector<SceneObject*>& sceneObjectSlots() const { return mSlots; }
    // Beside every slot, which physics walks its object takes part in (kWalksBeforeStep,
    // kWalksAfterStep; 0 for a free slot): a walk scans these bytes and reads only its objects.
    static constexpr std::uint8_t kWalksBeforeStep = 1;
    static constexpr std::uint8_t kWalksAfterStep = 2;
    const std::vector<std::uint8_t>& slotWalks() const { return mSlotWalks; }
    // What an object's kind and body say of its walks.
    static std::uint8_t WalksOf(const SceneObject& sobj);
    const CSRef<PhyWorld>& phyWorld() const { return mPhyWorld; }

    // Destroys every object (in set order), then the physics world.
    void Destroy() override;
    // Marks the scene and then every object persistent.
    void SetDontDestroy() override;
    // Instantiates every object, in set order, into `target`.
    virtual void CloneTo(const CSRef<Scene>& target);

    // The scene file: a "场景" element (see SceneFile.cpp).
    virtual void ReadXml(platform::XmlReader& reader);
    virtual void WriteXml(platform::XmlWriter& writer) const;

    // Called by SceneObject only. Adding an object twice logs "{0} 已经在场景中"; removing one that
    // is not there logs "移除不存在的SceneObject {0}".
    void _AddSceneObject(const CSRef<SceneObject>& sobj);
    void _RemoveSceneObject(SceneObject* sobj);
    // Called by SceneObject when its body appears, goes, or turns static or movable.
    void _NoteWalks(const SceneObject& sobj);

    // Finds, in set order.
    CSRef<SceneObject> FindSceneObjectByName(std::string_view name) const;
    std::vector<CSRef<SceneObject>> FindSceneObjectsByName(std::string_view name) const;
    template <typename T>
    CSRef<T> FindSceneObjectByType() const;
    template <typename T>
    std::vector<CSRef<T>> FindSceneObjectsByType() const;

    // A second factory for the same resource type throws std::invalid_argument; the first stays.
    static void RegisterCreateResourceByResName(std::string resType, CreateSceneObjectByResNameFunc f);
    static void RegisterCreateResourceByXml(std::string resType, CreateSceneObjectByXmlFunc f);
    static void ClearCreateSceneObjectFunc();
    // Null when the kind has no factory.
    CSRef<SceneObject> CreateSceneObjectByResName(std::string_view resType, std::string_view resName);
    CSRef<SceneObject> CreateSceneObjectByXml(std::string_view resType, platform::XmlReader& reader);

    // The objects in set order, copied into `out`, for walks that call out to the objects.
    void CopySceneObjects(std::vector<CSRef<SceneObject>>& out) const;
    // Changes whenever an object joins or leaves.
    std::uint64_t sceneObjectsVersion() const { return mVersion; }
    // Members whose kind has a before-step hook (SceneObject::hasBeforPhysicStep).
    std::size_t beforStepHookCount() const { return mBeforStepHooks; }

private:
    CSRef<Scene> Self();
    // Reads one entry and its children. `parent` is the object made by the enclosing entry (null for a
    // root entry or under an entry that made none); `depth` counts the entries around this one.
    CSRef<SceneObject> ReadXmlSceneObject(platform::XmlReader& reader, const CSRef<SceneObject>& parent,
                                          int depth);
    void WriteXmlSceneObject(platform::XmlWriter& writer, const SceneObject& sobj) const;

    std::string mName = "场景名字";
    SceneObjectSet mSceneObjects;
    std::vector<SceneObject*> mSlots;
    std::vector<std::uint8_t> mSlotWalks;
    CSRef<PhyWorld> mPhyWorld;
    std::uint64_t mVersion = 0;
    std::size_t mBeforStepHooks = 0;
};

template <typename T>
CSRef<T> Scene::FindSceneObjectByType() const {
    for (const CSRef<SceneObject>& sobj : mSceneObjects) {
        if (auto found = CSDynamicCast<T>(sobj); found.get() != nullptr) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<CSRef<T>> Scene::FindSceneObjectsByType() const {
    std::vector<CSRef<T>> found;
    for (const CSRef<SceneObject>& sobj : mSceneObjects) {
        if (auto t = CSDynamicCast<T>(sobj); t.get() != nullptr) {
            found.push_back(std::move(t));
        }
    }
    return found;
}
