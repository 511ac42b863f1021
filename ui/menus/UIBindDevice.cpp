/*
 * Runs both ends of the device link. The old-device pane requests a code after a confirmation; the
 * reply handler stores it with an expiry time, and the per-frame update paints the two labels from
 * those stored values. The new-device pane marks a request in BindingRequests and sends the typed
 * code; the reply is acted on only while that mark stands, and a non-empty key in it replaces the
 * stored device identity. The reply handlers are static, so the code reply reaches the window
 * through the handle that Awake sets.
 */
#include "ui/menus/UIBindDevice.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "platform/TimeSpan.h"
#include "services/HandlerMessage.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UISettings.h"
#include "ui/menus/BindingRequests.h"

#include <fmt/format.h>

#include <cmath>

namespace {

engine::Handle<UIBindDevice> sBindDevice;
constexpr float kBoxFade = 0.1f;

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// For " 12\n", first is 1 and last is 2, so substr(1, 2) gives "12". Blank text must return early,
// because substr with npos as its start throws.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

engine::Handle<UIBindDevice> UIBindDevice::instance() {
    return sBindDevice;
}

void UIBindDevice::Awake() {
    sBindDevice = GetComponent<UIBindDevice>();
}

void UIBindDevice::Show() {
    SetShown(界面, true);
    SetShown(关联设备界面, true);
    SetShown(原有设备界面, false);
    SetShown(新设备界面, false);
}

void UIBindDevice::Hide() {
    SetShown(界面, false);
    if (const auto settings = UISettings::instance()) {
        SetShown(settings->设置界面, true);
    }
}

void UIBindDevice::返回关联设备界面() {
    Show();
}

void UIBindDevice::点击原有设备界面() {
    // The box is answered later, when the window may be gone, so the callback holds a handle and
    // tests it. The code is requested only on confirmation.
    const auto self = GetComponent<UIBindDevice>();
    UIMessageBox::ShowOk(ScriptLocalization::关联设备::关联设备_(),
                         ScriptLocalization::关联设备::关联是永久性的(), kBoxFade, [self] {
                             if (!self) {
                                 return;
                             }
                             SetShown(self->关联设备界面, false);
                             SetShown(self->原有设备界面, true);
                             NetworkClient::Send(std::make_shared<Msgs::ReqBindNewDeviceAuthCode>());
                         });
}

void UIBindDevice::点击新设备界面() {
    SetShown(关联设备界面, false);
    SetShown(新设备界面, true);
}

void UIBindDevice::输入授权码(const engine::Handle<engine::ui::InputField>& input) {
    const std::string code = input ? Trim(input->GetText()) : std::string();
    if (code.empty()) {
        return;
    }
    if (BindingRequests::IsOutstanding(BindingRequest::Device)) {
        Util::LogWarning("关联设备: 上一个关联请求还没有回复");
        return; // one link request until the server answers
    }
    // Marked before the send, so that the reply cannot arrive while the request still counts as
    // not made.
    BindingRequests::Sent(BindingRequest::Device);
    NetworkClient::Send(std::make_shared<Msgs::ReqBindDevice>(code));
}

void UIBindDevice::更新授权码(std::string authCode, platform::DateTime indateDate) {
    mAuthCode = std::move(authCode);
    mAuthCodeIndateDate = indateDate;
}

void UIBindDevice::Update() {
    if (!倒计时 || !倒计时->GetGameObject()->IsActiveInHierarchy() || mAuthCode.empty()) {
        return;
    }
    if (授权码) {
        授权码->SetText(mAuthCode);
    }
    // Recomputed from the clock each frame rather than counted down, so slow frames cause no
    // drift. Truncation shows 59.9 seconds left as 59.
    const double seconds = (mAuthCodeIndateDate - platform::DateTime::Now()).TotalSeconds();
    倒计时->SetText(fmt::format(fmt::runtime(ScriptLocalization::游戏::时间秒()),
                                static_cast<long long>(std::trunc(seconds))));
}

void UIBindDevice::HandleResBindNewDeviceAuthCode(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResBindNewDeviceAuthCode>(msg, "HandleResBindNewDeviceAuthCode");
    const auto window = instance();
    if (!res || !window) {
        return;
    }
    // The server sends a duration, which becomes a local point in time: 300 seconds received at
    // 12:00:00 expire at 12:05:00. A missing code becomes empty, and Update then paints nothing.
    window->更新授权码(res->authCode.value_or(""), platform::DateTime::Now().AddSeconds(res->indateSeconds));
}

void UIBindDevice::HandleResBindDevice(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResBindDevice>(msg, "HandleResBindDevice");
    if (!res) {
        return;
    }
    const std::string key = res->key.value_or("");
    // Logged ahead of the acceptance check, so an unrequested reply leaves a trace too. The key
    // itself stays out of the log.
    Util::Log(std::string("关联设备回复: ") + (key.empty() ? "失败" : "成功") +
              (res->relogin ? ", 重登录" : ""));
    if (!BindingRequests::Accept(BindingRequest::Device, "ResBindDevice")) {
        return;
    }
    // Cleared before the outcome is looked at, so the player can try again after a failure.
    BindingRequests::Answered(BindingRequest::Device);
    const std::string title = ScriptLocalization::关联设备::关联设备_();
    if (key.empty()) {
        UIMessageBox::ShowOk(title, ScriptLocalization::关联设备::关联设备失败(), kBoxFade, nullptr);
        return;
    }
    // An empty key has returned above and cannot overwrite the identity. The store comes before
    // the relogin box, whose button drops the server link.
    OrbUtil::SetDeviceUUID(key);
    if (res->relogin) {
        UIMessageBox::ShowOk(title, ScriptLocalization::关联设备::关联设备成功重登录(), kBoxFade,
                             [] { BindingRequests::DropMainServerLink(); });
    } else {
        UIMessageBox::ShowOk(title, ScriptLocalization::关联设备::关联设备成功(), kBoxFade, nullptr);
    }
}

void UIBindDevice::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(关联设备界面);
    visit(原有设备界面);
    visit(新设备界面);
    visit(倒计时);
    visit(授权码);
}
