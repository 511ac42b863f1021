// The engine's frame structure: phases, component systems, execution order, references of destroyed
// components, cached world transforms and the pending-destroy mark.

#include "ConsoleCapture.h"
#include "HookRecorder.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::FramePhase;
using engine::GameObject;
using engine::Handle;
using engine::Vector3;
using testing::ElementsAre;

namespace {

// Holds a handle to a partner, as a slider and its fill do.
class Partner : public engine::Component {
public:
    Handle<Partner> other;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(other); }
};

class Member;
class MemberSystem : public engine::ComponentSystem<Member> {
public:
    std::vector<std::string> log;

protected:
    void OnJoin(engine::Component& member) override;
    void OnLeave(engine::Component& member) override;
};

class Member : public engine::Component {
public:
    explicit Member(std::string label)
        : mLabel(std::move(label)) {
        JoinsSystem<MemberSystem>();
    }
    const std::string& Label() const { return mLabel; }

private:
    std::string mLabel;
};

void MemberSystem::OnJoin(engine::Component& member) {
    log.push_back("+" + static_cast<Member&>(member).Label());
}
void MemberSystem::OnLeave(engine::Component& member) {
    log.push_back("-" + static_cast<Member&>(member).Label());
}

class LateFirst : public HookRecorder {
public:
    static constexpr int kExecutionOrder = -10;
    using HookRecorder::HookRecorder;
};

class StructureTest : public testing::Test {
protected:
    MemberSystem& Members() { return host.GetEngine().GetWorld().GetSystem<MemberSystem>(); }
    std::vector<std::string> Walk() {
        std::vector<std::string> seen;
        Members().ForEach([&seen](Member& m) { seen.push_back(m.Label()); });
        return seen;
    }

    engine::TestHost host;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(StructureTest, PhasesRunInTheirOrderWithCallbacksAfterTheEnginesWork) {
    std::vector<std::string> seen;
    auto& engine = host.GetEngine();
    for (const FramePhase phase : engine::kFramePhases) {
        engine.AddFrameCallback(phase, [&seen, phase] { seen.emplace_back(engine::FramePhaseName(phase)); });
    }
    auto object = GameObject::Create("A");
    auto recorder = object->AddComponent<HookRecorder>(journal, "a");
    recorder->onUpdate = [&seen](HookRecorder&) {
        seen.emplace_back("a.Update");
    };
    host.Step();
    EXPECT_THAT(seen,
                ElementsAre("PostedMessages", "Input", "Start", "a.Update", "Update", "Routines", "Tweens",
                            "Animation", "LateUpdate", "Layout", "Destroy", "SceneLoads", "Draw", "Save"));
}

TEST_F(StructureTest, FrameCallbacksCanBeRemovedFromInsideAndFailuresAreLogged) {
    ConsoleCapture console;
    auto& engine = host.GetEngine();
    int calls = 0;
    engine::Engine::FrameCallbackId id = 0;
    id = engine.AddFrameCallback(FramePhase::PostedMessages, [&] {
        ++calls;
        engine.RemoveFrameCallback(id);
    });
    engine.AddFrameCallback(FramePhase::Layout, [] { throw std::runtime_error("bad layout"); });
    host.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(console.Errors("phase Layout failed: bad layout"), 3);
}

TEST_F(StructureTest, ComponentsJoinSystemsWhileEnabledAndActive) {
    auto object = GameObject::Create("A");
    auto a = object->AddComponent<Member>("a");
    auto b = object->AddComponent<Member>("b");
    EXPECT_THAT(Walk(), ElementsAre("a", "b"));

    a->SetEnabled(false);
    EXPECT_THAT(Walk(), ElementsAre("b"));
    object->SetActive(false);
    EXPECT_THAT(Walk(), ElementsAre());
    object->SetActive(true);
    a->SetEnabled(true);
    EXPECT_THAT(Walk(), ElementsAre("b", "a"));
    b->Destroy();
    host.Step();
    EXPECT_THAT(Walk(), ElementsAre("a"));
    EXPECT_THAT(Members().log, ElementsAre("+a", "+b", "-a", "-b", "+b", "+a", "-b"));
}

TEST_F(StructureTest, ASystemToleratesMembersLeavingAndJoiningWhileItIsWalked) {
    auto object = GameObject::Create("A");
    std::vector<Handle<Member>> members;
    for (const char* label : {"a", "b", "c", "d"}) {
        members.push_back(object->AddComponent<Member>(label));
    }
    std::vector<std::string> seen;
    Members().ForEach([&](Member& m) {
        seen.push_back(m.Label());
        if (m.Label() == "a") {
            members[2]->SetEnabled(false); // c leaves before its turn
            object->AddComponent<Member>("e");
        }
    });
    EXPECT_THAT(seen, ElementsAre("a", "b", "d")) << "a leaver is skipped, a joiner waits for the next walk";
    EXPECT_THAT(Walk(), ElementsAre("a", "b", "d", "e"));
    EXPECT_EQ(Members().GetCount(), 4u);
}

TEST_F(StructureTest, ManyMembersLeavingAtOnceKeepTheRestInOrder) {
    auto container = GameObject::Create("Container");
    std::vector<Handle<Member>> members;
    for (int i = 0; i < 300; ++i) {
        auto child = GameObject::Create("S" + std::to_string(i), container);
        members.push_back(child->AddComponent<Member>(std::to_string(i)));
    }
    for (int i = 0; i < 300; i += 2) {
        members[static_cast<std::size_t>(i)]->SetEnabled(false);
    }
    const auto seen = Walk();
    ASSERT_EQ(seen.size(), 150u);
    EXPECT_EQ(seen.front(), "1");
    EXPECT_EQ(seen.back(), "299");
    container->SetActive(false);
    EXPECT_EQ(Members().GetCount(), 0u);
}

TEST_F(StructureTest, ExecutionOrderPutsATypeBeforeTheOthers) {
    auto first = GameObject::Create("First");
    first->AddComponent<HookRecorder>(journal, "plain");
    auto second = GameObject::Create("Second");
    second->AddComponent<LateFirst>(journal, "early");
    host.Step();
    EXPECT_THAT(*journal, ElementsAre("plain.Awake", "plain.OnEnable", "early.Awake", "early.OnEnable",
                                      "early.Start", "plain.Start", "early.Update", "plain.Update",
                                      "early.LateUpdate", "plain.LateUpdate"));
    // A clone keeps its type's order.
    journal->clear();
    GameObject::Instantiate(second);
    host.Step();
    EXPECT_THAT(*journal,
                ElementsAre("early.Awake", "early.OnEnable", "early.Start", "early.Update", "early.Update",
                            "plain.Update", "early.LateUpdate", "early.LateUpdate", "plain.LateUpdate"));
}

TEST_F(StructureTest, DestroyedComponentsThatHoldEachOtherAreFreed) {
    std::weak_ptr<Partner> slider, fill;
    {
        auto a = GameObject::Create("Slider");
        auto b = GameObject::Create("Fill", a);
        auto s = a->AddComponent<Partner>();
        auto f = b->AddComponent<Partner>();
        s->other = f;
        f->other = s;
        slider = s.Shared();
        fill = f.Shared();
        a->Destroy();
    }
    host.Step();
    EXPECT_TRUE(slider.expired());
    EXPECT_TRUE(fill.expired());
}

TEST_F(StructureTest, ALiveComponentKeepsItsHandleToADestroyedOne) {
    auto keeper = GameObject::Create("Keeper")->AddComponent<Partner>();
    auto gone = GameObject::Create("Gone")->AddComponent<Partner>();
    keeper->other = gone;
    gone->other = keeper;
    gone->Destroy();
    host.Step();
    EXPECT_EQ(keeper->other, gone) << "the handle stays and tests as null";
    EXPECT_FALSE(keeper->other);
    EXPECT_EQ(gone->other.Get(), nullptr) << "the destroyed one let go";
}

TEST_F(StructureTest, ACopyOfATemplateThatStillPointsIntoItIsReported) {
    ConsoleCapture console;
    class Unclonable : public engine::Component {
    public:
        Unclonable() = default;
        Unclonable(const Unclonable&) = delete;
    };
    class Pointer : public engine::Component {
    public:
        Handle<engine::Component> target;

    protected:
        void VisitReferences(engine::ReferenceVisitor& visit) override { visit(target); }
    };
    auto& resources = host.GetEngine().GetResources();
    resources.RegisterPrefab("Broken", [](const Handle<GameObject>& root) {
        auto target = root->AddComponent<Unclonable>();
        root->AddComponent<Pointer>()->target = target;
    });
    auto copy = GameObject::Instantiate(resources.LoadPrefab("Broken"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(console.Errors("in the copy of 'Broken' still points into its template"), 1);
}

TEST_F(StructureTest, WorldPosesFollowChangesAnywhereUpTheChain) {
    auto root = GameObject::Create("Root");
    auto middle = GameObject::Create("Middle", root);
    auto leaf = GameObject::Create("Leaf", middle);
    leaf->GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(leaf->GetTransform().GetPosition(), Vector3(1, 0, 0));

    root->GetTransform().SetLocalPosition({10, 0, 0});
    EXPECT_EQ(leaf->GetTransform().GetPosition(), Vector3(11, 0, 0));
    middle->GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(leaf->GetTransform().GetPosition(), Vector3(12, 0, 0));
    root->GetTransform().SetLocalRotation(engine::Quaternion::AngleAxis(90, Vector3::Up()));
    EXPECT_LT(Vector3::Distance(leaf->GetTransform().GetPosition(), {10, 0, -2}), 1e-5f);

    // Moving the middle under another parent moves the leaf with it.
    auto other = GameObject::Create("Other");
    other->GetTransform().SetLocalPosition({0, 5, 0});
    middle->SetParent(other, false);
    EXPECT_EQ(leaf->GetTransform().GetPosition(), Vector3(2, 5, 0));
    // A clean subtree read again and changed again stays right.
    other->GetTransform().SetLocalPosition({0, 6, 0});
    EXPECT_EQ(middle->GetTransform().GetPosition(), Vector3(0, 6, 0));
    EXPECT_EQ(leaf->GetTransform().GetPosition(), Vector3(2, 6, 0));
}

TEST_F(StructureTest, PendingDestroyCoversTheSubtreeAndFollowsReparenting) {
    auto root = GameObject::Create("Root");
    auto child = GameObject::Create("Child", root);
    auto grandchild = GameObject::Create("Grandchild", child);
    auto rescued = GameObject::Create("Rescued", child);
    root->Destroy();
    EXPECT_TRUE(grandchild->IsBeingDestroyed());
    rescued->SetParent(nullptr);
    EXPECT_FALSE(rescued->IsBeingDestroyed()) << "moved out before the end of the frame";
    auto late = GameObject::Create("Late", child);
    EXPECT_TRUE(late->IsBeingDestroyed()) << "a child made under a dying parent dies with it";
    host.Step();
    EXPECT_FALSE(grandchild);
    EXPECT_FALSE(late);
    EXPECT_TRUE(rescued);
}

} // namespace
