#pragma once

// UIBindPhoneNumber: the phone-binding window, made from "UIs/UIBindPhoneNumber" on first use in a
// scene. The player asks for a verification code (again only 60 s after the last request, a countdown
// that goes on while the window is closed), types it, and the server binds the number; when the number
// already belongs to another player the player may switch to that one, which stores the server's
// identity and returns to the login. One binding request at a time; a binding reply is taken only while
// this client's request is outstanding (BindingRequests), and a switch question keeps it outstanding
// until answered. Main thread only.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <memory>
#include <string>
#include <string_view>

class Msg;

class UIBindPhoneNumber final : public engine::Component {
public:
    static constexpr std::string_view kResource = "UIs/UIBindPhoneNumber";
    static constexpr float kCodeWaitSeconds = 60.0f;
    static constexpr std::size_t kMinChecksum = 6;

    static engine::Handle<UIBindPhoneNumber> instance();
    static void Show();
    static void Hide();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::GameObject> 解绑手机界面;
    engine::Handle<engine::ui::Text> 解绑手机_手机号码;
    engine::Handle<engine::GameObject> 绑定手机界面;
    engine::Handle<engine::ui::InputField> 绑定手机_手机号码输入框;
    engine::Handle<engine::ui::InputField> 绑定手机_验证码输入框;
    engine::Handle<engine::ui::Text> 绑定手机_获取验证码;
    float 请求验证码的开始时间 = -100.0f;

    float 重新获取验证码倒计时() const;
    void 点击_绑定手机_获取验证码();
    void 点击_绑定手机_绑定();
    // The caption of the get-code button for the time now.
    std::string CodeCaption() const;

    static void HandleResBindPhoneNumberChecksum(const std::shared_ptr<Msg>& msg);
    static void HandleResBindPhoneNumber(const std::shared_ptr<Msg>& msg);

    // Registers the window's template with the running engine (cheap when it is).
    static void RegisterTemplate();

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void ShowThis();
};
