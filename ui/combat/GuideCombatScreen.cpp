/*
 * Builds the tutorial's window tree from code and connects it to the match. Build adds the
 * components, fills in their references and sets the button listeners; it runs as the builder of a
 * registered template, which Instantiate asks the window factory to make. The hooks set at the end
 * let other code advance the banner or show the result without holding a window, since each looks
 * up the current instance when called.
 */
#include "ui/combat/GuideCombatScreen.h"

#include "client/CombatWindows.h"
#include "client/MatchScenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/Util.h"
#include "ui/combat/UIGuideCombat.h"
#include "ui/common/WindowFactory.h"

#include <functional>
#include <string_view>

namespace GuideCombatScreen {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

const Color kBanner{0.08f, 0.10f, 0.16f, 0.85f};
const Color kText{0.95f, 0.95f, 0.95f, 1.0f};
const Color kGold{1.0f, 0.84f, 0.25f, 1.0f};
const Color kButton{0.22f, 0.45f, 0.70f, 1.0f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.7f};
const Color kPanel{0.10f, 0.12f, 0.17f, 0.96f};

// Both anchors sit on one point of the parent, so `size` is the real size and `position` is
// counted from that point. With the default anchor that point is the parent's lower left corner.
Handle<GameObject> Rect(const std::string& name, const Handle<GameObject>& parent, Vector2 position,
                        Vector2 size, Vector2 anchor = {0.0f, 0.0f}) {
    auto object = GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

// Pictures take no presses unless the caller turns hit testing on again, as the button and the
// result's background do.
Handle<Image> Picture(const std::string& name, const Handle<GameObject>& parent, Vector2 position,
                      Vector2 size, Color color, Vector2 anchor = {0.0f, 0.0f}) {
    auto image = Rect(name, parent, position, size, anchor)->AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

Handle<Text> Label(const std::string& name, const Handle<GameObject>& parent, Vector2 position, Vector2 size,
                   int fontSize, Color color, const std::string& text = {}, Vector2 anchor = {0.0f, 0.0f}) {
    auto label = Rect(name, parent, position, size, anchor)->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(color);
    label->SetText(text);
    label->SetRaycastTarget(false);
    return label;
}

// The picture is the press target, so its hit testing goes back on; the caption stays out of hit
// tests and lets the press through. The caption is anchored to the middle, so offset zero centres
// it whatever the button's size.
Handle<engine::ui::Button> CaptionButton(const std::string& name, const Handle<GameObject>& parent,
                                         Vector2 position, Vector2 size, const std::string& caption) {
    auto image = Picture(name, parent, position, size, kButton);
    image->SetRaycastTarget(true);
    Label(name + "Text", image->GetGameObject(), {0, 0}, size, 22, kText, caption, {0.5f, 0.5f});
    return image->GetGameObject()->AddComponent<engine::ui::Button>();
}

// The order matters in places: a parent is made before its children, and the slider's fill
// rectangle before the slider that refers to it.
void Build(const Handle<GameObject>& root) {
    auto rect = root->AddComponent<RectTransform>();
    // Anchors on opposite corners with a zero size difference stretch the root over its whole
    // parent.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    root->AddComponent<engine::ui::Canvas>()->SetSortOrder(kSortOrder);

    auto guide = root->AddComponent<UIGuideCombat>();
    // Top right, above the match's buy button (the fourth instruction asks for a tap on that one).
    auto finish = CaptionButton("结束引导", root, {1200, 636}, {130, 44}, "结束引导");
    // The listener captures nothing and finds the screen by its root name at the press, so it acts
    // on the screen then in the scene and does nothing when there is none.
    finish->onClick.AddListener([] {
        if (const auto screen = engine::GameObject::Find(kRootName)) {
            if (const auto g = screen->GetComponent<UIGuideCombat>()) {
                g->FinishGuide();
            }
        }
    });
    guide->结束引导 = finish->GetGameObject();

    // The banner: its rectangle sits under the top edge and moves up and down from there.
    auto tipArea = Rect("引导提示", root, {640, 610}, {760, 60});
    auto tip = tipArea->AddComponent<UIGuideCombatTip>();
    auto banner = Picture("界面", tipArea, {0, 0}, {760, 60}, kBanner, {0.5f, 0.5f});
    // The component sits on the fixed area and refers to the banner inside it, so the banner can
    // move or hide while the component's own object stays put.
    tip->界面 = banner->GetGameObject();
    tip->引导 = Label("引导", tip->界面, {0, 0}, {740, 56}, 24, kText, "", {0.5f, 0.5f});
    tip->引导Tip = Tips();

    // The component gets its own empty object, and the window it shows is a sibling under the
    // root. Hiding the window therefore leaves the component's object active.
    auto overObject = Rect("UIGuideCombatGameOver", root, {0, 0}, {0, 0});
    auto over = overObject->AddComponent<UIGuideCombatGameOver>();
    auto window = GameObject::Create("界面", root);
    auto windowRect = window->AddComponent<RectTransform>();
    windowRect->SetAnchors({0, 0}, {1, 1});
    windowRect->SetSizeDelta({0, 0});
    over->界面 = window;
    auto background = Picture("背景", window, {640, 360}, {1280, 720}, kDim);
    background->SetRaycastTarget(true); // the result covers the match
    over->背景 = background->GetGameObject();
    const auto panel = Picture("面板", window, {640, 360}, {560, 440}, kPanel)->GetGameObject();
    // Positions in the panel count from its lower left corner: the panel is 560 by 440, so x = 280
    // is its middle line and y = 390 lies 50 below its top edge.
    over->胜负 = Label("胜负", panel, {280, 390}, {400, 60}, 40, kGold, "引导完成");
    over->名字 = Label("名字", panel, {280, 320}, {400, 36}, 26, kText);
    over->总获得 = Rect("总获得", panel, {280, 240}, {400, 60});
    Label("总获得Text", over->总获得, {120, 30}, {200, 50}, 24, kText, "获得密码卡");
    // The text here and in the level number are starting values that stand until a result is
    // written over them.
    over->获得密码卡 = Label("获得密码卡", over->总获得, {300, 30}, {120, 50}, 30, kGold, "0");
    over->等级 = Rect("等级", panel, {280, 150}, {440, 70});
    Label("等级Text", over->等级, {50, 35}, {80, 40}, 22, kText, "等级");
    over->等级数字 = Label("等级数字", over->等级, {110, 35}, {50, 40}, 26, kGold, "1");
    auto barObject = Rect("等级进度条", over->等级, {290, 35}, {280, 18});
    // (140, 9) is the middle of the 280 by 18 bar, so the background and the fill area cover it
    // exactly.
    Picture("背景", barObject, {140, 9}, {280, 18}, {0.05f, 0.05f, 0.05f, 0.9f});
    auto fillArea = Rect("填充区", barObject, {140, 9}, {280, 18});
    auto fill = GameObject::Create("填充", fillArea);
    auto fillRect = fill->AddComponent<RectTransform>();
    // The fill stretches over its area and has no size of its own; the slider is given this
    // rectangle to show its value with.
    fillRect->SetAnchors({0, 0}, {1, 1});
    fillRect->SetSizeDelta({0, 0});
    fill->AddComponent<Image>()->SetColor({0.35f, 0.75f, 1.0f, 1.0f});
    fill->GetComponent<Image>()->SetRaycastTarget(false);
    over->等级进度条 = barObject->AddComponent<engine::ui::Slider>();
    over->等级进度条->SetFillRect(fillRect);
    // The bar only displays progress, so the player cannot drag it.
    over->等级进度条->SetInteractable(false);
    over->离开 = CaptionButton("离开", panel, {280, 55}, {200, 56}, "离开");
    // Looks the result component up at the press rather than capturing the one built here, so the
    // listener holds no handle from the build.
    over->离开->onClick.AddListener([] {
        if (const auto o = UIGuideCombatGameOver::instance()) {
            o->OnLeave();
        }
    });
    // The window starts hidden and must be hidden last only in the sense that its children are
    // already in place by then; the match is not covered until a result is shown.
    window->SetActive(false);
}

} // namespace

const std::vector<std::string>& Tips() {
    // Built on the first call and shared afterwards, so the returned reference stays valid; Build
    // copies the list into the banner. The order is the order of the steps, so a new text belongs
    // at the index of its step.
    static const std::vector<std::string> sTips{
        "拖动左边的摇杆移动英雄",
        "按住右下角的射击按钮开火",
        "很好！敌人出现了，靠近它开火",
        "击败了敌人！点击购买按钮买一把步枪",
        "拿着步枪，击败再次出现的敌人",
        "受伤了就去拾取场上的血包",
        "引导完成，点击右上角的结束引导返回",
    };
    return sTips;
}

void Register(engine::Resources& resources) {
    WindowFactory::RegisterTemplate(resources, kResource, kRootName, &Build);
}

// Answers false without a running engine, or when the factory makes nothing. It registers the
// template itself first, so callers need not have called Register.
bool Instantiate() {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        return false;
    }
    Register(running->GetResources());
    return static_cast<bool>(WindowFactory::Instantiate(kResource));
}

} // namespace GuideCombatScreen

// Replaces the two tutorial hooks. Without a banner the first only logs, and without a result
// window the second drops the result.
void InstallGuideCombatWindows() {
    auto& windows = CombatWindows::hooks();
    windows.showNextGuideTip = [] {
        if (const auto tip = UIGuideCombatTip::instance()) {
            tip->ShowNext();
        } else {
            Util::Log("UIGuideCombatTip.ShowNext: 没有引导提示");
        }
    };
    windows.showGuideCombatResult = [](const std::shared_ptr<Msgs::ResGuideCombatFinish>& result) {
        if (const auto over = UIGuideCombatGameOver::instance()) {
            over->Show(result);
        }
    };
}
