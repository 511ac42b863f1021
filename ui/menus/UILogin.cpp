/*
 * Runs the login scene as coroutines: fetch the server configuration, show a maintenance notice if
 * there is one, log in, then preload and enter the main menu or the guide combat. The network
 * routines may outlive the screen, so they hold a copy of mAlive and test it after each pause
 * before touching a member. The waiting and dot routines make no such test and are started through
 * StartOwn, whose list OnDestroy stops. Outcomes are read from static fields of Login and
 * CreateAccount once the yielded routine has ended.
 */
#include "ui/menus/UILogin.h"

#include "client/MyGuideCombat.h"
#include "client/PerformCombat.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/SceneManager.h"
#include "foundation/DelaySeconds.h"
#include "foundation/Entrance.h"
#include "foundation/GameConfig.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "services/CreateAccount.h"
#include "services/GameVersion.h"
#include "services/Login.h"
#include "services/MessageBox.h"
#include "services/MyPlayer.h"
#include "ui/common/UIUpdateContent.h"

#include <algorithm>

namespace {

// An empty optional also ends in the fallback, so callers can compare the result directly.
std::string ServerValue(std::string_view key, std::string_view fallback) {
    return GameConfig::serverConfig()
        .Get<std::string>(key, std::string(fallback))
        .value_or(std::string(fallback));
}

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

} // namespace

UILogin::Hooks& UILogin::hooks() {
    // Built at the first call and returned by reference, so a hook replaced by a caller stays
    // replaced for later logins of the process.
    static Hooks sHooks{
        [] { engine::Engine::Current().GetSceneManager().LoadScene("Main"); },
        [] { MyGuideCombat::Start(); },
    };
    return sHooks;
}

std::string UILogin::TrimAccount(std::string_view account) {
    // The six ASCII blanks are compared by hand, since std::isspace depends on the locale and is
    // undefined for negative char values, which bytes of non-ASCII text can be. Inner blanks stay:
    // "\t ab c\n" gives "ab c".
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!account.empty() && isSpace(account.front())) {
        account.remove_prefix(1);
    }
    while (!account.empty() && isSpace(account.back())) {
        account.remove_suffix(1);
    }
    return std::string(account);
}

float UILogin::Now() {
    return engine::Engine::Current().GetTime().GetTime();
}

std::shared_ptr<UILogin::Proxy> UILogin::StartOwn(CSRoutine routine) {
    auto proxy = CSThreadCoroutine::StartCoroutine(std::move(routine), CSThreadCoroutine::neverDestroy());
    // Finished proxies are dropped at each start, so the list holds little more than the running
    // routines. What is listed here is what OnDestroy stops; a routine started without it would
    // run on.
    std::erase_if(mOwnRoutines, [](const auto& p) { return !p || p->isFinished(); });
    mOwnRoutines.push_back(proxy);
    return proxy;
}

void UILogin::Start() {
    if (版本) {
        版本->SetText(GameVersion::version());
    }
    // The callback captures a bare this, so OnDestroy has to take it back before the screen is
    // gone.
    Login::登录状态回调(
        [this](const std::string& msg, const engine::Color& color) { LoginState(msg, color); });
    LoginState(是否首次登录 ? std::string() : std::string(ScriptLocalization::登录::服务器断开重新登录()),
               engine::Color::White());
    // The account panel takes precedence: with it, even the first start does not log in by itself.
    if (Entrance::账密登录 || ServerValue("BanShu", "false") == "true") {
        账号密码登录->SetActive(true);
    } else if (是否首次登录) {
        CSThreadCoroutine::StartCoroutine(AutoLogin(), CSThreadCoroutine::neverDestroy());
    } else {
        重新登录->SetActive(true);
    }
    // Cleared last, because the status message and the branch above both read it. It is static, so
    // the next login screen of the process sees false.
    是否首次登录 = false;
}

void UILogin::Update() {
    // CheckDownload: the update notes button shows exactly while a new version downloads.
    if (更新内容 && 更新内容->IsActiveSelf() != Login::正在下载新版本) {
        更新内容->SetActive(Login::正在下载新版本);
    }
    if (登录按钮文字) {
        // The colour follows the same time test that OnLoginByAccountPassword applies. The initial
        // -100 makes the button white from the start: at time 0 the difference is 100, above the
        // 10 seconds.
        登录按钮文字->SetColor(Now() - 点击登录时间 < kLoginButtonCoolDown ? kGrey : engine::Color::White());
    }
}

void UILogin::OnDestroy() {
    *mAlive = false;
    // These routines use the screen without testing mAlive, so they must be stopped here; the flag
    // lowered above ends the others when they next resume.
    for (const auto& proxy : mOwnRoutines) {
        if (proxy) {
            CSThreadCoroutine::StopCoroutine(proxy);
        }
    }
    mOwnRoutines.clear();
    // The sink belongs to this screen only.
    Login::登录状态回调(nullptr);
}

void UILogin::LoginState(const std::string& msg, const engine::Color& color) {
    if (状态) {
        状态->SetText(msg);
        状态->SetColor(color);
    }
}

void UILogin::ShowMaintenance() {
    // Just the exact text "true" shows the notice; a missing key gives "" and shows nothing. The
    // notice does not hold up the login, as both callers carry on after it.
    if (ServerValue("Maintain", "") != "true") {
        return;
    }
    维护公告内容->SetText(ServerValue("MaintainContent", "") + "\n" + ServerValue("UpdateNotice", ""));
    维护公告->SetActive(true);
}

void UILogin::AutoRelogin() {
    CSThreadCoroutine::StartCoroutine(AutoLogin(), CSThreadCoroutine::neverDestroy());
}

CSRoutine UILogin::AutoLogin() {
    const auto alive = mAlive;
    // Hidden while the routine runs, so that the button cannot start a second login beside it;
    // both failure paths below show it again.
    重新登录->SetActive(false);
    co_yield CSThreadCoroutine::StartCoroutine(Login::UpdateConfig(), CSThreadCoroutine::neverDestroy());
    if (!*alive) {
        co_return;
    }
    ShowMaintenance();
    if (!Login::获取配置结果) {
        重新登录->SetActive(true);
        co_return;
    }
    LoginState("", engine::Color::White());
    co_yield CSThreadCoroutine::StartCoroutine(Login::LoginProcess("", "", true),
                                               CSThreadCoroutine::neverDestroy());
    if (!*alive) {
        co_return;
    }
    // A null result counts as a failed login, and is tested first because errorNo is read through
    // it.
    if (Login::登录服务器结果 && Login::登录服务器结果->errorNo == Msgs::ResLogin::ErrorNo::成功) {
        StartOwn(WaitEnterGame());
        mStateDots = StartOwn(AnimateDots(状态));
    } else {
        重新登录->SetActive(true);
    }
}

void UILogin::OnLoginByAccountPassword() {
    if (Now() - 点击登录时间 < kLoginButtonCoolDown) {
        return;
    }
    // Stamped before the routine starts, so a second press right after is already refused. A press
    // at 30 s blocks further ones until 40 s.
    点击登录时间 = Now();
    CSThreadCoroutine::StartCoroutine(_OnLoginByAccountPassword(), CSThreadCoroutine::neverDestroy());
}

CSRoutine UILogin::_OnLoginByAccountPassword() {
    const auto alive = mAlive;
    co_yield CSThreadCoroutine::StartCoroutine(Login::UpdateConfig(), CSThreadCoroutine::neverDestroy());
    if (!*alive) {
        co_return;
    }
    LoginState("", engine::Color::White());
    ShowMaintenance();
    // The fields are read after the configuration has arrived, so text edited during that wait is
    // what gets sent. The password is passed untrimmed.
    const std::string account = TrimAccount(登录账号输入->GetText());
    const std::string password = 登录密码输入->GetText();
    if (account.empty() || password.empty()) {
        MessageBox::ShowOk("无法登录", "请输入账号和密码!", kMessageBoxFadeTime, nullptr);
        co_return;
    }
    co_yield CSThreadCoroutine::StartCoroutine(Login::LoginProcess(account, password, false),
                                               CSThreadCoroutine::neverDestroy());
    if (!*alive) {
        co_return;
    }
    if (Login::登录服务器结果 && Login::登录服务器结果->errorNo == Msgs::ResLogin::ErrorNo::成功) {
        StartOwn(WaitEnterGame());
        mStateDots = StartOwn(AnimateDots(状态));
    }
    // Ends the cool-down as soon as the login attempt has finished, whatever its result: at 50 s
    // the difference becomes 150, well above 10.
    点击登录时间 = -100.0f;
}

void UILogin::ShowCreateAccount() {
    // The form is blanked at each opening, so entries from an earlier attempt do not reappear.
    注册账号输入->SetText("");
    注册密码输入->SetText("");
    注册确认密码输入->SetText("");
    等待注册账号->SetActive(false);
    注册窗口->SetActive(true);
}

void UILogin::HideCreateAccount() {
    注册窗口->SetActive(false);
}

void UILogin::OnCreateAccount() {
    CSThreadCoroutine::StartCoroutine(_CreateAccount(), CSThreadCoroutine::neverDestroy());
}

CSRoutine UILogin::_CreateAccount() {
    const auto alive = mAlive;
    // Trimmed as the login trims it, so that the account registered is the one the login sends.
    const std::string account = TrimAccount(注册账号输入->GetText());
    const std::string password = 注册密码输入->GetText();
    const std::string confirmation = 注册确认密码输入->GetText();
    if (account.empty() || password.empty() || confirmation.empty()) {
        MessageBox::ShowOk("", ScriptLocalization::账号::输入注册信息(), kMessageBoxFadeTime, nullptr);
        co_return;
    }
    if (password != confirmation) {
        MessageBox::ShowOk("", ScriptLocalization::账号::输入密码不一致(), kMessageBoxFadeTime, nullptr);
        co_return;
    }
    等待注册账号->SetActive(true);
    mWaitCreate = StartOwn(AnimateDots(等待注册账号信息));
    co_yield CSThreadCoroutine::StartCoroutine(CreateAccount::Create(account, password),
                                               CSThreadCoroutine::neverDestroy());
    if (!*alive) {
        co_return;
    }
    // No result at all is handled like a refusal, with the error text CreateAccount holds.
    if (!CreateAccount::创建账号结果 ||
        CreateAccount::创建账号结果->errorNo != Msgs::ResCreateAccount::ErrorNo::成功) {
        MessageBox::ShowOk(ScriptLocalization::账号::账号创建失败(), CreateAccount::创建账号错误信息,
                           kMessageBoxFadeTime, nullptr);
    } else {
        // The box may be confirmed after the screen has gone, so its callback tests the shared
        // flag before using this.
        MessageBox::ShowOk(ScriptLocalization::账号::账号创建成功(), ScriptLocalization::账号::请重新登录(),
                           kMessageBoxFadeTime, [alive, this] {
                               if (*alive) {
                                   HideCreateAccount();
                               }
                           });
    }
    // Reached on success and failure alike: the dots stop before their panel is hidden, and the
    // account is put into the login field so that it need not be typed again.
    if (mWaitCreate) {
        CSThreadCoroutine::StopCoroutine(mWaitCreate);
        mWaitCreate.reset();
    }
    等待注册账号->SetActive(false);
    登录账号输入->SetText(account);
}

void UILogin::OnClickUpdateContent() {
    UIUpdateContent::Show();
}

CSRoutine UILogin::AnimateDots(engine::Handle<engine::ui::Text> text) {
    if (!text) {
        co_return;
    }
    // The base is copied once, so text set by others meanwhile lasts until the next step. The dots
    // stand on a line of their own and run 0, 1, 2, 3, 0, one step each half second. The handle is
    // tested again after every wait, because the text can disappear in between.
    const std::string base = text->GetText() + "\r\n";
    for (int dots = 0;; dots = (dots + 1) % 4) {
        if (!text) {
            co_return;
        }
        text->SetText(base + std::string(static_cast<std::size_t>(dots), '.'));
        co_yield std::make_shared<DelaySeconds>(kDotInterval);
    }
}

CSRoutine UILogin::WaitEnterGame() {
    co_yield std::make_shared<DelaySeconds>(kEnterGameDelay);
    co_yield CSThreadCoroutine::StartCoroutine(PerformCombat::PreLoading(),
                                               CSThreadCoroutine::neverDestroy());
    // Read after the preloading, not before it. Without a player the guide combat starts, just as
    // for a player who has not finished it.
    const auto player = MyPlayer::instance();
    if (player && player->isGuideCombatFinish) {
        if (hooks().enterMain) {
            hooks().enterMain();
        }
    } else if (hooks().startGuideCombat) {
        hooks().startGuideCombat();
    }
}

// Passes on every handle field of the class; a newly added one belongs here too.
void UILogin::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(版本);
    visit(状态);
    visit(重新登录);
    visit(账号密码登录);
    visit(登录账号输入);
    visit(登录密码输入);
    visit(登录按钮文字);
    visit(注册窗口);
    visit(注册账号输入);
    visit(注册密码输入);
    visit(注册确认密码输入);
    visit(等待注册账号);
    visit(等待注册账号信息);
    visit(维护公告);
    visit(维护公告内容);
    visit(更新内容);
}
