/*
 * Builds the phone-binding window in code and runs its two server exchanges. Show creates the
 * window if there is none, then picks the bind or the already-bound pane from the number held by
 * MyPlayer. Asking for a code is limited by a timestamp, which also drives the button's caption
 * every frame. Sending the code is limited by the Phone mark in BindingRequests, which the reply
 * handler clears at once or, when the number has another player, in the answer to a yes/no box.
 */
#include "ui/menus/UIBindPhoneNumber.h"

#include "engine/Engine.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Resources.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "services/HandlerMessage.h"
#include "services/MyPlayer.h"
#include "ui/common/CommonWindowTemplates.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/WindowFactory.h"
#include "ui/common/WindowParts.h"
#include "ui/menus/BindingRequests.h"
#include "ui/menus/MenuParts.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// Set by Awake; Show treats a null handle as the sign that a window has to be created.
engine::Handle<UIBindPhoneNumber> sBindPhone;
constexpr float kBoxFade = 0.1f;
constexpr const char* kFailTitle = "绑定失败";
constexpr const char* kBindTitle = "绑定手机号";

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

float Now() {
    return engine::Engine::Current().GetTime().GetTime();
}

// Shared by both reply handlers. The enum's name table supplies the message, so the player reads
// those names as they are written there.
void ShowRefusal(Msgs::BindPhoneNumberResult result) {
    UIMessageBox::ShowOk(kFailTitle, NameOfEnum(Msgs::kBindPhoneNumberResultNames, result), kBoxFade,
                         nullptr);
}

// --- the template ---

using engine::GameObject;
using engine::Handle;
using engine::Vector2;
using engine::ui::TextAnchor;
using namespace WindowParts;
using CommonWindowTemplates::kScreen;
using CommonWindowTemplates::kTextColor;

constexpr Vector2 kPanelSize{620.0f, 400.0f};
constexpr Vector2 kFieldSize{300.0f, 56.0f};
constexpr int kFont = 24;

// The component sits on the root, while Show and Hide toggle the child 界面. Hiding the window
// therefore does not deactivate the object that carries the component and its request time.
void Build(const Handle<GameObject>& root) {
    MakeCanvasRoot(root, CommonWindowTemplates::kWindowSortOrder);
    auto window = root->AddComponent<UIBindPhoneNumber>();
    window->界面 = Fill("界面", root);
    window->界面->AddComponent<engine::ui::Image>()->SetColor(CommonWindowTemplates::kDim);
    const auto panel =
        Panel("面板", window->界面, {kScreen.x / 2, kScreen.y / 2}, kPanelSize, CommonWindowTemplates::kPanel)
            ->GetGameObject();
    Label("标题", panel, {kPanelSize.x / 2, kPanelSize.y - 34}, {kPanelSize.x, 56}, 28,
          TextAnchor::MiddleCenter, MenuParts::kAccent)
        ->SetText("绑定手机");
    // Scratch output for buttons whose caption is set once; it is reused for the bind button
    // below. The get-code button writes its caption to a member instead, because Update keeps
    // changing it.
    Handle<engine::ui::Text> caption;
    CaptionButton("关闭", panel, {kPanelSize.x - 56, kPanelSize.y - 34}, {88, 44},
                  CommonWindowTemplates::kNoButton, 20, caption)
        ->onClick.AddListener([] { UIBindPhoneNumber::Hide(); });
    caption->SetText("关闭");

    // Both panes get the same box, 620 by 340, shifted 30 down from the panel's centre to leave
    // the title row free. ShowThis activates one of them at a time.
    window->绑定手机界面 = Box("绑定手机界面", panel, {kPanelSize.x / 2, kPanelSize.y / 2 - 30},
                               {kPanelSize.x, kPanelSize.y - 60});
    const auto& bind = window->绑定手机界面;
    const float w = kPanelSize.x;
    // With w at 620 the field is centred on x 230 and spans 80 to 380; the button beside it is
    // centred on 480 and spans 395 to 565, which leaves a gap of 15.
    window->绑定手机_手机号码输入框 = MenuParts::Field("手机号码", bind, {w / 2 - 80, 230}, kFieldSize,
                                                       "手机号码", engine::ui::ContentType::Standard);
    auto getCode = CaptionButton("获取验证码", bind, {w / 2 + 170, 230}, {170, 56}, MenuParts::kButton, 20,
                                 window->绑定手机_获取验证码);
    // The window is looked up at the click instead of being captured, so the button's listener
    // holds no reference to it.
    getCode->onClick.AddListener([] {
        if (const auto phone = UIBindPhoneNumber::instance()) {
            phone->点击_绑定手机_获取验证码();
        }
    });
    window->绑定手机_验证码输入框 = MenuParts::Field("验证码", bind, {w / 2 - 80, 150}, kFieldSize, "验证码",
                                                     engine::ui::ContentType::Standard);
    auto ok =
        CaptionButton("绑定", bind, {w / 2, 60}, {200, 60}, CommonWindowTemplates::kOkButton, kFont, caption);
    caption->SetText("绑定");
    ok->onClick.AddListener([] {
        if (const auto phone = UIBindPhoneNumber::instance()) {
            phone->点击_绑定手机_绑定();
        }
    });

    window->解绑手机界面 = Box("解绑手机界面", panel, {kPanelSize.x / 2, kPanelSize.y / 2 - 30},
                               {kPanelSize.x, kPanelSize.y - 60});
    Label("已绑定", window->解绑手机界面, {w / 2, 200}, {w, 40}, kFont, TextAnchor::MiddleCenter, kTextColor)
        ->SetText("已绑定手机号码");
    window->解绑手机_手机号码 = Label("解绑手机_手机号码", window->解绑手机界面, {w / 2, 140}, {w, 50}, 30,
                                      TextAnchor::MiddleCenter, MenuParts::kAccent);
    // Starts hidden; ShowThis turns it on once it is ready to choose a pane.
    window->界面->SetActive(false);
}

} // namespace

void UIBindPhoneNumber::RegisterTemplate() {
    auto& resources = engine::Engine::Current().GetResources();
    // Show comes here each time it has to create a window, so a template that is already
    // registered is left alone.
    if (!resources.IsPrefabRegistered(kResource)) {
        resources.RegisterPrefab(std::string(kResource), &Build);
    }
}

engine::Handle<UIBindPhoneNumber> UIBindPhoneNumber::instance() {
    return sBindPhone;
}

void UIBindPhoneNumber::Awake() {
    sBindPhone = GetComponent<UIBindPhoneNumber>();
}

void UIBindPhoneNumber::Show() {
    auto window = instance();
    if (!window) {
        // Tested first because RegisterTemplate goes through Engine::Current, which needs a
        // running engine.
        if (engine::Engine::TryCurrent() == nullptr) {
            Util::LogError("UIBindPhoneNumber: 引擎未运行");
            return;
        }
        RegisterTemplate();
        window = WindowFactory::Create<UIBindPhoneNumber>(kResource);
    }
    if (window) {
        window->ShowThis();
    }
}

void UIBindPhoneNumber::Hide() {
    if (const auto window = instance()) {
        SetShown(window->界面, false);
    }
}

void UIBindPhoneNumber::ShowThis() {
    SetShown(界面, true);
    SetShown(解绑手机界面, false);
    SetShown(绑定手机界面, false);
    // With no player record the number counts as empty, so the bind pane is shown. The fields are
    // cleared on each opening, but the request time is not, so reopening the window does not
    // shorten the wait.
    const auto& player = MyPlayer::instance();
    const std::string number = player ? player->bindPhoneNumber : std::string();
    if (number.empty()) {
        SetShown(绑定手机界面, true);
        if (绑定手机_手机号码输入框) {
            绑定手机_手机号码输入框->SetText("");
        }
        if (绑定手机_验证码输入框) {
            绑定手机_验证码输入框->SetText("");
        }
    } else {
        SetShown(解绑手机界面, true);
        if (解绑手机_手机号码) {
            解绑手机_手机号码->SetText(number);
        }
    }
}

float UIBindPhoneNumber::重新获取验证码倒计时() const {
    // A request at 100 s seen at 112.5 s leaves 47.5; from 160 s on the result is 0. The initial
    // start of -100 puts the first request more than 60 s in the past, so it is allowed at once.
    const float since = Now() - 请求验证码的开始时间;
    return since < kCodeWaitSeconds ? kCodeWaitSeconds - since : 0.0f;
}

std::string UIBindPhoneNumber::CodeCaption() const {
    // A start that is not positive means no code has been asked for yet, which separates the first
    // caption from the ask-again one.
    if (请求验证码的开始时间 <= 0.0f) {
        return "获取验证码";
    }
    const float left = 重新获取验证码倒计时();
    if (left > 0.0f) {
        // Rounded up, so 47.5 shows as 48 and the last fraction of a second as 1; the caption
        // never reads 0 while the button still refuses.
        return fmt::format("已发送({0}秒)", static_cast<int>(std::ceil(left)));
    }
    return "重新获取";
}

void UIBindPhoneNumber::Update() {
    if (绑定手机_获取验证码) {
        绑定手机_获取验证码->SetText(CodeCaption());
    }
}

void UIBindPhoneNumber::点击_绑定手机_获取验证码() {
    const float left = 重新获取验证码倒计时();
    if (left > 0.0f) {
        Util::Log("倒计时还没到 : " + std::to_string(left));
        return;
    }
    const std::string number =
        绑定手机_手机号码输入框 ? Trim(绑定手机_手机号码输入框->GetText()) : std::string();
    if (number.empty()) {
        Util::Log(fmt::format("{0}不是符合要求的手机号码", number));
        return;
    }
    NetworkClient::Send(std::make_shared<Msgs::ReqBindPhoneNumberChecksum>(number));
    // The wait runs from the send and not from the reply, so a request the server refuses also
    // uses up the 60 seconds.
    请求验证码的开始时间 = Now();
}

void UIBindPhoneNumber::点击_绑定手机_绑定() {
    const std::string code = 绑定手机_验证码输入框 ? Trim(绑定手机_验证码输入框->GetText()) : std::string();
    // The length is in bytes, which equals the digit count for plain digits: five are refused, six
    // pass. Only the code is sent from here, as the number went out with the checksum request.
    if (code.size() < kMinChecksum) {
        Util::Log(fmt::format("{0}不是符合要求的验证码", code));
        return;
    }
    if (BindingRequests::IsOutstanding(BindingRequest::Phone)) {
        Util::LogWarning("绑定手机: 上一个绑定请求还没有回复");
        return; // one binding request until the server (or the player, for a switch) answers
    }
    // Marked before the send, so that the reply handler finds the request outstanding.
    BindingRequests::Sent(BindingRequest::Phone);
    NetworkClient::Send(std::make_shared<Msgs::ReqBindPhoneNumber>(code));
}

void UIBindPhoneNumber::HandleResBindPhoneNumberChecksum(const std::shared_ptr<Msg>& msg) {
    const auto res =
        HandlerMessage<Msgs::ResBindPhoneNumberChecksum>(msg, "HandleResBindPhoneNumberChecksum");
    // Success needs no message, since the countdown already shows that a code was asked for. This
    // exchange does not touch the Phone mark.
    if (res && res->result != Msgs::BindPhoneNumberResult::成功) {
        ShowRefusal(res->result);
    }
}

void UIBindPhoneNumber::HandleResBindPhoneNumber(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResBindPhoneNumber>(msg, "HandleResBindPhoneNumber");
    // An unreadable reply stops at the first test and leaves the mark as it is.
    if (!res || !BindingRequests::Accept(BindingRequest::Phone, "ResBindPhoneNumber")) {
        return;
    }
    if (res->result != Msgs::BindPhoneNumberResult::成功) {
        BindingRequests::Answered(BindingRequest::Phone);
        ShowRefusal(res->result);
        return;
    }
    const std::string number = res->phoneNumber.value_or("");
    const std::string serverPlayer = res->playerName.value_or("");
    const auto& player = MyPlayer::instance();
    // An empty player name means that the number has no other player, so the binding is finished
    // here.
    if (serverPlayer.empty()) {
        BindingRequests::Answered(BindingRequest::Phone);
        if (player) {
            player->bindPhoneNumber = number;
        }
        UIMessageBox::ShowOk(kBindTitle,
                             fmt::format("成功绑定手机号{0}！\r\n绑定奖励已经发送到邮箱！", number), kBoxFade,
                             [] { UIBindPhoneNumber::Hide(); });
        return;
    }
    // The request stays outstanding until the player answers the switch question.
    const std::string current = player ? player->playerName() : std::string();
    // Copied into strings that the callback captures by value, because the box is answered after
    // this handler has returned.
    const std::string key = res->mobileNO.value_or("");
    UIMessageBox::ShowYesNo(
        kBindTitle,
        fmt::format("成功绑定手机号{0}！发现服务器存在绑定玩家\"{1}\"数据，是否覆盖当前玩家\"{2}"
                    "\"数据？选择是，覆盖并"
                    "重登录；选择否，继续玩当前玩家",
                    number, serverPlayer, current),
        kBoxFade,
        [number, key] {
            BindingRequests::Answered(BindingRequest::Phone);
            // Fetched again at the answer, since the player record may have changed while the box
            // was open.
            if (const auto& record = MyPlayer::instance()) {
                record->bindPhoneNumber = number;
            }
            // The new identity must be stored before the link is dropped, because the login that
            // follows uses it.
            OrbUtil::SetDeviceUUID(key);
            BindingRequests::DropMainServerLink();
        },
        [] { BindingRequests::Answered(BindingRequest::Phone); });
}

void UIBindPhoneNumber::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(解绑手机界面);
    visit(解绑手机_手机号码);
    visit(绑定手机界面);
    visit(绑定手机_手机号码输入框);
    visit(绑定手机_验证码输入框);
    visit(绑定手机_获取验证码);
}
