/*
 * Builds the shared windows and overlays in code and registers their builders as prefabs under
 * resource paths. A builder turns the root into a canvas with its own sort order, adds the
 * controlling component to the root, creates the visible parts below it and stores handles to them
 * in the component's fields. Apart from the loading screen, the builders leave their visible part
 * inactive while the root stays active. Register walks the table of paths and builders and has to
 * run before those paths are loaded.
 */
#include "ui/common/CommonWindowTemplates.h"

#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ScriptLocalization.h"
#include "ui/common/UILayoutChildren.h"
#include "ui/common/UILoading.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIMessageTip.h"
#include "ui/common/UIProcessTip.h"
#include "ui/common/UIResizeByChildren.h"
#include "ui/common/UISettings.h"
#include "ui/common/UISystemNotice.h"
#include "ui/common/UIToggle.h"
#include "ui/common/UIUpdateContent.h"
#include "ui/common/WindowParts.h"

#include <string>

namespace CommonWindowTemplates {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::TextAnchor;
using namespace WindowParts;

const Vector2 kCentre{kScreen.x / 2, kScreen.y / 2};

// A full-screen dimmed layer that takes the pointers meant for what lies under the dialog.
Handle<GameObject> Blocker(const std::string& name, const Handle<GameObject>& parent) {
    auto object = Fill(name, parent);
    object->AddComponent<engine::ui::Image>()->SetColor(kDim);
    return object;
}

// Both button arrangements are built at once in the same row: 确定 in the middle, 是 and 否 120 to its
// left and right.
void BuildMessageBox(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, kMessageBoxSortOrder);
    auto box = root->AddComponent<UIMessageBox>();
    box->消息框 = Blocker("消息框", root);
    const auto panel = Panel("面板", box->消息框, kCentre, kBoxSize, kPanel)->GetGameObject();
    // Positions are centres measured from the parent's lower left corner: a bar 56 high centred 28
    // below the top ends exactly at the panel's upper edge.
    Panel("标题栏", panel, {kBoxSize.x / 2, kBoxSize.y - 28}, {kBoxSize.x, 56}, kTitleBar)
        ->SetRaycastTarget(false);
    box->标题 = Label("标题", panel, {kBoxSize.x / 2, kBoxSize.y - 28}, {kBoxSize.x - 40, 56}, kBoxTitleFont,
                      TextAnchor::MiddleCenter, kTextColor);
    box->消息 = Label("消息", panel, {kBoxSize.x / 2, kBoxSize.y / 2 + 10}, {kBoxSize.x - 60, 150},
                      kBoxMessageFont, TextAnchor::MiddleCenter, kTextColor);
    // The label is 60 narrower than the panel, so wrapped text keeps a margin of 30 on both sides.
    box->消息->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
    const float buttonY = 50.0f;
    // The last argument is filled with the handle of the button's caption, which lets the
    // component change the wording later.
    box->确定 = CaptionButton("确定", panel, {kBoxSize.x / 2, buttonY}, kBoxButtonSize, kOkButton,
                              kBoxButtonFont, box->确定Text);
    box->是 = CaptionButton("是", panel, {kBoxSize.x / 2 - 120, buttonY}, kBoxButtonSize, kOkButton,
                            kBoxButtonFont, box->是Text);
    box->否 = CaptionButton("否", panel, {kBoxSize.x / 2 + 120, buttonY}, kBoxButtonSize, kNoButton,
                            kBoxButtonFont, box->否Text);
    // Only this child is hidden. The component sits on the root and stays active, so it can open
    // the box again.
    box->消息框->SetActive(false);
}

// Unlike the dialogs this has no blocker, and the panel takes no pointers, so play underneath goes
// on while a message is up.
void BuildMessageTip(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, kMessageTipSortOrder);
    auto tip = root->AddComponent<UIMessageTip>();
    auto toast = Panel("消息框", root, {kCentre.x, kToastY}, kToastSize, kToast);
    toast->SetRaycastTarget(false);
    tip->消息框 = toast->GetComponent<engine::ui::RectTransform>();
    tip->消息 = Label("消息", toast->GetGameObject(), {kToastSize.x / 2, kToastSize.y / 2}, kToastSize,
                      kToastFont, TextAnchor::MiddleCenter, kTextColor);
    // The motion is handed over as three pairs of distance and time, so its timing is tuned
    // through these constants.
    tip->位移1 = kToastRise1;
    tip->时间1 = kToastTime1;
    tip->位移2 = kToastRise2;
    tip->时间2 = kToastTime2;
    tip->位移3 = kToastRise3;
    tip->时间3 = kToastTime3;
    toast->GetGameObject()->SetActive(false);
}

void BuildProcessTip(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, kProcessTipSortOrder);
    auto tip = root->AddComponent<UIProcessTip>();
    tip->界面 = Blocker("界面", root);
    auto background = Panel("背景", tip->界面, kCentre, {kBusyMinWidth, kBusyHeight}, kPanel);
    const auto backgroundObject = background->GetGameObject();
    // The two labels share a centred row, so the message and 点点点 are placed together as one line.
    auto row = Fill("文字", backgroundObject)->AddComponent<UILayoutChildren>();
    row->对齐 = UILayoutChildren::对齐方式::居中对齐;
    const Vector2 lineSize{kBusyMinWidth, kBusyHeight};
    tip->信息 = Label("信息", row->GetGameObject(), {0, kBusyHeight / 2}, lineSize, kBusyFont,
                      TextAnchor::MiddleLeft, kTextColor);
    tip->点点点 = Label("点点点", row->GetGameObject(), {0, kBusyHeight / 2}, {40, kBusyHeight}, kBusyFont,
                        TextAnchor::MiddleLeft, kTextColor);
    // With the pivot at the middle of the left side, a label's position is its left end, and a
    // change of width extends it to the right only.
    for (const auto& text : {tip->信息, tip->点点点}) {
        text->GetComponent<engine::ui::RectTransform>()->SetPivot({0.0f, 0.5f});
    }
    auto resize = backgroundObject->AddComponent<UIResizeByChildrenWidth>();
    resize->最小值 = kBusyMinWidth;
    resize->差距 = kBusyMargin;
    // The background is tied to 信息 alone, so changes in 点点点 do not alter its width; kBusyMinWidth
    // is the lower limit for short messages.
    resize->跟随的子 = tip->信息->GetComponent<engine::ui::RectTransform>();
    tip->调整大小 = resize;
    tip->界面->SetActive(false);
}

void BuildSystemNotice(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, kNoticeSortOrder);
    auto notice = root->AddComponent<UISystemNotice>();
    // A plain box holds both the background and the text, so switching this one object hides the
    // whole banner.
    notice->消息框 = Box("消息框", root, {kCentre.x, kBannerY}, kBannerSize);
    notice->BG = Panel("BG", notice->消息框, {kBannerSize.x / 2, kBannerSize.y / 2}, kBannerSize, kBanner);
    notice->BG->SetRaycastTarget(false);
    notice->消息 = Label("消息", notice->消息框, {kBannerSize.x / 2, kBannerSize.y / 2}, kBannerSize,
                         kBannerFont, TextAnchor::MiddleCenter, kTextColor);
    notice->消息框->SetActive(false);
}

// Takes the size of the panel, not of the button: the button is centred across it and reaches from
// 19 to 69 above its lower edge. The caption is set here once; the caller adds the click action.
Handle<engine::ui::Button> CloseButton(const Handle<GameObject>& panel, Vector2 size) {
    Handle<engine::ui::Text> caption;
    auto button =
        CaptionButton("关闭", panel, {size.x / 2, 44}, {140, 50}, kNoButton, kBoxButtonFont, caption);
    caption->SetText(ScriptLocalization::设置::关闭());
    return button;
}

void BuildUpdateContent(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, kWindowSortOrder);
    auto window = root->AddComponent<UIUpdateContent>();
    window->界面 = Blocker("界面", root);
    const auto panel = Panel("面板", window->界面, kCentre, kNotesSize, kPanel)->GetGameObject();
    // Being 120 shorter than the panel and shifted up by 30, the text area ends 30 below the top
    // and 90 above the bottom, which keeps it clear of the close button's upper edge at 69.
    window->消息 =
        Label("消息", panel, {kNotesSize.x / 2, kNotesSize.y / 2 + 30},
              {kNotesSize.x - 60, kNotesSize.y - 120}, kBoxMessageFont, TextAnchor::UpperLeft, kTextColor);
    window->消息->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
    CloseButton(panel, kNotesSize)->onClick.AddListener([] { UIUpdateContent::Hide(); });
    window->界面->SetActive(false);
}

// A labelled switch: its caption, a background and the fading mark, the whole row tapping Togger.
Handle<UIToggle> Switch(const std::string& name, const std::string& caption, const Handle<GameObject>& panel,
                        float y) {
    auto label = Label(name + "Text", panel, {kSettingsSize.x / 2 - 80, y}, {200, kSwitchSize.y},
                       kBoxMessageFont, TextAnchor::MiddleLeft, kTextColor);
    label->SetText(caption);
    auto back = Panel(name, panel, {kSettingsSize.x / 2 + 120, y}, kSwitchSize, kSwitchOff);
    // The mark is 8 smaller than its background in both directions, leaving a border of 4. It
    // takes no pointers, so a tap on it reaches the background that carries the UIToggle.
    auto mark = Panel("标记", back->GetGameObject(), {kSwitchSize.x / 2, kSwitchSize.y / 2},
                      {kSwitchSize.x - 8, kSwitchSize.y - 8}, kMark);
    mark->SetRaycastTarget(false);
    auto toggle = back->GetGameObject()->AddComponent<UIToggle>();
    toggle->标记 = mark;
    return toggle;
}

void BuildSettings(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, kWindowSortOrder);
    auto settings = root->AddComponent<UISettings>();
    settings->设置 = Blocker("设置", root);
    const auto panel = Panel("设置界面", settings->设置, kCentre, kSettingsSize, kPanel)->GetGameObject();
    settings->设置界面 = panel;
    Label("标题", panel, {kSettingsSize.x / 2, kSettingsSize.y - 32}, {kSettingsSize.x, 56}, kBoxTitleFont,
          TextAnchor::MiddleCenter, kTextColor)
        ->SetText(ScriptLocalization::设置::设置_());
    settings->声音 = Switch("声音", ScriptLocalization::设置::声音(), panel, kSettingsSize.y - 110);
    settings->固定摇杆 =
        Switch("固定摇杆", ScriptLocalization::设置::固定摇杆(), panel, kSettingsSize.y - 180);
    // The Button goes on the same object as the UIToggle, the switch's background, so both parts
    // of a switch are found on one object.
    for (const auto& toggle : {settings->声音, settings->固定摇杆}) {
        toggle->GetGameObject()->AddComponent<engine::ui::Button>();
    }
    // The window is looked up when the button is pressed, not captured while building, so a press
    // after it has gone does nothing.
    CloseButton(panel, kSettingsSize)->onClick.AddListener([] {
        if (const auto window = UISettings::instance()) {
            window->OnExit();
        }
    });
    settings->设置->SetActive(false);
}

// The one builder that leaves its content active, so the screen is visible as soon as it has been
// created.
void BuildLoading(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, kLoadingSortOrder);
    auto loading = root->AddComponent<UILoading>();
    loading->加载 = Fill("加载", root);
    loading->加载->AddComponent<engine::ui::Image>()->SetColor(kLoadingBack);
    loading->加载图 =
        Panel("加载图", loading->加载, {kCentre.x, kCentre.y + 60}, kLoadingPictureSize, kPanel);
    loading->加载图->SetRaycastTarget(false);
    loading->加载文字 = Label("加载文字", loading->加载, {kScreen.x - 160, 60}, {240, 50}, kBoxTitleFont,
                              TextAnchor::MiddleLeft, kTextColor);
    // The colour has zero alpha: the panel draws nothing and serves as the area of the Button
    // added below. The label inside is centred in it, at half its width and 25 of its 50 height.
    auto tip = Panel("提示区", loading->加载, {kCentre.x, 110}, {kScreen.x - 200, 50}, {0, 0, 0, 0});
    loading->提示 = Label("提示", tip->GetGameObject(), {(kScreen.x - 200) / 2, 25}, {kScreen.x - 200, 50},
                          kBoxMessageFont, TextAnchor::MiddleCenter, kTextColor);
    tip->GetGameObject()->AddComponent<engine::ui::Button>();
    // The hint texts are fetched while the screen is built, in the order in which they are listed
    // here.
    loading->提示文字 = {ScriptLocalization::加载::提示1(), ScriptLocalization::健康游戏公告1(),
                         ScriptLocalization::健康游戏公告2()};
}

// A plain pointer and a plain function pointer keep the table a compile-time constant.
struct Template {
    const char* path;
    void (*build)(const Handle<GameObject>& root);
};

// The paths are bare pointers taken with data(), so a kResource has to end in a null character. A
// new window needs an entry here to be registered.
constexpr Template kTemplates[] = {
    {UIMessageBox::kResource.data(), &BuildMessageBox},
    {UIMessageTip::kResource.data(), &BuildMessageTip},
    {UIProcessTip::kResource.data(), &BuildProcessTip},
    {UISystemNotice::kResource.data(), &BuildSystemNotice},
    {UIUpdateContent::kResource.data(), &BuildUpdateContent},
    {UISettings::kResource.data(), &BuildSettings},
    {kLoadingResource, &BuildLoading},
};

} // namespace

// Paths that already have a prefab are skipped, so calling this again is harmless and a prefab
// registered earlier for the same path stays in place.
void Register(engine::Resources& resources) {
    for (const Template& entry : kTemplates) {
        if (!resources.IsPrefabRegistered(entry.path)) {
            resources.RegisterPrefab(entry.path, entry.build);
        }
    }
}

} // namespace CommonWindowTemplates
