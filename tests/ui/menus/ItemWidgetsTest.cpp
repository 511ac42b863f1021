// The small shared item widgets: the fragment bar's looks for counts against needs (a need of 0 is
// enough and divides nothing), the quality frames (no frame, logged, for a quality outside them) and the
// currency colours with their text forms, and the fly effect (its rings, one effect at a time, and no fly
// without directions), and the statistics list.

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/UICurrencyColor.h"
#include "ui/menus/UIFragmentProgressBar.h"
#include "ui/menus/UIGetItemFly.h"
#include "ui/menus/UIHeroWeaponProperty.h"
#include "ui/menus/UIItemQuality.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;
using engine::Handle;

// A bar laid out as the layouts make it: the slider with its fill and handle, the count text and the
// highlight under its mask beside the fill.
struct Bar {
    Handle<UIFragmentProgressBar> bar;
    Handle<engine::ui::Slider> slider;
    Handle<engine::ui::Image> fill;
    Handle<engine::ui::Image> handle;
    // Active only while the need is met, which shows or hides the highlight beneath it.
    Handle<GameObject> mask;
    Handle<engine::ui::RectTransform> highlight;
};

// Builds the bar under a canvas of its own. The count label is never assigned here although the
// tests read it through the component, so the component finds it for itself; the children are in
// place before it is added.
Bar MakeBar() {
    const auto root = GameObject::Create("Canvas");
    WindowParts::MakeCanvasRoot(root, 0);
    const auto object = WindowParts::Box("碎片进度", root, {300, 300}, {200, 30});
    const auto area = WindowParts::Fill("Fill Area", object);
    auto fill = WindowParts::Panel("Fill", area, {100, 15}, {200, 30}, engine::Color::White());
    const auto mask = WindowParts::Box("绿色移动遮罩", area, {100, 15}, {200, 30});
    auto highlight = WindowParts::Panel("光", mask, {0, 15}, {20, 30}, engine::Color::White());
    const auto handleArea = WindowParts::Box("Handle", object, {0, 15}, {20, 30});
    auto handle = WindowParts::Panel("光标", handleArea, {10, 15}, {20, 30}, engine::Color::White());
    WindowParts::Label("碎片数量", object, {100, 15}, {200, 30}, 18, engine::ui::TextAnchor::MiddleCenter,
                       engine::Color::White());
    auto slider = object->AddComponent<engine::ui::Slider>();
    slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
    // The slider moves the handle's box, while the tests look at the image inside it, which the
    // component switches on and off.
    slider->SetHandleRect(handleArea->GetComponent<engine::ui::RectTransform>());
    auto bar = object->AddComponent<UIFragmentProgressBar>();
    // Plain words in place of real pictures: the tests compare only the names set on the images.
    bar->蓝色进度 = "blue";
    bar->绿色进度 = "green";
    bar->蓝色光标 = "blue-handle";
    return {bar, slider, fill, handle, mask, highlight->GetComponent<engine::ui::RectTransform>()};
}

// One row of the table: the two counts and the top flag go in; the text, the slider's value and
// whether the need is met come out.
struct BarCase {
    int held;
    int need;
    bool top;
    const char* text;
    float value;
    bool enough;
};

TEST(FragmentProgressBarTest, ShowsEachCountAgainstItsNeedInItsLook) {
    // 3 of 10 fills 0.3 of the bar, and 12 of 10 stops at 1 while the text keeps the true 12. The
    // top flag overrides the counts: 7 of 10 reads 0/0 on an empty bar and does not count as
    // enough.
    const BarCase cases[] = {
        {3, 10, false, "3/10", 0.3f, false},  {10, 10, false, "10/10", 1.0f, true},
        {12, 10, false, "12/10", 1.0f, true}, {7, 10, true, "0/0", 0.0f, false},
        {0, 0, false, "0/0", 1.0f, true}, // a need of 0 is met: full and green, nothing divided
        {4, 0, false, "4/0", 1.0f, true},
    };
    engine::TestHost host;
    for (const BarCase& c : cases) {
        // A new bar for each case, so no look can be left over from the case before.
        const Bar bar = MakeBar();
        bar.bar->SetData(c.held, c.need, c.top);
        const std::string label =
            std::to_string(c.held) + "/" + std::to_string(c.need) + (c.top ? " top" : "");
        EXPECT_EQ(bar.bar->碎片数量->GetText(), c.text) << label;
        EXPECT_FLOAT_EQ(bar.slider->GetValue(), c.value) << label;
        EXPECT_EQ(bar.bar->是否可以升级, c.enough) << label;
        EXPECT_EQ(bar.fill->GetSprite(), c.enough ? "green" : "blue") << label;
        // The handle marks the end of a part-filled bar, so it is off both when the need is met
        // and at the top.
        EXPECT_EQ(bar.handle->IsEnabled(), !c.enough && !c.top) << label;
        EXPECT_EQ(bar.mask->IsActiveSelf(), c.enough) << label;
    }
}

// Only a bar whose need is met has its mask active, hence 10 of 10. The highlight moves right
// frame by frame, and the first frame on which its x is smaller than before is the jump back.
TEST(FragmentProgressBarTest, TheHighlightOfAFullBarSlidesAndStartsAgainPastTheMask) {
    engine::TestHost host;
    const Bar bar = MakeBar();
    bar.bar->SetData(10, 10, false);
    float last = bar.highlight->GetAnchoredPosition().x;
    bool wrapped = false;
    // The limit of 200 frames makes a highlight that never returns fail the test instead of
    // hanging it.
    for (int frame = 0; frame < 200 && !wrapped; ++frame) {
        host.Step();
        const float x = bar.highlight->GetAnchoredPosition().x;
        if (x < last) {
            wrapped = true;
            // The mask is 200 wide, and the highlight must have gone past it by more than the
            // overshoot, so that the jump happens out of sight; it then starts again near 0.
            EXPECT_GT(last, 200.0f + UIFragmentProgressBar::kHighlightOvershoot);
            EXPECT_LT(x, 5.0f);
        }
        last = x;
    }
    EXPECT_TRUE(wrapped);
}

// Frames are stored from entry 0, so quality 1 is entry 0 and quality 4 is entry 3. The values on
// either side, 0 and 5, must give an empty name and not read outside the four.
TEST(ItemQualityTest, QualitiesOneToFourHaveTheirFramesAndOthersNone) {
    EXPECT_EQ(UIItemQuality::GetQuality(1), UIItemQuality::instance().品质[0]);
    EXPECT_EQ(UIItemQuality::GetQuality(4), UIItemQuality::instance().品质[3]);
    EXPECT_EQ(UIItemQuality::GetQuality(0), "") << "无 has no frame rather than entry -1";
    EXPECT_EQ(UIItemQuality::GetQuality(5), "");
}

// The text form is red, green, blue and alpha, two hex digits each: 00ABFFFF has red 00, green AB,
// blue FF and alpha FF, which agrees with the blue of 1.0 read from the colour itself.
TEST(CurrencyColorTest, TheColoursAndTheirTextForms) {
    EXPECT_EQ(UICurrencyColor::GetNoEnoughColor16(), "FF3636FF");
    EXPECT_EQ(UICurrencyColor::GetGameCurrencyColor16(), "80FF00FF");
    EXPECT_EQ(UICurrencyColor::GetDiamondColor16(), "00ABFFFF");
    EXPECT_FLOAT_EQ(UICurrencyColor::GetDiamondColor().b, 1.0f);
}

} // namespace

namespace {

// Makes a fly effect with the two parts it is given from outside: an icon to copy and a place to
// fly to.
Handle<UIGetItemFly> MakeFly() {
    const auto root = GameObject::Create("Canvas");
    WindowParts::MakeCanvasRoot(root, 0);
    const auto object = WindowParts::Box("获取游戏币", root, {640, 360}, {400, 400});
    auto fly = object->AddComponent<UIGetItemFly>();
    fly->图标模板 = WindowParts::Panel("图标", object, {0, 0}, {30, 40}, engine::Color::White());
    fly->图标模板->SetSprite("coin");
    // The template stays inactive so that it is not itself drawn as an icon.
    fly->图标模板->GetGameObject()->SetActive(false);
    fly->结束位置Transform =
        WindowParts::Box("终点", object, {350, 380}, {10, 10})->GetComponent<engine::ui::RectTransform>();
    return fly;
}

// The rings list the places in each ring, not the icons put there: 6 and 9 make 15 places, of
// which 12 icons take all 6 of the first and 6 of the second.
TEST(GetItemFlyTest, TwelveIconsFillARingOfSixAndPartOfANineAndEachArrivesOnce) {
    engine::TestHost host;
    const auto fly = MakeFly();
    int arrived = 0;
    ASSERT_TRUE(fly->Show("", 12, {200, 200}, [&] { ++arrived; }));
    EXPECT_EQ(fly->LastRings(), (std::vector<int>{6, 9}));
    // Adding 100 makes a wrongly accepted second effect stand out in the total, which must end at
    // exactly 12.
    EXPECT_FALSE(fly->Show("", 3, {200, 200}, [&] { arrived += 100; })) << "one effect at a time";
    for (int frame = 0; frame < 600 && fly->正在进行中; ++frame) {
        host.Step();
    }
    EXPECT_FALSE(fly->正在进行中);
    EXPECT_EQ(arrived, 12);
    EXPECT_EQ(fly->图标些.size(), 12u);
}

// The refusal has to come before the effect is marked as running, since otherwise every later Show
// would be turned away as a second one.
TEST(GetItemFlyTest, NoDirectionsMeansNoFlyRatherThanADivisionByZero) {
    engine::TestHost host;
    const auto fly = MakeFly();
    fly->角度数量 = 0;
    int arrived = 0;
    EXPECT_FALSE(fly->Show("", 5, {200, 200}, [&] { ++arrived; }));
    EXPECT_FALSE(fly->正在进行中);
    // Runs on for a while to catch an arrival that comes late in spite of the refusal.
    host.Step(120);
    EXPECT_EQ(arrived, 0);
}

} // namespace

namespace {

// Whole values are written without decimals and others with two, so 1.5 reads 1.50. A change adds
// a plus to a positive value, keeps the minus of a negative one and is empty for 0. The case of
// -0.25 matters because its whole part is 0 and the sign must still appear.
TEST(HeroWeaponPropertyTest, ValuesAndChangesReadAsTheRowsShowThem) {
    struct Case {
        Fix64 value;
        const char* text;
        const char* change;
    };
    const Case cases[] = {
        {Fix64(120), "120", "+120"},
        {Fix64(-3), "-3", "-3"},
        {Fix64(0), "0", ""},
        {Fix64::FromDecimal("1.5"), "1.50", "+1.50"},
        {Fix64::FromDecimal("-0.25"), "-0.25", "-0.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIHeroWeaponPropertyItem::ValueText(c.value), c.text);
        EXPECT_EQ(UIHeroWeaponPropertyItem::ChangeText(c.value), c.change);
    }
}

// The row made here is the template, hidden once it is set up; SetData supplies a row for each
// name. Calling it first with three names and then with one shows both the growth and the reuse.
TEST(HeroWeaponPropertyTest, RowsAreMadeOnDemandReusedAndHiddenPastTheLastName) {
    engine::TestHost host;
    const auto root = GameObject::Create("Canvas");
    WindowParts::MakeCanvasRoot(root, 0);
    const auto list = WindowParts::Box("属性", root, {300, 300}, {300, 300});
    const auto rowObject = WindowParts::Box("属性模板", list, {150, 280}, {300, 30});
    auto row = rowObject->AddComponent<UIHeroWeaponPropertyItem>();
    row->属性名 = WindowParts::Label("属性名", rowObject, {50, 15}, {100, 30}, 18,
                                     engine::ui::TextAnchor::MiddleLeft, engine::Color::White());
    row->当前数值 = WindowParts::Label("当前数值", rowObject, {150, 15}, {100, 30}, 18,
                                       engine::ui::TextAnchor::MiddleLeft, engine::Color::White());
    row->加数值 = WindowParts::Label("加数值", rowObject, {250, 15}, {100, 30}, 18,
                                     engine::ui::TextAnchor::MiddleLeft, engine::Color::White());
    auto property = list->AddComponent<UIHeroWeaponProperty>();
    property->属性模板 = row;
    rowObject->SetActive(false);

    const std::vector<std::string> names{"最大生命", "移动速度", "受创体积"};
    const std::vector<Fix64> values{Fix64(100), Fix64(5), Fix64::FromDecimal("0.5")};
    const std::vector<Fix64> next{Fix64(120), Fix64(5), Fix64::FromDecimal("0.75")};
    // The change is the next value less the current one: 120 - 100 gives +20, 5 - 5 gives an empty
    // text, and 0.75 - 0.5 gives +0.25.
    property->SetData(names, values, next);
    ASSERT_EQ(property->属性.size(), 3u);
    EXPECT_EQ(property->属性[0]->加数值->GetText(), "+20");
    EXPECT_EQ(property->属性[1]->加数值->GetText(), "");
    EXPECT_EQ(property->属性[2]->当前数值->GetText(), "0.50");
    EXPECT_EQ(property->属性[2]->加数值->GetText(), "+0.25");

    // The names decide how many rows show, even though three values are passed. With no next
    // values the first row's +20 has to be cleared, and the other two rows are hidden but kept for
    // a later call.
    property->SetData(std::span(names).first(1), values, {});
    ASSERT_EQ(property->属性.size(), 3u) << "reused";
    EXPECT_TRUE(property->属性[0]->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(property->属性[0]->加数值->GetText(), "");
    EXPECT_FALSE(property->属性[1]->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(property->属性[2]->GetGameObject()->IsActiveSelf());
}

} // namespace
