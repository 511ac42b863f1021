// Copies of object hierarchies (Instantiate) and prefab templates.

#include "ConsoleCapture.h"
#include "HookRecorder.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::GameObject;
using engine::Handle;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Holds references to an object, to a component, and to something outside the copied hierarchy.
class Linker : public engine::Component {
public:
    Handle<GameObject> target;
    Handle<HookRecorder> recorder;
    Handle<GameObject> outside;
    int value = 0;
    // What the references pointed at when the copy woke up.
    std::string seenInAwake;

protected:
    void Awake() override { seenInAwake = target ? target->GetName() : "none"; }
    void VisitReferences(engine::ReferenceVisitor& visit) override {
        visit(target);
        visit(recorder);
        visit(outside);
    }
};

class NotCopyable : public engine::Component {
public:
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
};

class CloneTest : public testing::Test {
protected:
    Journal Take() { return std::exchange(*journal, {}); }

    engine::TestHost host;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(CloneTest, CopiesTheHierarchyAndRemapsReferencesInsideIt) {
    auto outside = GameObject::Create("Outside");
    auto original = GameObject::Create("Window");
    auto title = GameObject::Create("Title", original);
    auto recorder = title->AddComponent<HookRecorder>(journal, "title");
    auto linker = original->AddComponent<Linker>();
    linker->target = title;
    linker->recorder = recorder;
    linker->outside = outside;
    linker->value = 7;
    original->SetLayer(5);
    title->GetTransform().SetLocalPosition({1, 2, 3});

    auto copy = GameObject::Instantiate(original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "Window(Clone)");
    EXPECT_EQ(copy->GetLayer(), 5);
    auto copiedTitle = copy->FindChild("Title");
    ASSERT_TRUE(copiedTitle);
    EXPECT_NE(copiedTitle, title);
    EXPECT_EQ(copiedTitle->GetTransform().GetLocalPosition(), engine::Vector3(1, 2, 3));

    auto copiedLinker = copy->GetComponent<Linker>();
    ASSERT_TRUE(copiedLinker);
    EXPECT_NE(copiedLinker, linker);
    EXPECT_EQ(copiedLinker->value, 7);
    EXPECT_EQ(copiedLinker->target, copiedTitle);
    EXPECT_EQ(copiedLinker->recorder, copiedTitle->GetComponent<HookRecorder>());
    EXPECT_EQ(copiedLinker->outside, outside) << "references outside the copy are kept";
    EXPECT_EQ(copiedLinker->seenInAwake, "Title") << "hooks run after remapping";
    // The original is untouched.
    EXPECT_EQ(linker->target, title);
    EXPECT_EQ(linker->recorder, recorder);
}

TEST_F(CloneTest, CopyWakesUpOnlyOnceComplete) {
    auto original = GameObject::Create("Root");
    original->AddComponent<HookRecorder>(journal, "root");
    auto child = GameObject::Create("Child", original);
    child->AddComponent<HookRecorder>(journal, "child");
    auto inactive = GameObject::Create("Inactive", original);
    inactive->SetActive(false);
    inactive->AddComponent<HookRecorder>(journal, "inactive");
    Take();

    auto copy = GameObject::Instantiate(original);
    EXPECT_THAT(Take(), ElementsAre("root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"));
    EXPECT_FALSE(copy->FindChild("Inactive")->IsActiveSelf());
    host.Step();
    EXPECT_THAT(Take(), ElementsAre("root.Start", "child.Start", "root.Start", "child.Start", "root.Update",
                                    "child.Update", "root.Update", "child.Update", "root.LateUpdate",
                                    "child.LateUpdate", "root.LateUpdate", "child.LateUpdate"));
}

TEST_F(CloneTest, CopyPlacement) {
    auto parent = GameObject::Create("Parent");
    parent->GetTransform().SetLocalPosition({100, 0, 0});
    auto original = GameObject::Create("Original", parent);
    original->GetTransform().SetLocalPosition({1, 0, 0});
    auto holder = GameObject::Create("Holder");
    holder->GetTransform().SetLocalPosition({0, 50, 0});

    // Without a parent: a root at the original's world pose.
    auto loose = GameObject::Instantiate(original);
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(loose->GetTransform().GetPosition(), engine::Vector3(101, 0, 0));
    // With a parent: the original's local pose under it.
    auto placed = GameObject::Instantiate(original, holder);
    EXPECT_EQ(placed->GetParent(), holder);
    EXPECT_EQ(placed->GetTransform().GetPosition(), engine::Vector3(1, 50, 0));
}

TEST_F(CloneTest, ComponentThatCannotBeCopiedIsLeftOut) {
    ConsoleCapture console;
    auto original = GameObject::Create("Original");
    original->AddComponent<NotCopyable>();
    original->AddComponent<Linker>();
    auto copy = GameObject::Instantiate(original);
    EXPECT_EQ(copy->GetComponent<NotCopyable>(), nullptr);
    EXPECT_TRUE(copy->GetComponent<Linker>());
    EXPECT_EQ(console.Errors("NotCopyable on 'Original' cannot be copied"), 1);
}

TEST_F(CloneTest, PrefabTemplatesAreInertAndTheirCopiesLive) {
    auto& resources = host.GetEngine().GetResources();
    int builds = 0;
    resources.RegisterPrefab("UIs/UIMessageBox", [&](const Handle<GameObject>& root) {
        ++builds;
        root->AddComponent<HookRecorder>(journal, "box");
        auto text = GameObject::Create("Text", root);
        text->AddComponent<Linker>()->target = root;
    });

    auto prefab = resources.LoadPrefab("UIs/UIMessageBox");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->GetName(), "UIMessageBox");
    EXPECT_EQ(resources.LoadPrefab("UIs/UIMessageBox"), prefab) << "built once";
    EXPECT_EQ(builds, 1);
    host.Step();
    EXPECT_THAT(Take(), IsEmpty()) << "templates never get hooks";
    EXPECT_EQ(GameObject::Find("UIMessageBox"), nullptr);

    auto window = GameObject::Instantiate(prefab);
    EXPECT_THAT(Take(), ElementsAre("box.Awake", "box.OnEnable"));
    EXPECT_EQ(window->FindChild("Text")->GetComponent<Linker>()->target, window);
    EXPECT_EQ(GameObject::Find("UIMessageBox(Clone)"), window);
}

TEST_F(CloneTest, ACopiedCanvasDrawsItsElementsOnce) {
    auto& resources = host.GetEngine().GetResources();
    resources.RegisterPrefab("UIs/Window", [](const Handle<GameObject>& root) {
        root->AddComponent<engine::ui::RectTransform>();
        root->AddComponent<engine::ui::Canvas>();
        auto label = GameObject::Create("Label", root);
        label->AddComponent<engine::ui::RectTransform>();
        label->AddComponent<engine::ui::Text>()->SetText("一次");
    });
    GameObject::Instantiate(resources.LoadPrefab("UIs/Window"));
    host.Step();
    int drawn = 0;
    for (const auto& item : host.GetRecord().GetLastFrame().ui) {
        drawn += item.path == "Window(Clone)/Label" ? 1 : 0;
    }
    EXPECT_EQ(drawn, 1) << "a copy joins each of its systems once";
}

TEST_F(CloneTest, PrefabThatFailsToBuildGivesNothing) {
    ConsoleCapture console;
    auto& resources = host.GetEngine().GetResources();
    resources.RegisterPrefab("Broken", [](const Handle<GameObject>&) { throw std::runtime_error("no art"); });
    resources.RegisterPrefab("Recursive",
                             [&resources](const Handle<GameObject>&) { resources.LoadPrefab("Recursive"); });
    EXPECT_EQ(resources.LoadPrefab("Broken"), nullptr);
    EXPECT_EQ(resources.LoadPrefab("Recursive")->GetName(), "Recursive");
    EXPECT_EQ(resources.LoadPrefab("Missing"), nullptr);
    EXPECT_EQ(console.Errors("'Broken' could not be built: no art"), 1);
    EXPECT_EQ(console.Errors("uses itself"), 1);
}

TEST_F(CloneTest, TemplatesAndLiveObjectsDoNotMix) {
    ConsoleCapture console;
    auto& resources = host.GetEngine().GetResources();
    resources.RegisterPrefab("Template", [](const Handle<GameObject>&) {});
    auto prefab = resources.LoadPrefab("Template");
    auto live = GameObject::Create("Live");
    live->SetParent(prefab);
    prefab->SetParent(live);
    EXPECT_EQ(live->GetParent(), nullptr);
    EXPECT_EQ(prefab->GetParent(), nullptr);
    EXPECT_EQ(console.Errors("not both templates"), 2);
}

} // namespace
