// The team match's result window as the "GVG" scene holds it: its layout, colours, the rows' format
// texts and the leave control, in one place.
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/combat/UIGVGGameOver.h"

#include <string>

using engine::Color;
using engine::Vector2;
using namespace engine::ui;

namespace {

// The three row formats are stored as the rows' texts, and ShowRow reads them back to format the
// value. Each must stay a valid fmt format with {0} where the number goes.
constexpr const char* kRankFormat = "第{0}名";
constexpr const char* kKillFormat = "击杀 {0}";
constexpr const char* kStreakFormat = "最高连杀 {0}";
constexpr const char* kLeaveCaption = "返回主菜单";
constexpr int kTitleSize = 64;
constexpr int kRowSize = 30;
constexpr int kBadgeSize = 24;
const Color kBackground{0.06f, 0.08f, 0.13f, 0.92f};
const Color kPanel{0.14f, 0.17f, 0.26f, 1.0f};
const Color kBadge{0.85f, 0.62f, 0.12f, 1.0f};
const Color kBarBack{0.25f, 0.27f, 0.33f, 1.0f};
const Color kBarFill{0.35f, 0.8f, 0.45f, 1.0f};
const Color kLeave{0.2f, 0.45f, 0.85f, 1.0f};

engine::Handle<engine::GameObject>
Node(const std::string& name, const engine::Handle<engine::GameObject>& parent, Vector2 at, Vector2 size) {
    auto object = engine::GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    // Anchored to the parent's centre, so positions are offsets from there: in the 720-high panel
    // the title at y 270 is near the top and the leave control at -290 near the bottom.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition(at);
    rect->SetSizeDelta(size);
    return object;
}

engine::Handle<Text> Label(const std::string& name, const engine::Handle<engine::GameObject>& parent,
                           Vector2 at, Vector2 size, const std::string& text, int fontSize) {
    auto label = Node(name, parent, at, size)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(TextAnchor::MiddleCenter);
    // A label over a control must not take the press meant for it, as with the caption on the
    // leave button.
    label->SetRaycastTarget(false);
    return label;
}

engine::Handle<Image> Panel(const engine::Handle<engine::GameObject>& object, Color color) {
    auto image = object->AddComponent<Image>();
    image->SetColor(color);
    // Plates are decoration and take no pointers; the leave control therefore adds its image
    // directly instead of using Panel.
    image->SetRaycastTarget(false);
    return image;
}

// A row text at x 0 of its line with its card badge on the right.
engine::Handle<Text> Row(const std::string& name, const engine::Handle<engine::GameObject>& parent, float y,
                         const std::string& format, engine::Handle<Text>& cards) {
    auto row = Label(name, parent, {0, y}, {360, 44}, format, kRowSize);
    // The badge is a child of the row's text, so it slides and hides with the row. The card label
    // must be a direct child of the badge, because ShowRow hides the badge as the parent of
    // `cards`.
    auto badge = Node(name + "徽章", row->GetGameObject(), {230, 0}, {90, 36});
    Panel(badge, kBadge);
    cards = Label(name + "密码卡", badge, {0, 0}, {90, 36}, "0", kBadgeSize);
    return row;
}

} // namespace

engine::Handle<UIGVGGameOver> UIGVGGameOver::Build() {
    auto canvasObject = engine::GameObject::Create("UIGVGGameOver");
    canvasObject->AddComponent<RectTransform>();
    // Over the combat screen (its controls and pickers stay up under the result), under the loading screen.
    canvasObject->AddComponent<Canvas>()->SetSortOrder(kSortOrder);
    // The component sits on the canvas object, outside 界面, so hiding the panel leaves the
    // component itself active to run the reveal's coroutine.
    auto window = canvasObject->AddComponent<UIGVGGameOver>();
    auto& w = *window;

    w.界面 = Node("界面", canvasObject, {0, 0}, {1280, 720});
    w.背景 = Node("背景", w.界面, {0, 0}, {1280, 720});
    Panel(w.背景, kBackground);
    // The result column: rows rest at x 0 of it (they slide in to there).
    auto column = Node("结果", w.界面, {-170, 0}, {480, 720});
    w.胜负 = Label("胜负", column, {0, 270}, {480, 90}, "胜利！", kTitleSize);
    w.名字 = Label("名字", column, {0, 195}, {480, 50}, "", kRowSize);
    w.名次 = Row("名次", column, 125, kRankFormat, w.名次密码卡);
    w.击杀 = Row("击杀", column, 70, kKillFormat, w.击杀密码卡);
    w.最高连杀 = Row("最高连杀", column, 15, kStreakFormat, w.最高连杀密码卡);

    w.MVP = Node("MVP", column, {0, -45}, {360, 50});
    // The outer node follows the result from the start of the reveal and the inner one appears at
    // its own step. The pop scales the outer node, so title and badge grow together.
    w.MVP界面 = Node("MVP界面", w.MVP, {0, 0}, {360, 50});
    Label("MVP标题", w.MVP界面, {0, 0}, {360, 44}, "MVP", kRowSize)->SetColor({1.0f, 0.85f, 0.3f, 1.0f});
    auto mvpBadge = Node("MVP徽章", w.MVP界面, {230, 0}, {90, 36});
    Panel(mvpBadge, kBadge);
    w.MVP密码卡 = Label("MVP密码卡", mvpBadge, {0, 0}, {90, 36}, "0", kBadgeSize);

    w.胜利获得 = Node("胜利获得", column, {0, -105}, {360, 50});
    w.胜利获得界面 = Node("胜利获得界面", w.胜利获得, {0, 0}, {360, 50});
    Label("胜利加成", w.胜利获得界面, {0, 0}, {360, 44}, "胜利加成", kRowSize);
    auto winBadge = Node("胜利徽章", w.胜利获得界面, {230, 0}, {90, 36});
    Panel(winBadge, kBadge);
    // This badge holds the multiplier, not a card count; the bonus cards themselves are only added
    // to the total.
    w.胜负获得密码卡倍率 = Label("胜负获得密码卡倍率", winBadge, {0, 0}, {90, 36}, "×1", kBadgeSize);

    w.双倍密码卡 = Node("双倍密码卡", column, {0, -165}, {360, 50});
    w.双倍密码卡界面 = Node("双倍密码卡界面", w.双倍密码卡, {0, 0}, {360, 50});
    Label("双倍密码卡标题", w.双倍密码卡界面, {0, 0}, {360, 44}, "双倍密码卡", kRowSize);
    // No plate here: the remaining balance stands alone at x 230, in line with the badges above.
    w.双倍密码卡剩余 = Label("双倍密码卡剩余", w.双倍密码卡界面, {230, 0}, {90, 36}, "0", kBadgeSize);

    w.总获得 = Node("总获得", w.界面, {360, 110}, {380, 170});
    Panel(w.总获得, kPanel);
    w.能获得 = Node("能获得", w.总获得, {0, 45}, {380, 50});
    Label("能获得标题", w.能获得, {0, 0}, {380, 44}, "获得密码卡", kRowSize);
    // Shares the place of 能获得, as the reveal shows just one of the two.
    w.无法获得 = Node("无法获得", w.总获得, {0, 45}, {380, 50});
    w.无法获得密码卡 = Label("无法获得密码卡", w.无法获得, {0, 0}, {380, 44}, "", kRowSize);
    w.获得密码卡 = Label("获得密码卡", w.总获得, {0, -30}, {380, 70}, "0", kTitleSize);

    w.等级 = Node("等级", w.界面, {360, -110}, {380, 150});
    Panel(w.等级, kPanel);
    Label("等级标题", w.等级, {-120, 35}, {120, 44}, "等级", kRowSize);
    w.等级数字 = Label("等级数字", w.等级, {0, 35}, {120, 44}, "1", kRowSize);
    auto bar = Node("等级进度条", w.等级, {0, -25}, {320, 22});
    Panel(bar, kBarBack);
    auto fill = Node("填充", bar, {0, 0}, {320, 22});
    // Replaces the centre anchors and fixed size from Node: with anchors at the corners and a zero
    // size delta the fill spans the whole bar, whatever its size.
    fill->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    fill->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    Panel(fill, kBarFill);
    w.等级进度条 = bar->AddComponent<Slider>();
    w.等级进度条->SetFillRect(fill->GetComponent<RectTransform>());
    // The bar only displays progress; the player must not be able to drag it.
    w.等级进度条->SetInteractable(false);
    // Rests at x 0 because each rise of the limit slides it in, and SlideIn ends there.
    w.密码卡上限 = Node("密码卡上限", w.等级, {0, -62}, {320, 30});
    Label("密码卡上限标题", w.密码卡上限, {-50, 0}, {200, 30}, "密码卡上限", kBadgeSize);
    w.密码卡上限数字 = Label("密码卡上限数字", w.密码卡上限, {90, 0}, {80, 30}, "+0", kBadgeSize);

    auto leave = Node("离开", w.界面, {0, -290}, {260, 64});
    // Pointers stay enabled on this image, so that it can receive the presses for the button.
    leave->AddComponent<Image>()->SetColor(kLeave);
    Label("Label", leave, {0, 0}, {260, 64}, kLeaveCaption, kRowSize);
    const engine::Handle<UIGVGGameOver> self = window;
    leave->AddComponent<Button>()->onClick.AddListener([self] {
        if (self) {
            self->OnLeave();
        }
    });
    // The total panel comes in at its own step: until then nothing of it is seen.
    for (const auto& graphic : w.总获得->GetComponentsInChildren<Graphic>(true)) {
        graphic->SetAlpha(0.0f);
    }
    // Hidden last, once everything is built; Show turns it on, and until then the leave control
    // cannot be pressed either.
    w.界面->SetActive(false);
    return window;
}
