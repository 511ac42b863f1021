#pragma once

// UIBindDevice: the device link window. On the old device the player asks the server for an
// authorisation code, shown with its remaining validity; on the new device the player types that code,
// and the server hands the new device the account's identity, which the next login uses. One link
// request at a time; a link reply is taken only while this client's request is outstanding
// (BindingRequests). Hiding it shows the settings dialog's panel again. Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "platform/DateTime.h"

#include <memory>
#include <string>

class Msg;

class UIBindDevice final : public engine::Component {
public:
    static engine::Handle<UIBindDevice> instance();

    // The window's root, shown and hidden as a whole.
    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::GameObject> 关联设备界面;
    engine::Handle<engine::GameObject> 原有设备界面;
    engine::Handle<engine::GameObject> 新设备界面;
    engine::Handle<engine::ui::Text> 倒计时;
    engine::Handle<engine::ui::Text> 授权码;
    platform::DateTime mAuthCodeIndateDate;
    std::string mAuthCode;

    void Show();
    void Hide();
    void 返回关联设备界面();
    void 点击原有设备界面();
    void 点击新设备界面();
    void 输入授权码(const engine::Handle<engine::ui::InputField>& input);
    void 更新授权码(std::string authCode, platform::DateTime indateDate);

    static void HandleResBindNewDeviceAuthCode(const std::shared_ptr<Msg>& msg);
    static void HandleResBindDevice(const std::shared_ptr<Msg>& msg);

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
