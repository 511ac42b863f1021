/*
 * Answers rename, device-link, phone and Google binding requests from one AccountService value
 * that the test can replace at run time. ServeAccount registers a handler for each request; the
 * handlers run later on the peer's thread and read that value under the account's lock. Phone
 * binding takes two requests in order: the first stores the number, the second checks the code
 * against it.
 */
#include "net/messages/AccountMsgs.h"
#include "net/messages/MsgNo.h"
#include "tools/testpeers/MainServerPlayer.h"

#include <algorithm>

namespace testpeers {

// Changes the stored balances only and sends nothing, so a client sees the new level with the next
// push that carries them.
void MainServerPlayer::SetLevel(int level) {
    std::lock_guard lock(mMutex);
    mBalances.mLevel = level;
}

void MainServerPlayer::SetAccountService(AccountService service) {
    std::lock_guard lock(mMutex);
    mAccount = std::move(service);
}

// The handlers keep a bare pointer to this player, so it must outlive the peer's use of them.
void MainServerPlayer::ServeAccount(MainServerPeer& peer) {
    peer.On(MsgNoNS::Game::ReqRename, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqRename>(msg);
        const std::string name = req && req->name ? *req->name : std::string();
        std::lock_guard lock(mMutex);
        const auto& taken = mAccount.takenNames;
        // The match is exact, so a taken "Ann" does not block "ann".
        if (std::find(taken.begin(), taken.end(), name) != taken.end()) {
            return MainServerPeer::Reply(
                std::make_shared<Msgs::ResRename>(Msgs::ResRename::ErrorNo::名字已被占用, name));
        }
        MainServerPeer::Answer answer;
        answer.replies.push_back(std::make_shared<Msgs::CmdIsRenamed>(true));
        answer.replies.push_back(std::make_shared<Msgs::ResRename>(Msgs::ResRename::ErrorNo::成功, name));
        return answer;
    });
    peer.On(MsgNoNS::Game::ReqBindNewDeviceAuthCode, [this](const std::shared_ptr<Msg>&) {
        std::lock_guard lock(mMutex);
        if (mAccount.sayCode) {
            // sayCode runs with the lock held, so it must not call back into this player: the
            // mutex is not recursive.
            mAccount.sayCode("device-link code: " + mAccount.authCode);
        }
        return MainServerPeer::Reply(
            std::make_shared<Msgs::ResBindNewDeviceAuthCode>(mAccount.authCode, mAccount.authCodeSeconds));
    });
    peer.On(MsgNoNS::Game::ReqBindDevice, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqBindDevice>(msg);
        std::lock_guard lock(mMutex);
        const bool accepted = req && req->authCode == mAccount.authCode;
        return MainServerPeer::Reply(std::make_shared<Msgs::ResBindDevice>(
            accepted ? mAccount.deviceKey : std::string(), accepted && mAccount.deviceRelogin));
    });
    peer.On(MsgNoNS::Game::ReqBindPhoneNumberChecksum, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqBindPhoneNumberChecksum>(msg);
        std::lock_guard lock(mMutex);
        // Each request overwrites the number, and one without a number clears it, which makes the
        // binding step below refuse.
        mPhoneNumber = req && req->phoneNumber ? *req->phoneNumber : std::string();
        if (mAccount.sayCode && !mPhoneNumber.empty()) {
            mAccount.sayCode("phone " + mPhoneNumber + ": code " + mAccount.checksum);
        }
        return MainServerPeer::Reply(
            std::make_shared<Msgs::ResBindPhoneNumberChecksum>(60, 300, Msgs::BindPhoneNumberResult::成功));
    });
    peer.On(MsgNoNS::Game::ReqBindPhoneNumber, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqBindPhoneNumber>(msg);
        std::unique_lock lock(mMutex);
        if (!req || req->checksum != mAccount.checksum || mPhoneNumber.empty()) {
            return MainServerPeer::Reply(std::make_shared<Msgs::ResBindPhoneNumber>(
                Msgs::BindPhoneNumberResult::验证码错误, mPhoneNumber));
        }
        auto res = std::make_shared<Msgs::ResBindPhoneNumber>(Msgs::BindPhoneNumberResult::成功, mPhoneNumber,
                                                              mAccount.phoneKey);
        // The name is set only when another player holds the phone; the key goes out either way.
        if (!mAccount.phonePlayerName.empty()) {
            res->playerName = mAccount.phonePlayerName;
        }
        MainServerPeer::Answer answer = MainServerPeer::Reply(res);
        if (mAccount.phonePlayerName.empty() && mAccount.phoneBound) {
            // The callback and the number are copied before unlocking, because another thread may
            // replace them afterwards. The lock must be released first since the callback may call
            // AddMail, which takes it again and would otherwise deadlock.
            const auto bound = mAccount.phoneBound;
            const std::string number = mPhoneNumber;
            lock.unlock();
            for (auto& more : bound(number)) {
                answer.replies.push_back(std::move(more));
            }
        }
        return answer;
    });
    peer.On(MsgNoNS::Game::ReqBindGoogleAccount, [this](const std::shared_ptr<Msg>&) {
        std::lock_guard lock(mMutex);
        return MainServerPeer::Reply(
            std::make_shared<Msgs::ResBindGoogleAccount>(true, mAccount.googleKey, mAccount.googleRelogin));
    });
}

} // namespace testpeers
