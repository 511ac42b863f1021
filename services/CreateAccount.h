#pragma once

// CreateAccount: creates an account on the game server. It connects (ConnectServer), sends the
// creation request with the password's digest, the password itself and the platform's identifiers,
// and waits at most 10 s of frame time for the reply, which it turns into a result and a text.
// Callers decide success by 创建账号结果 holding errorNo 0, never by the text.
//
// Main thread only. The password is never written to a log.

#include "foundation/CSRoutine.h"
#include "net/messages/AccountMsgs.h"

#include <memory>
#include <string>

class CreateAccount {
public:
    CreateAccount() = delete;

    static constexpr float kReplyTimeOut = 10.0f;

    static inline bool 正在创建中 = false;
    static inline std::shared_ptr<Msgs::ResCreateAccount> 创建账号结果;
    static inline std::string 创建账号错误信息;

    static CSRoutine Create(std::string account, std::string password);
    static CSRoutine _Create(std::string account, std::string password);
    static void CreateAccountResult(std::shared_ptr<Msgs::ResCreateAccount> res);

    // The global handler of ResCreateAccount: stores every reply, at any time.
    static void HandleResCreateAccount(const std::shared_ptr<Msg>& msg);

    // The text for a reply's error number ("" for success and for numbers without a text).
    static std::string ErrorText(Msgs::ResCreateAccount::ErrorNo errorNo);
};
