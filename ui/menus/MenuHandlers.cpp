#include "ui/menus/MenuHandlers.h"

#include "net/messages/MsgHandle.h"
#include "services/MyPlayer.h"
#include "ui/menus/BindingRequests.h"
#include "ui/menus/UIBindDevice.h"
#include "ui/menus/UIBindPhoneNumber.h"
#include "ui/menus/UIMainDailyTask.h"
#include "ui/menus/UIMainPlayer.h"
#include "ui/menus/UIRename.h"

namespace MenuHandlers {

void Bind() {
    MsgHandle::Bind("UIMainDailyTask.HandleCmdDailyTaskReward", &UIMainDailyTask::HandleCmdDailyTaskReward);
    MsgHandle::Bind("UIRename.HandleResRename", &UIRename::HandleResRename);
    MsgHandle::Bind("UIMainPlayerInfo.HandleResBindGoogleAccount",
                    &UIMainPlayerInfo::HandleResBindGoogleAccount);
    MsgHandle::Bind("HandleResBindNewDeviceAuthCode", &UIBindDevice::HandleResBindNewDeviceAuthCode);
    MsgHandle::Bind("HandleResBindDevice", &UIBindDevice::HandleResBindDevice);
    MsgHandle::Bind("HandleResBindPhoneNumber", &UIBindPhoneNumber::HandleResBindPhoneNumber);
    MsgHandle::Bind("HandleResBindPhoneNumberChecksum", &UIBindPhoneNumber::HandleResBindPhoneNumberChecksum);
    // A new session has sent no binding request yet.
    static bool sListening = false;
    if (!sListening) {
        sListening = true;
        MyPlayer::onLoggedIn().Add([] { BindingRequests::Reset(); });
    }
}

} // namespace MenuHandlers
