/*
 * Builds the player tab's widgets in code and stores those that change at run time in fields of
 * the components that drive them. Build passes the tab to the info block and the tip, then creates
 * two dialogs under canvas roots of their own. The page's buttons hold no handle to those dialogs
 * but look them up through instance() at the tap. A position is the widget's centre, measured from
 * the parent's lower left corner, so a larger y is higher up.
 */
#include "ui/menus/PlayerPage.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/ScriptLocalization.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/UIBindDevice.h"
#include "ui/menus/UIMainPlayer.h"
#include "ui/menus/UIRename.h"

#include <functional>
#include <string>

namespace PlayerPage {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;
using CommonWindowTemplates::kTextColor;

constexpr int kDialogSortOrder = 80;
constexpr int kNameFont = 34;
constexpr int kFont = 24;
constexpr int kSmallFont = 20;
constexpr Vector2 kButtonSize{190.0f, 52.0f};
constexpr Vector2 kBarSize{420.0f, 24.0f};
constexpr Vector2 kTipSize{300.0f, 84.0f};
constexpr Vector2 kDialogSize{560.0f, 320.0f};
constexpr Vector2 kLinkSize{640.0f, 420.0f};
constexpr engine::Color kInfoColor{0.14f, 0.18f, 0.26f, 1.0f};
constexpr engine::Color kBarBack{0.08f, 0.09f, 0.12f, 1.0f};
constexpr engine::Color kExpColor{0.30f, 0.62f, 0.95f, 1.0f};
constexpr engine::Color kTipColor{0.98f, 0.96f, 0.85f, 1.0f};
constexpr engine::Color kTipText{0.15f, 0.15f, 0.18f, 1.0f};
constexpr engine::Color kPhoneColor{0.55f, 0.85f, 0.55f, 1.0f};

// CaptionButton hands the label back through its last argument, so the caption is set after the
// call. The listener must own what it uses: callers capture handles by value, because their locals
// are gone by the time of a tap.
Handle<engine::ui::Button> Button(const std::string& name, const Handle<GameObject>& parent, Vector2 at,
                                  const std::string& caption, engine::Color color,
                                  std::function<void()> onClick, Vector2 size = kButtonSize) {
    Handle<engine::ui::Text> text;
    auto button = CaptionButton(name, parent, at, size, color, kSmallFont, text);
    text->SetText(caption);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// The page's size is read once, so it must be final here. A page of 1100 by 640 gives a block of
// 1020 by 250 centred at (550, 435), which covers y 310 to 560 and leaves the band below free. The
// components for the name, for level and experience and for the phone binding all sit on the
// block's object.
void InfoBlock(const Handle<UIMainPlayer>& tab, const Handle<GameObject>& page) {
    const Vector2 pageSize = page->GetComponent<engine::ui::RectTransform>()->GetSizeDelta();
    const Vector2 size{pageSize.x - 80, 250};
    const auto block =
        Panel("玩家信息", page, {pageSize.x / 2, pageSize.y - 80 - size.y / 2}, size, kInfoColor)
            ->GetGameObject();
    auto info = block->AddComponent<UIMainPlayerInfo>();

    auto name = block->AddComponent<UIPlayerName>();
    name->名字 =
        Label("名字", block, {200, size.y - 40}, {360, 50}, kNameFont, TextAnchor::MiddleLeft, kTextColor);
    Label("等级标签", block, {60, size.y - 96}, {80, 36}, kFont, TextAnchor::MiddleLeft, MenuParts::kAccent)
        ->SetText("等级");
    // The component gets the label for the number; the caption 等级标签 before it is fixed text.
    // Caption, number and bar span x 20 to 100, 100 to 160 and 180 to 600.
    auto exp = block->AddComponent<UIPlayerLevelEXP>();
    exp->等级 =
        Label("等级", block, {130, size.y - 96}, {60, 36}, kFont, TextAnchor::MiddleLeft, MenuParts::kAccent);
    auto back = Panel("进度条", block, {390, size.y - 96}, kBarSize, kBarBack);
    back->SetRaycastTarget(false);
    // Anchored to the whole bar: the slider moves its right anchor to the value.
    auto fill = Fill("Fill", back->GetGameObject())->AddComponent<engine::ui::Image>();
    fill->SetColor(kExpColor);
    fill->SetRaycastTarget(false);
    // The slider sits on the bar and the fill is its child, so the fill's anchors are fractions of
    // the bar: a right anchor of 0.25 covers 105 of the 420 units.
    exp->进度条 = back->GetGameObject()->AddComponent<engine::ui::Slider>();
    exp->进度条->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
    exp->进度条->SetInteractable(false);

    Button("改名", block, {size.x - 120, size.y - 40}, ScriptLocalization::设置::更改名称(),
           MenuParts::kButton, [] {
               // Looked up at the tap and not captured, since Build creates the dialog after this
               // button.
               if (const auto dialog = UIRename::instance()) {
                   dialog->Show();
               }
           });

    // The phone binding: the button while none is bound, the number once one is.
    info->绑定手机 = Box("绑定手机", block, {200, size.y - 152}, {360, 56});
    Button("绑定手机按钮", info->绑定手机, {100, 28}, ScriptLocalization::设置::绑定手机(),
           MenuParts::kButton, [info] {
               if (info) {
                   info->BindPhoneNummber();
               }
           });
    Label("绑定手机奖励", info->绑定手机, {280, 28}, {160, 40}, kSmallFont, TextAnchor::MiddleLeft,
          kPhoneColor)
        ->SetText("绑定送钻石");
    // Has the same place and size as 绑定手机, so the two must not show together. Both are left as
    // created here.
    info->已绑定手机 = Box("已绑定手机", block, {200, size.y - 152}, {360, 56});
    info->已绑定手机号码 = Label("已绑定手机号码", info->已绑定手机, {180, 28}, {360, 40}, kFont,
                                 TextAnchor::MiddleLeft, kPhoneColor);

    // The bottom row: 190-wide buttons centred 210 apart leave gaps of 20, and they reach up to y
    // 60, ten short of the phone boxes.
    const float y = 34;
    Button("绑定Google账号", block, {120, y}, ScriptLocalization::设置::绑定GooglePlay(), MenuParts::kButton,
           [info] {
               if (info) {
                   info->BindGoogleAccount();
               }
           });
    Button("关联设备", block, {330, y}, ScriptLocalization::设置::关联设备(), MenuParts::kButton, [] {
        if (const auto link = UIBindDevice::instance()) {
            link->Show();
        }
    });
    Button("更新内容", block, {540, y}, "更新内容", MenuParts::kButton, [tab] {
        if (tab) {
            tab->OnClickUpdateContent();
        }
    });
}

// The tip bubble right of the tab button; its holder marks where the bubble rests (local x 0).
void Tip(const Handle<UIMainPlayer>& tab) {
    const auto button = tab->GetGameObject();
    const Vector2 buttonSize = button->GetComponent<engine::ui::RectTransform>()->GetSizeDelta();
    // The bubble starts 20 units past the button's right edge: beside a button 150 wide the holder
    // is at x 320 and the bubble spans 170 to 470.
    const auto holder =
        Box("提示位置", button, {buttonSize.x + 20 + kTipSize.x / 2, buttonSize.y / 2}, {0, 0});
    auto bubble = Panel("提示框", holder, {0, 0}, kTipSize, kTipColor);
    bubble->SetRaycastTarget(false);
    // The holder has no size, so its centre and its corner are one point; with these anchors,
    // position {0, 0} is the resting point itself.
    bubble->GetComponent<engine::ui::RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    tab->提示框 = bubble->GetGameObject();
    tab->提示文字 = Label("提示文字", tab->提示框, {kTipSize.x / 2, kTipSize.y / 2},
                          {kTipSize.x - 24, kTipSize.y - 12}, kSmallFont, TextAnchor::MiddleCenter, kTipText);
}

// Three layers: the root with canvas and component, the dimmed layer 界面 over the whole screen, and
// the panel in it. The listeners test the component's handle at each tap and do nothing when it is
// empty.
void RenameDialog() {
    const auto root = GameObject::Create("UIRename");
    MakeCanvasRoot(root, kDialogSortOrder);
    auto dialog = root->AddComponent<UIRename>();
    dialog->界面 = Fill("界面", root);
    dialog->界面->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const auto panel = Panel("面板", dialog->界面, {kScreen.x / 2, kScreen.y / 2}, kDialogSize,
                             CommonWindowTemplates::kPanel)
                           ->GetGameObject();
    Label("标题", panel, {kDialogSize.x / 2, kDialogSize.y - 34}, {kDialogSize.x, 50}, 28,
          TextAnchor::MiddleCenter, MenuParts::kAccent)
        ->SetText(ScriptLocalization::设置::更改名称());
    dialog->输入框 =
        MenuParts::Field("输入框", panel, {kDialogSize.x / 2, kDialogSize.y / 2 + 30}, {400, 56},
                         ScriptLocalization::改名::请输入你的名字(), engine::ui::ContentType::Standard);
    dialog->输入提示 = Label("输入提示", panel, {kDialogSize.x / 2, kDialogSize.y / 2 - 24}, {400, 30},
                             kSmallFont, TextAnchor::MiddleCenter, kTextColor);
    // The component keeps a handle to this button but not to the cancel button. At 160 wide, the
    // two span x 90 to 250 and 310 to 470.
    dialog->确定 = Button("确定", panel, {kDialogSize.x / 2 - 110, 50}, ScriptLocalization::改名::确定(),
                          CommonWindowTemplates::kOkButton,
                          [dialog] {
                              if (dialog) {
                                  dialog->OnOk();
                              }
                          },
                          {160, 56});
    Button("取消", panel, {kDialogSize.x / 2 + 110, 50}, ScriptLocalization::改名::取消(),
           CommonWindowTemplates::kNoButton,
           [dialog] {
               if (dialog) {
                   dialog->OnCancle();
               }
           },
           {160, 56});
    // Switches off the layer and not the root, so the component's own object stays active while
    // the dialog is hidden.
    dialog->界面->SetActive(false);
}

// One window with three pages in the same place: the choice of device, the code shown on the old
// device and the code entered on the new one. Just one page should be active at a time; the
// buttons only call the component, which holds all three.
void DeviceLink() {
    const auto root = GameObject::Create("UIBindDevice");
    MakeCanvasRoot(root, kDialogSortOrder);
    auto link = root->AddComponent<UIBindDevice>();
    link->界面 = Fill("界面", root);
    link->界面->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const auto panel =
        Panel("面板", link->界面, {kScreen.x / 2, kScreen.y / 2}, kLinkSize, CommonWindowTemplates::kPanel)
            ->GetGameObject();
    Label("标题", panel, {kLinkSize.x / 2, kLinkSize.y - 34}, {kLinkSize.x, 50}, 28, TextAnchor::MiddleCenter,
          MenuParts::kAccent)
        ->SetText(ScriptLocalization::关联设备::关联设备_());
    Button("关闭", panel, {kLinkSize.x - 56, kLinkSize.y - 34}, "关闭", CommonWindowTemplates::kNoButton,
           [link] {
               if (link) {
                   link->Hide();
               }
           },
           {88, 44});
    // Leaves the panel's upper 70 units to the title and the close button: the pages end at y 350
    // and the close button begins at y 364.
    const Vector2 pageSize{kLinkSize.x, kLinkSize.y - 70};
    const Vector2 pageAt{kLinkSize.x / 2, pageSize.y / 2};

    link->关联设备界面 = Box("关联设备界面", panel, pageAt, pageSize);
    auto about = Label("说明", link->关联设备界面, {pageSize.x / 2, pageSize.y - 60}, {pageSize.x - 60, 80},
                       kFont, TextAnchor::MiddleCenter, kTextColor);
    about->SetText(ScriptLocalization::关联设备::关联功能说明());
    about->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
    Button("这是原有设备", link->关联设备界面, {pageSize.x / 2 - 140, 120},
           ScriptLocalization::关联设备::这是原有设备(), MenuParts::kButton,
           [link] {
               if (link) {
                   link->点击原有设备界面();
               }
           },
           {240, 64});
    Button("这是新设备", link->关联设备界面, {pageSize.x / 2 + 140, 120},
           ScriptLocalization::关联设备::这是新设备(), MenuParts::kButton,
           [link] {
               if (link) {
                   link->点击新设备界面();
               }
           },
           {240, 64});

    link->原有设备界面 = Box("原有设备界面", panel, pageAt, pageSize);
    Label("说明", link->原有设备界面, {pageSize.x / 2, pageSize.y - 50}, {pageSize.x - 60, 40}, kFont,
          TextAnchor::MiddleCenter, kTextColor)
        ->SetText(ScriptLocalization::关联设备::在您的新设备上输入该代码());
    link->授权码 = Label("授权码", link->原有设备界面, {pageSize.x / 2, pageSize.y / 2 + 10},
                         {pageSize.x, 70}, 48, TextAnchor::MiddleCenter, MenuParts::kAccent);
    link->倒计时 = Label("倒计时", link->原有设备界面, {pageSize.x / 2, pageSize.y / 2 - 50},
                         {pageSize.x, 36}, kFont, TextAnchor::MiddleCenter, kTextColor);
    Button("返回", link->原有设备界面, {pageSize.x / 2, 50}, "返回", CommonWindowTemplates::kNoButton,
           [link] {
               if (link) {
                   link->返回关联设备界面();
               }
           });

    link->新设备界面 = Box("新设备界面", panel, pageAt, pageSize);
    // The field is not stored in the component; the confirm button's listener captures it and
    // hands it over with the tap.
    auto field =
        MenuParts::Field("授权码输入框", link->新设备界面, {pageSize.x / 2, pageSize.y / 2 + 40}, {360, 60},
                         ScriptLocalization::关联设备::输入关联码(), engine::ui::ContentType::Standard);
    Button("确定", link->新设备界面, {pageSize.x / 2 + 110, 50}, "确定", CommonWindowTemplates::kOkButton,
           [link, field] {
               if (link) {
                   link->输入授权码(field);
               }
           });
    Button("返回", link->新设备界面, {pageSize.x / 2 - 110, 50}, "返回", CommonWindowTemplates::kNoButton,
           [link] {
               if (link) {
                   link->返回关联设备界面();
               }
           });
    // Hides the three pages through their common layer; each page's own active state is left on.
    link->界面->SetActive(false);
}

} // namespace

// Both handles must be set, as they are used without a test. Each call creates another pair of
// dialog roots, so one call per scene is enough.
void Build(const Handle<UIMainPlayer>& tab, const Handle<GameObject>& page) {
    tab->玩家界面 = page;
    InfoBlock(tab, page);
    Tip(tab);
    RenameDialog();
    DeviceLink();
}

} // namespace PlayerPage
