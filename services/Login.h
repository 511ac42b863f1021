#pragma once

// Login: takes the client from start-up to a signed-in player, in two routines that the login screen
// starts on CSThreadCoroutine::neverDestroy (so that a scene change does not stop them):
//
//   UpdateConfig   the local configuration, the server configuration (URLs in turn, stall time-out
//                  4 s growing to 6 s, 1 s between attempts), maintenance, the game server's address
//                  and relays, the client update, and whether the server's version is this client's.
//   LoginProcess   connect (ConnectServer), send the login request, wait at most 10 s for the reply,
//                  turn its error number into a status, and create the account where that is allowed.
//
// Every step reports a status text and a colour through 登录状态回调. The login reply's data is taken
// by MyPlayer's own handler; Login keeps the reply only for the screen's next decision.
//
// The default password of device accounts is the local configuration's "DeviceAccountPassword"
// (kDefaultDevicePassword when absent or empty). A login reply of success without the player's data
// is a failed sign-in: no reply is kept for it. No password, digest or device identity is ever logged,
// and the configurations are logged with their secret values redacted. Main thread only.

#include "engine/Color.h"
#include "foundation/CSRoutine.h"
#include "net/messages/AccountMsgs.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Login {
public:
    Login() = delete;

    using StateCallback = std::function<void(const std::string& msg, const engine::Color& color)>;

    static constexpr float kLoginReplyTimeOut = 10.0f;
    static constexpr float kFirstStallTimeOut = 4.0f;
    static constexpr float kMaxStallTimeOut = 6.0f;
    static constexpr std::string_view kDevicePasswordKey = "DeviceAccountPassword";
    static constexpr std::string_view kDefaultDevicePassword = "Cs7#kQ2v9T";
    static constexpr std::string_view kDefaultAccountKey = "DefaultAccount";

    static inline bool 获取配置结果 = false;
    static inline bool 正在下载新版本 = false;
    static inline std::shared_ptr<Msgs::ResLogin> 登录服务器结果;
    static inline std::string 登录服务器失败原因;
    static inline bool 正在登录中 = false;
    static inline std::string 指定登录账号;
    static inline std::string 指定登录密码;
    static inline bool 账号不存在自动创建账号 = false;
    static inline std::string 不允许自动创建账号理由;
    static inline bool 是否已经创建过账号登录 = false;

    static const StateCallback& 登录状态回调() { return sStateCallback; }
    static void 登录状态回调(StateCallback callback) { sStateCallback = std::move(callback); }

    static std::string 设备标识();
    static void 设备标识(std::string_view value);
    static std::string 账号();
    static std::string 密码();

    static CSRoutine UpdateConfig();
    static CSRoutine LoginProcess(std::string account, std::string password, bool autoCreateAccount);
    static void LoginState(const std::string& msg, const engine::Color& color);

    // Binds Login's and CreateAccount's global handlers to their slots (after Msg::Init).
    static void BindHandlers();
    static void HandleResLogin(const std::shared_ptr<Msg>& msg);

    // The configuration URLs of the local "AndroidConfigUrls", empty entries dropped.
    static std::vector<std::string> ConfigUrls();
    // The status text of a login reply's error number for the failure rows.
    static std::string ErrorNoText(Msgs::ResLogin::ErrorNo errorNo);

    static void LoadLocalConfig();
    // A server configuration address given from outside (the command line): when it is set, each load
    // of the local configuration takes it as "AndroidConfigUrls" ("URL;") instead of the file's.
    static inline std::string sConfigUrlOverride;
    static CSRoutine UpdateServerConfig();
    // The client update (services/DownloadNewClient.h).
    static CSRoutine DownloadNewClient();
    static CSRoutine _LoginProcess();
    static CSRoutine CreateAccountToLogin();
    static void LoginResult(std::shared_ptr<Msgs::ResLogin> res);

private:
    static inline StateCallback sStateCallback;
};
