#include "combat/Scene.h"

#include "combat/SceneObject.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/DiagnosticText.h"
#include "foundation/Util.h"

#include <map>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace {

template <typename F>
using FactoryTable = std::map<std::string, F, std::less<>>;

FactoryTable<Scene::CreateSceneObjectByResNameFunc>& ByResName() {
    static FactoryTable<Scene::CreateSceneObjectByResNameFunc> table;
    return table;
}

FactoryTable<Scene::CreateSceneObjectByXmlFunc>& ByXml() {
    static FactoryTable<Scene::CreateSceneObjectByXmlFunc> table;
    return table;
}

// Room for the members of a running match (its map, heroes, weapons and shots in flight), taken with
// the scene so that joining members do not grow the set inside a tick.
constexpr int kReservedMembers = 1024;

} // namespace

Scene::Scene()
    : mPhyWorld(CSNew<PhyWorld>(this)) {
    mSceneObjects.Reserve(kReservedMembers);
    mSlots.reserve(kReservedMembers);
    mSlotWalks.reserve(kReservedMembers);
}

Scene::~Scene() = default;

CSRef<Scene> Scene::Self() {
    return CSWeakRef<Scene>(this).lock();
}

void Scene::Destroy() {
    if (isDestroyed()) {
        return;
    }
    const CSRef<Scene> keepAlive = Self();
    std::vector<CSRef<SceneObject>> objects;
    CopySceneObjects(objects);
    for (const CSRef<SceneObject>& sobj : objects) {
        sobj->Destroy();
    }
    mSceneObjects.Clear();
    mSlots.clear();
    mSlotWalks.clear();
    ++mVersion;
    mPhyWorld->Destroy();
    CSObject::Destroy();
}

void Scene::SetDontDestroy() {
    CSObject::SetDontDestroy();
    for (const CSRef<SceneObject>& sobj : mSceneObjects) {
        sobj->SetDontDestroy();
    }
}

void Scene::CloneTo(const CSRef<Scene>& target) {
    std::vector<CSRef<SceneObject>> objects;
    CopySceneObjects(objects);
    for (const CSRef<SceneObject>& sobj : objects) {
        sobj->Instantiate(target);
    }
}

void Scene::_AddSceneObject(const CSRef<SceneObject>& sobj) {
    if (sobj.get() == nullptr) {
        Util::LogError("a scene object joins its scene through SceneObject::Create");
        return;
    }
    if (!mSceneObjects.Add(sobj)) {
        const SceneObject& object = *sobj;
        Util::LogError(TypeNameText(typeid(object)) + " 已经在场景中");
        return;
    }
    const auto slot = static_cast<std::size_t>(mSceneObjects.SlotOf(sobj));
    if (slot >= mSlots.size()) {
        mSlots.resize(slot + 1, nullptr);
        mSlotWalks.resize(slot + 1, 0);
    }
    mSlots[slot] = sobj.get();
    mSlotWalks[slot] = WalksOf(*sobj);
    sobj->_SetSlot(static_cast<int>(slot));
    if (sobj->hasBeforPhysicStep()) {
        ++mBeforStepHooks;
    }
    ++mVersion;
}

void Scene::_RemoveSceneObject(SceneObject* sobj) {
    // The set compares identities only, so a handle that does not own anything finds the entry.
    const CSRef<SceneObject> key(std::shared_ptr<SceneObject>(std::shared_ptr<SceneObject>(), sobj));
    if (const int slot = mSceneObjects.SlotOf(key); slot >= 0) {
        mSlots[static_cast<std::size_t>(slot)] = nullptr;
        mSlotWalks[static_cast<std::size_t>(slot)] = 0;
        sobj->_SetSlot(-1);
    }
    if (!mSceneObjects.Remove(key)) {
        Util::LogError("移除不存在的SceneObject " + (sobj != nullptr ? sobj->name() : std::string("null")));
        return;
    }
    if (sobj->hasBeforPhysicStep()) {
        --mBeforStepHooks;
    }
    ++mVersion;
}

std::uint8_t Scene::WalksOf(const SceneObject& sobj) {
    return static_cast<std::uint8_t>(
        (sobj.hasBeforPhysicStep() ? kWalksBeforeStep : 0) |
        (sobj.hasAfterPhysicStep() || sobj.hasMovableBody() ? kWalksAfterStep : 0));
}

void Scene::_NoteWalks(const SceneObject& sobj) {
    const int slot = sobj._slot();
    if (slot >= 0 && static_cast<std::size_t>(slot) < mSlots.size() &&
        mSlots[static_cast<std::size_t>(slot)] == &sobj) {
        mSlotWalks[static_cast<std::size_t>(slot)] = WalksOf(sobj);
    }
}

CSRef<SceneObject> Scene::FindSceneObjectByName(std::string_view name) const {
    for (const CSRef<SceneObject>& sobj : mSceneObjects) {
        if (sobj->name() == name) {
            return sobj;
        }
    }
    return nullptr;
}

std::vector<CSRef<SceneObject>> Scene::FindSceneObjectsByName(std::string_view name) const {
    std::vector<CSRef<SceneObject>> found;
    for (const CSRef<SceneObject>& sobj : mSceneObjects) {
        if (sobj->name() == name) {
            found.push_back(sobj);
        }
    }
    return found;
}

void Scene::RegisterCreateResourceByResName(std::string resType, CreateSceneObjectByResNameFunc f) {
    if (ByResName().contains(resType)) {
        throw std::invalid_argument("a factory for resource type \"" + resType + "\" is already registered");
    }
    ByResName().emplace(std::move(resType), std::move(f));
}

void Scene::RegisterCreateResourceByXml(std::string resType, CreateSceneObjectByXmlFunc f) {
    if (ByXml().contains(resType)) {
        throw std::invalid_argument("a factory for resource type \"" + resType + "\" is already registered");
    }
    ByXml().emplace(std::move(resType), std::move(f));
}

void Scene::ClearCreateSceneObjectFunc() {
    ByResName().clear();
    ByXml().clear();
}

CSRef<SceneObject> Scene::CreateSceneObjectByResName(std::string_view resType, std::string_view resName) {
    const auto it = ByResName().find(resType);
    if (it == ByResName().end()) {
        return nullptr;
    }
    return it->second(Self(), resName);
}

CSRef<SceneObject> Scene::CreateSceneObjectByXml(std::string_view resType, platform::XmlReader& reader) {
    const auto it = ByXml().find(resType);
    if (it == ByXml().end()) {
        return nullptr;
    }
    return it->second(Self(), reader);
}

void Scene::CopySceneObjects(std::vector<CSRef<SceneObject>>& out) const {
    out.clear();
    out.reserve(static_cast<std::size_t>(mSceneObjects.Count()));
    for (const CSRef<SceneObject>& sobj : mSceneObjects) {
        out.push_back(sobj);
    }
}
