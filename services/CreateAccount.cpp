/*
 * Registers an account over the main-server link and leaves the reply and its display text in
 * static state. Create checks the input and refuses overlapping calls, then runs _Create, which
 * connects, sends the request and polls until the message handler stores a reply. The text is set
 * at each end of _Create, whether the connection failed, no reply came or the server answered.
 */
#include "services/CreateAccount.h"

#include "foundation/CSThreadCoroutine.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "services/ConnectServer.h"
#include "services/PlatformUtil.h"
#include "services/RunningFlag.h"

#include <map>
#include <utility>

// The strings are taken by value because a coroutine keeps its parameters in its frame across
// yields; references could outlive the caller's strings.
CSRoutine CreateAccount::Create(std::string account, std::string password) {
    if (account.empty() || password.empty()) {
        Util::LogWarning("账号或密码无效, account=" + account);
        co_return;
    }
    if (正在创建中) {
        Util::LogWarning("正在创建账号中");
        co_return;
    }
    RunningFlag running(正在创建中);
    co_yield CSThreadCoroutine::StartCoroutine(_Create(std::move(account), std::move(password)),
                                               CSThreadCoroutine::neverDestroy());
}

CSRoutine CreateAccount::_Create(std::string account, std::string password) {
    // Drops the reply of an earlier attempt, which would otherwise end the wait below at once and
    // be reported as this attempt's answer.
    创建账号结果.reset();
    co_yield CSThreadCoroutine::StartCoroutine(ConnectServer::Connect(), CSThreadCoroutine::neverDestroy());
    if (!ConnectServer::是否连接服务器成功) {
        创建账号错误信息 = ScriptLocalization::Get("账号/请重新创建");
        co_return;
    }
    auto req = std::make_shared<Msgs::ReqCreateAccount>(account, password);
    std::map<std::string, std::string> extra;
    for (auto& [key, value] : PlatformUtil::GetPlatformInfo()) {
        extra[key] = value;
    }
    req->extra = std::move(extra);
    NetworkClient::Send(req);

    float waited = 0.0f;
    while (!创建账号结果 && waited < kReplyTimeOut) {
        co_yield nullptr;
        waited += CSThreadCoroutine::deltaTime();
    }
    // Reached with no reply only after kReplyTimeOut of summed frame time; the player sees the
    // same text as for a failed connection.
    if (!创建账号结果) {
        创建账号错误信息 = ScriptLocalization::Get("账号/请重新创建");
        co_return;
    }
    创建账号错误信息 = ErrorText(创建账号结果->errorNo);
}

// Two account errors share one text; codes without a case give an empty text.
std::string CreateAccount::ErrorText(Msgs::ResCreateAccount::ErrorNo errorNo) {
    using E = Msgs::ResCreateAccount::ErrorNo;
    switch (errorNo) {
    case E::已经被占用了:
        return ScriptLocalization::Get("账号/账号已经存在");
    case E::账号太长:
    case E::账号包含非法字符:
        return ScriptLocalization::Get("账号/账号不正确");
    case E::密码包含非法字符:
        return ScriptLocalization::Get("账号/密码包含非法字符");
    default:
        return "";
    }
}

void CreateAccount::CreateAccountResult(std::shared_ptr<Msgs::ResCreateAccount> res) {
    // Storing the reply is what ends the polling loop in _Create, which notices it when it next
    // resumes.
    创建账号结果 = std::move(res);
}

void CreateAccount::HandleResCreateAccount(const std::shared_ptr<Msg>& msg) {
    // The cast gives null for a null message as well as for one of another type, so neither can
    // overwrite the stored reply.
    auto res = std::dynamic_pointer_cast<Msgs::ResCreateAccount>(msg);
    if (!res) {
        Util::LogError("CreateAccount.HandleResCreateAccount: not a ResCreateAccount");
        return;
    }
    CreateAccountResult(std::move(res));
}
