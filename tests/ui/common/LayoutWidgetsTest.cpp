// The layout widgets on the test engine: the row's placement and which component of a child it takes,
// the background sized to a followed child, the fading switch and the scale keeper.

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/common/IgnoreTransforms.h"
#include "ui/common/UILayoutChildren.h"
#include "ui/common/UIResizeByChildren.h"
#include "ui/common/UIRotation.h"
#include "ui/common/UIToggle.h"

#include <gtest/gtest.h>

#include <vector>

using engine::GameObject;
using engine::Handle;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

// The members are built before the constructor body runs, so the host exists by the time the
// canvas is created. They are destroyed in reverse order, so the canvas handle goes before the
// host.
class LayoutWidgetsTest : public testing::Test {
protected:
    LayoutWidgetsTest() {
        mCanvas = GameObject::Create("Canvas");
        mCanvas->AddComponent<RectTransform>();
        mCanvas->AddComponent<engine::ui::Canvas>();
    }

    // Both anchors sit in the parent's corner and the pivot is on the left edge, so the anchored x
    // reads directly as the distance from the parent's left side to this rectangle's left side.
    // The y of 30 is not zero, so a layout that overwrote y would show up in a check.
    Handle<GameObject> Rect(const char* name, const Handle<GameObject>& parent, float width) {
        auto object = GameObject::Create(name, parent);
        auto rect = object->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0.5f});
        rect->SetAnchoredPosition({0, 30});
        rect->SetSizeDelta({width, 40});
        return object;
    }

    static float X(const Handle<GameObject>& object) {
        return object->GetComponent<RectTransform>()->GetAnchoredPosition().x;
    }

    engine::TestHost mHost;
    Handle<GameObject> mCanvas;
};

TEST_F(LayoutWidgetsTest, ACentredRowPlacesItsElementsFromTheCentreWithTheSpacing) {
    auto rowObject = Rect("Row", mCanvas, 300);
    std::vector<Handle<GameObject>> items;
    for (const float width : {40.0f, 60.0f, 40.0f}) {
        items.push_back(Rect("Item", rowObject, width));
        items.back()->AddComponent<Image>();
    }
    auto row = rowObject->AddComponent<UILayoutChildren>();
    row->对齐 = UILayoutChildren::对齐方式::居中对齐;
    row->排序间隔 = 10;
    mHost.Step();
    // The widths 40 + 60 + 40 and two gaps of 10 make 160. Centring that in the row of 300 leaves
    // (300 - 160) / 2 = 70 on the left, and each next x adds the previous width and the gap: 70 +
    // 40 + 10 = 120, then 120 + 60 + 10 = 190.
    EXPECT_FLOAT_EQ(row->GetWidth(), 160.0f);
    EXPECT_FLOAT_EQ(X(items[0]), 70.0f);
    EXPECT_FLOAT_EQ(X(items[1]), 120.0f);
    EXPECT_FLOAT_EQ(X(items[2]), 190.0f);
    EXPECT_FLOAT_EQ(items[1]->GetComponent<RectTransform>()->GetAnchoredPosition().y, 30.0f) << "y unchanged";

    // The alignment is read again on a later step, not fixed when the list is filled. From the
    // left edge the elements stand at 0, 50 and 120.
    row->对齐 = UILayoutChildren::对齐方式::左对齐;
    mHost.Step();
    EXPECT_FLOAT_EQ(X(items[0]), 0.0f);
    EXPECT_FLOAT_EQ(X(items[2]), 120.0f);
}

TEST_F(LayoutWidgetsTest, EachChildCountsByItsFirstLayoutComponentNotItsRectTransform) {
    auto rowObject = Rect("Row", mCanvas, 400);
    // A child with a button before its image: the image is its first layout component.
    auto buttonThenImage = Rect("ButtonThenImage", rowObject, 50);
    buttonThenImage->AddComponent<engine::ui::Button>();
    buttonThenImage->AddComponent<Image>();
    // A bare rectangle: nothing to lay out.
    auto bare = Rect("Bare", rowObject, 70);
    // A nested row of two images 20 wide, 5 apart.
    auto nested = Rect("Nested", rowObject, 100);
    Rect("A", nested, 20)->AddComponent<Image>();
    Rect("B", nested, 20)->AddComponent<Image>();
    auto inner = nested->AddComponent<UILayoutChildren>();
    inner->排序间隔 = 5;
    auto last = Rect("Last", rowObject, 30);
    last->AddComponent<Image>();
    // The outer row is added after the inner one, yet a single step has to give the final
    // positions, with the inner row's width already known.
    auto row = rowObject->AddComponent<UILayoutChildren>();
    row->排序间隔 = 10;
    mHost.Step();

    ASSERT_EQ(row->排序顺序.size(), 3u) << "the bare rectangle is not an element";
    EXPECT_TRUE(row->排序顺序[0] == buttonThenImage->GetComponent<Image>());
    EXPECT_TRUE(row->排序顺序[1] == inner);
    EXPECT_FLOAT_EQ(X(buttonThenImage), 0.0f);
    // The nested row counts with its content width, 20 + 5 + 20 = 45, not with its rectangle of
    // 100. It starts at 50 + 10 = 60, so the last image starts at 60 + 45 + 10 = 115. The bare
    // rectangle adds neither its 70 nor a gap.
    EXPECT_FLOAT_EQ(X(nested), 60.0f);
    EXPECT_FLOAT_EQ(X(last), 60.0f + 45.0f + 10.0f);
    EXPECT_FLOAT_EQ(row->GetWidth(), 50.0f + 10.0f + 45.0f + 10.0f + 30.0f);
}

TEST_F(LayoutWidgetsTest, AnInactiveElementDropsOutAndTheListIsRefilledOnlyWhenEmpty) {
    auto rowObject = Rect("Row", mCanvas, 400);
    auto first = Rect("First", rowObject, 40);
    first->AddComponent<Image>();
    auto second = Rect("Second", rowObject, 40);
    second->AddComponent<Image>();
    auto row = rowObject->AddComponent<UILayoutChildren>();
    mHost.Step();
    ASSERT_EQ(row->排序顺序.size(), 2u);

    // Dropping the first element also closes its place: the second one moves to x = 0.
    first->SetActive(false);
    mHost.Step();
    ASSERT_EQ(row->排序顺序.size(), 1u);
    EXPECT_FLOAT_EQ(X(second), 0.0f);
    first->SetActive(true);
    mHost.Step();
    EXPECT_EQ(row->排序顺序.size(), 1u) << "a non-empty list is not refilled";

    // The last listed element goes inactive, so the list empties and is refilled within the same
    // step. The first child is active again and is the only one that can be picked up.
    second->SetActive(false);
    mHost.Step();
    ASSERT_EQ(row->排序顺序.size(), 1u) << "refilled from the active children once empty";
    EXPECT_TRUE(row->排序顺序[0] == first->GetComponent<Image>());
}

TEST_F(LayoutWidgetsTest, TheBackgroundFollowsItsChildPlusTheMarginNeverBelowTheMinimum) {
    struct Case {
        float child;
        float expected;
    };
    // The expected width is the larger of child + 40 and 300: 180 gives 220 and is raised to 300,
    // 320 gives 360, and 260 lands exactly on the minimum. The background starts at 10, so a Calc
    // that did nothing would fail in each case.
    for (const Case c : {Case{180, 300}, Case{320, 360}, Case{260, 300}}) {
        auto background = Rect("Background", mCanvas, 10);
        auto child = Rect("Child", background, c.child);
        child->AddComponent<Image>();
        auto resize = background->AddComponent<UIResizeByChildrenWidth>();
        resize->差距 = 40;
        resize->最小值 = 300;
        resize->跟随的子 = child->GetComponent<RectTransform>();
        resize->Calc();
        EXPECT_FLOAT_EQ(background->GetComponent<RectTransform>()->GetSize().x, c.expected) << c.child;
        EXPECT_FLOAT_EQ(background->GetComponent<RectTransform>()->GetSize().y, 40.0f) << "height unchanged";
        background->Destroy();
    }

    // A text is followed by its preferred width; no child counts 0.
    auto background = Rect("TextBackground", mCanvas, 10);
    // The label's own rectangle is only 10 wide, so a result taken from it would be 50 and not the
    // preferred width plus 40.
    auto label = Rect("Label", background, 10)->AddComponent<engine::ui::Text>();
    label->SetText("正在连接服务器，请稍候");
    label->SetFontSize(24);
    auto resize = background->AddComponent<UIResizeByChildrenWidth>();
    resize->差距 = 40;
    resize->跟随的子 = label->GetComponent<RectTransform>();
    resize->Calc();
    ASSERT_GT(label->GetPreferredWidth(), 0.0f);
    EXPECT_FLOAT_EQ(background->GetComponent<RectTransform>()->GetSize().x, label->GetPreferredWidth() + 40);
    // With nothing followed the width is 0 + 40 = 40. The minimum of 12 lies below that, so the
    // margin alone decides the result.
    resize->跟随的子 = nullptr;
    resize->最小值 = 12;
    resize->Calc();
    EXPECT_FLOAT_EQ(background->GetComponent<RectTransform>()->GetSize().x, 40.0f);

    auto tall = background->AddComponent<UIResizeByChildrenHeight>();
    auto image = Rect("Tall", background, 10);
    image->AddComponent<Image>();
    // Rect makes the image 40 high, which with the margin of 10 would equal the minimum of 50 and
    // prove nothing. At 90 the result is 90 + 10 = 100, clearly taken from the child.
    image->GetComponent<RectTransform>()->SetSizeDelta({10, 90});
    tall->差距 = 10;
    tall->最小值 = 50;
    tall->跟随的子 = image->GetComponent<RectTransform>();
    tall->Calc();
    EXPECT_FLOAT_EQ(background->GetComponent<RectTransform>()->GetSize().y, 100.0f);
}

TEST_F(LayoutWidgetsTest, TheSwitchFadesItsMarkAndASecondToggleReversesFromWhereItStands) {
    auto object = Rect("Switch", mCanvas, 80);
    auto mark = Rect("标记", object, 70)->AddComponent<Image>();
    auto toggle = object->AddComponent<UIToggle>();
    toggle->标记 = mark;
    // The state is set before the first step, because that step gives the mark the alpha of the
    // state it finds.
    toggle->isOn = false;
    int triggers = 0;
    toggle->onTrigger = [&] {
        ++triggers;
    };
    mHost.Step();
    EXPECT_FLOAT_EQ(mark->GetAlpha(), 0.0f) << "starts with the mark of its state";

    toggle->Togger();
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(triggers, 1);
    // Three steps of 0.02 s are 0.06 s into the fade. The bounds are wide because the test needs
    // the mark partway, not at an exact value.
    mHost.Step(3, 0.02f);
    const float midway = mark->GetAlpha();
    EXPECT_GT(midway, 0.4f);
    EXPECT_LT(midway, 0.8f);

    toggle->Togger();
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(triggers, 2);
    mHost.Step(1, 0.02f);
    EXPECT_LT(mark->GetAlpha(), midway) << "the fade turns back from where it was";
    // Another 0.2 s is enough for the reversed fade to reach its end.
    mHost.Step(10, 0.02f);
    EXPECT_FLOAT_EQ(mark->GetAlpha(), 0.0f);

    // Writing the field bypasses Togger, so no fade starts even though the state and the mark now
    // disagree.
    toggle->isOn = true;
    mHost.Step();
    EXPECT_FLOAT_EQ(mark->GetAlpha(), 0.0f) << "writing the state leaves the mark until the next toggle";
}

TEST_F(LayoutWidgetsTest, KeepersCancelTheParentsScaleAndTurn) {
    auto parent = GameObject::Create("Parent");
    parent->GetTransform().SetLocalScale({2, 2, 2});
    auto child = GameObject::Create("Child", parent);
    child->AddComponent<IgnoreScale>();
    auto spinner = GameObject::Create("Spinner");
    spinner->AddComponent<UIRotation>()->旋转速度 = 90.0f;
    // Half a second at 90 degrees per second is a turn of 45 degrees, so the right axis ends at
    // (cos 45°, -sin 45°), about (0.707, -0.707). The child's local scale becomes 1 / 2 = 0.5,
    // which under the parent's 2 gives a world scale of 1.
    mHost.Step(1, 0.5f);
    EXPECT_FLOAT_EQ(child->GetTransform().GetLocalScale().x, 0.5f);
    EXPECT_NEAR(child->GetTransform().GetLossyScale().y, 1.0f, 1e-5f);
    // Clockwise on screen: a negative turn about the axis towards the viewer.
    const engine::Vector3 right = spinner->GetTransform().GetRight();
    EXPECT_NEAR(right.x, 0.70710678f, 1e-4f);
    EXPECT_NEAR(right.y, -0.70710678f, 1e-4f);
}

} // namespace
