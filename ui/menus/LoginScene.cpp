/*
 * Builds the login screen as one canvas whose root carries the UILogin component. Build lays out
 * the background, the texts and the buttons, then passes the component to the two panel builders;
 * widgets the component has to reach later are stored in its fields. Clicks come back through
 * listeners that hold a handle to UILogin and test it before the call. The panels, the notice and
 * the retry and update buttons start inactive, so at first the background, title, version and
 * status line are what is there. Positions count from the parent's bottom-left corner, with y
 * growing upwards.
 */
#include "ui/menus/LoginScene.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/MenuParts.h"
#include "ui/menus/UILogin.h"

namespace LoginScene {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;

constexpr int kSortOrder = 0;
constexpr int kTitleFont = 64;
constexpr int kStatusFont = 26;
constexpr int kSmallFont = 20;
constexpr int kButtonFont = 26;
constexpr Vector2 kButtonSize{240.0f, 64.0f};
constexpr Vector2 kFieldSize{420.0f, 56.0f};
constexpr Vector2 kAccountPanelSize{560.0f, 300.0f};
constexpr Vector2 kRegisterPanelSize{600.0f, 420.0f};
constexpr Vector2 kNoticeSize{820.0f, 110.0f};
constexpr float kStatusY = 150.0f;

// CaptionButton hands back its label through the last argument; this wrapper fills the label in
// and drops the handle. A caller that needs the caption later has to use CaptionButton directly,
// as the login button below does.
Handle<engine::ui::Button> Button(const std::string& name, const Handle<GameObject>& parent, Vector2 centre,
                                  Vector2 size, engine::Color color, const std::string& caption) {
    Handle<engine::ui::Text> text;
    auto button = CaptionButton(name, parent, centre, size, color, kButtonFont, text);
    text->SetText(caption);
    return button;
}

// Expects `login` to be attached to a game object already, because the listeners' handle is
// fetched from it. In the 560 by 300 panel the fields are centred at y 250 and 180 and the buttons
// at x 150 and 410; at a width of 220 the buttons leave a gap of 40.
void BuildAccountPanel(UILogin& login, const Handle<GameObject>& root) {
    const Vector2 size = kAccountPanelSize;
    const auto panel = Panel("账号密码登录", root, {kScreen.x / 2, kScreen.y / 2 - 20}, size, MenuParts::kBar)
                           ->GetGameObject();
    login.账号密码登录 = panel;
    login.登录账号输入 = MenuParts::Field("登录账号输入", panel, {size.x / 2, size.y - 50}, kFieldSize,
                                          "账号", engine::ui::ContentType::Standard);
    login.登录密码输入 = MenuParts::Field("登录密码输入", panel, {size.x / 2, size.y - 120}, kFieldSize,
                                          "密码", engine::ui::ContentType::Password);
    Handle<engine::ui::Text> caption;
    auto loginButton = CaptionButton("登录按钮", panel, {size.x / 2 - 130, 60}, {220, 60}, MenuParts::kButton,
                                     kButtonFont, caption);
    caption->SetText("登录");
    login.登录按钮文字 = caption;
    // The listeners outlive this call, so they capture a handle by value instead of the `login`
    // reference. With an empty handle a click does nothing.
    const auto self = login.GetComponent<UILogin>();
    loginButton->onClick.AddListener([self] {
        if (self) {
            self->OnLoginByAccountPassword();
        }
    });
    Button("注册按钮", panel, {size.x / 2 + 130, 60}, {220, 60}, CommonWindowTemplates::kOkButton, "注册账号")
        ->onClick.AddListener([self] {
            if (self) {
                self->ShowCreateAccount();
            }
        });
    panel->SetActive(false);
}

// The form and the waiting layer are both descendants of the dimmed layer 注册窗口, so switching that
// one object shows or hides them together. The three fields sit at y 310, 240 and 170, above the
// buttons at 56.
void BuildRegisterPanel(UILogin& login, const Handle<GameObject>& root) {
    const Vector2 size = kRegisterPanelSize;
    const auto blocker = Fill("注册窗口", root);
    blocker->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    login.注册窗口 = blocker;
    const auto panel =
        Panel("面板", blocker, {kScreen.x / 2, kScreen.y / 2}, size, CommonWindowTemplates::kPanel)
            ->GetGameObject();
    Label("标题", panel, {size.x / 2, size.y - 36}, {size.x, 56}, kButtonFont, TextAnchor::MiddleCenter,
          CommonWindowTemplates::kTextColor)
        ->SetText("注册账号");
    login.注册账号输入 = MenuParts::Field("注册账号输入", panel, {size.x / 2, size.y - 110}, kFieldSize,
                                          "账号", engine::ui::ContentType::Standard);
    login.注册密码输入 = MenuParts::Field("注册密码输入", panel, {size.x / 2, size.y - 180}, kFieldSize,
                                          "密码", engine::ui::ContentType::Password);
    login.注册确认密码输入 = MenuParts::Field("注册确认密码输入", panel, {size.x / 2, size.y - 250},
                                              kFieldSize, "确认密码", engine::ui::ContentType::Password);
    const auto self = login.GetComponent<UILogin>();
    Button("注册", panel, {size.x / 2 - 130, 56}, {220, 60}, CommonWindowTemplates::kOkButton, "注册")
        ->onClick.AddListener([self] {
            if (self) {
                self->OnCreateAccount();
            }
        });
    Button("关闭", panel, {size.x / 2 + 130, 56}, {220, 60}, CommonWindowTemplates::kNoButton, "返回")
        ->onClick.AddListener([self] {
            if (self) {
                self->HideCreateAccount();
            }
        });
    // Created after the panel under the same parent, so it is drawn over the form when active.
    const auto wait = Fill("等待注册账号", blocker);
    wait->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    login.等待注册账号 = wait;
    login.等待注册账号信息 = Label("等待注册账号信息", wait, {kScreen.x / 2, kScreen.y / 2}, {600, 100},
                                   kStatusFont, TextAnchor::MiddleCenter, CommonWindowTemplates::kTextColor);
    login.等待注册账号信息->SetText("正在注册账号");
    // Switched off separately from its parent: otherwise activating the registration window would
    // bring the waiting layer up with it.
    wait->SetActive(false);
    blocker->SetActive(false);
}

} // namespace

void Build(engine::Scene&) {
    const auto root = GameObject::Create(kRoot);
    MakeCanvasRoot(root, kSortOrder);
    Fill("背景", root)->AddComponent<engine::ui::Image>()->SetColor(MenuParts::kBackground);
    Label("标题", root, {kScreen.x / 2, kScreen.y - 130}, {900, 100}, kTitleFont, TextAnchor::MiddleCenter,
          MenuParts::kAccent)
        ->SetText("登录");
    // Has to exist before the widgets below, which are assigned to its fields, and before the
    // panel builders, which look it up on its object.
    auto login = root->AddComponent<UILogin>();
    login->版本 = Label("版本", root, {kScreen.x - 120, 24}, {220, 36}, kSmallFont, TextAnchor::MiddleRight,
                        MenuParts::kHint);
    login->状态 = Label("状态", root, {kScreen.x / 2, kStatusY}, {1000, 90}, kStatusFont,
                        TextAnchor::MiddleCenter, engine::Color::White());
    const auto self = login;
    // Shares its centre with the account panel, so the two would overlap if both were active.
    const auto retry = Button("重新登录", root, {kScreen.x / 2, kScreen.y / 2 - 20}, kButtonSize,
                              MenuParts::kButton, "重新登录");
    retry->onClick.AddListener([self] {
        if (self) {
            self->AutoRelogin();
        }
    });
    login->重新登录 = retry->GetGameObject();
    login->重新登录->SetActive(false);
    const auto update = Button("更新内容", root, {kScreen.x - 120, kScreen.y - 50}, {200, 56},
                               MenuParts::kButton, "更新内容");
    update->onClick.AddListener([self] {
        if (self) {
            self->OnClickUpdateContent();
        }
    });
    login->更新内容 = update->GetGameObject();
    login->更新内容->SetActive(false);
    const auto notice =
        Panel("维护公告", root, {kScreen.x / 2, kScreen.y - 250}, kNoticeSize, CommonWindowTemplates::kBanner)
            ->GetGameObject();
    login->维护公告 = notice;
    // Relative to the notice panel, not the screen: half of 820 by 110 gives the centre {410, 55}.
    login->维护公告内容 = Label("维护公告内容", notice, {kNoticeSize.x / 2, kNoticeSize.y / 2}, kNoticeSize,
                                kSmallFont, TextAnchor::MiddleCenter, CommonWindowTemplates::kTextColor);
    notice->SetActive(false);
    // The panels come last among the root's children, which puts them in front of the retry button
    // and the notice when they are shown.
    BuildAccountPanel(*login, root);
    BuildRegisterPanel(*login, root);
}

} // namespace LoginScene
