#pragma once

// UILogin: the screen of the scene "Login". It is the status sink of Login while it exists, logs in by
// itself with the device account at the first start of the process (later appearances, after the
// main-server link was lost, wait for the retry button), offers the account-and-password panel when the
// start-up switch or the server configuration asks for it, registers accounts, and after a successful
// login preloads the match presentation and enters the main menu, or the tutorial for a player who has
// not finished it. No static instance and no fade. Main thread only.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/CSRoutine.h"
#include "foundation/CSThreadCoroutine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UILogin final : public engine::Component {
public:
    // How long the login button stays unavailable after a press, in seconds.
    static constexpr float kLoginButtonCoolDown = 10.0f;
    static constexpr float kMessageBoxFadeTime = 0.1f;
    static constexpr float kDotInterval = 0.5f;
    static constexpr float kEnterGameDelay = 0.5f;

    // What the screen enters after a successful login; the defaults load the scene "Main" and start the
    // tutorial (MyGuideCombat::Start). Tests replace them.
    struct Hooks {
        std::function<void()> enterMain;
        std::function<void()> startGuideCombat;
    };
    static Hooks& hooks();

    static inline bool 是否首次登录 = true;

    engine::Handle<engine::ui::Text> 版本;
    engine::Handle<engine::ui::Text> 状态;
    engine::Handle<engine::GameObject> 重新登录;
    engine::Handle<engine::GameObject> 账号密码登录;
    engine::Handle<engine::ui::InputField> 登录账号输入;
    engine::Handle<engine::ui::InputField> 登录密码输入;
    engine::Handle<engine::ui::Text> 登录按钮文字;
    engine::Handle<engine::GameObject> 注册窗口;
    engine::Handle<engine::ui::InputField> 注册账号输入;
    engine::Handle<engine::ui::InputField> 注册密码输入;
    engine::Handle<engine::ui::InputField> 注册确认密码输入;
    engine::Handle<engine::GameObject> 等待注册账号;
    engine::Handle<engine::ui::Text> 等待注册账号信息;
    engine::Handle<engine::GameObject> 维护公告;
    engine::Handle<engine::ui::Text> 维护公告内容;
    engine::Handle<engine::GameObject> 更新内容;
    float 点击登录时间 = -100.0f;

    // The button handlers.
    void AutoRelogin();
    void OnLoginByAccountPassword();
    void ShowCreateAccount();
    void HideCreateAccount();
    void OnCreateAccount();
    void OnClickUpdateContent();

    // The status sink of Login.
    void LoginState(const std::string& msg, const engine::Color& color);

    // The account as the login and the registration both take it: white space trimmed at both ends.
    static std::string TrimAccount(std::string_view account);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    using Proxy = CSThreadCoroutine::Proxy;

    CSRoutine AutoLogin();
    CSRoutine _OnLoginByAccountPassword();
    CSRoutine _CreateAccount();
    CSRoutine WaitEnterGame();
    CSRoutine AnimateDots(engine::Handle<engine::ui::Text> text);
    void ShowMaintenance();
    // Starts a routine that ends with the screen.
    std::shared_ptr<Proxy> StartOwn(CSRoutine routine);
    static float Now();

    std::vector<std::shared_ptr<Proxy>> mOwnRoutines;
    std::shared_ptr<Proxy> mStateDots;
    std::shared_ptr<Proxy> mWaitCreate;
    // Cleared when the screen is destroyed: the never-destroyed routines check it after every pause.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
