/*
 * Keeps the signed-in player's record up to date from server messages. A successful login reply
 * makes the record if needed, fills it, subscribes to the loss of the link and then tells the
 * listeners. Later sync messages overwrite the profile in place, while box messages leave the
 * record alone and go straight to a hook.
 */
#include "services/MyPlayer.h"

#include "foundation/CSThreadCoroutine.h"
#include "foundation/DelaySeconds.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "gamedata/PasswordCardCsv.h"
#include "gamedata/PlayerEXPCsv.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/HandlerMessage.h"

#include <string>

namespace {

// The bare slot, which may be empty: unlike the public instance(), reading it never makes a record
// or starts a heartbeat.
CSRef<MyPlayer>& Instance() {
    static CSRef<MyPlayer> record;
    return record;
}

void ShowOpenBox(std::int32_t boxId, const std::vector<BoxRewardEntry>& entries) {
    if (MyPlayer::hooks().showOpenBox) {
        MyPlayer::hooks().showOpenBox(boxId, entries);
    } else {
        Util::Log("打开宝箱 " + std::to_string(boxId) + ", " + std::to_string(entries.size()) + " 项");
    }
}

} // namespace

MyPlayer::Hooks& MyPlayer::hooks() {
    static Hooks h;
    return h;
}

ListenEvent<>& MyPlayer::onLoggedIn() {
    static ListenEvent<> event;
    return event;
}

const CSRef<MyPlayer>& MyPlayer::instance() {
    CSRef<MyPlayer>& record = Instance();
    if (!record) {
        record = CSNew<MyPlayer>();
        // Started only where the record is made, which gives one loop per record. The record is
        // passed as the owner, so destroying it ends the loop.
        CSThreadCoroutine::StartCoroutine(Heartbeat(), record);
    }
    return record;
}

void MyPlayer::ResetInstance() {
    if (Instance()) {
        // Destroy comes before the reset because the reset only drops this reference, while
        // Destroy is what stops the heartbeat.
        Instance()->Destroy();
    }
    Instance().reset();
}

MyPlayer::MyPlayer() = default;

void MyPlayer::BindHandlers() {
    MsgHandle::Bind("MyPlayer.HandleResLogin", &MyPlayer::HandleResLogin);
    MsgHandle::Bind("MyPlayer.HandleCmdSyncBaseAttrib", &MyPlayer::HandleCmdSyncBaseAttrib);
    MsgHandle::Bind("MyPlayer.HandleCmdIsRenamed", &MyPlayer::HandleCmdIsRenamed);
    MsgHandle::Bind("MyPlayer.HandleCmdOpenGiftBox", &MyPlayer::HandleCmdOpenGiftBox);
    MsgHandle::Bind("MyPlayer.HandleCmdOpenMagicBoxResult", &MyPlayer::HandleCmdOpenMagicBoxResult);
}

CSRoutine MyPlayer::Heartbeat() {
    for (;;) {
        // Waits before it tests the link, so the first heartbeat is due 5 s after the record is
        // made. A tick without a connection is skipped and the loop goes on, ready for a
        // reconnect.
        co_yield DelaySeconds(kHeartbeatSeconds);
        if (NetworkClient::IsTcpConnected()) {
            NetworkClient::Send(std::make_shared<Msgs::ReqHeartbeat>());
        }
    }
}

void MyPlayer::LoadServerData(std::string playerAccount, std::string playerName,
                              std::shared_ptr<PlayerData> playerData) {
    mPlayerAccount = std::move(playerAccount);
    mPlayerName = std::move(playerName);
    // The profile is shared with the login reply, not copied: whoever still holds that reply sees
    // the later syncs too.
    mPlayerData = std::move(playerData);
    if (const auto& hub = NetworkClient::clientConnection()) {
        // One subscription however often a login succeeds: the loss of the link is handled once.
        hub->onTcpDisconnected.Remove({this, &MyPlayer::OnDisconnected});
        hub->onTcpDisconnected.Add({this, &MyPlayer::OnDisconnected});
    }
}

void MyPlayer::OnDisconnected() {
    if (const auto& hub = NetworkClient::clientConnection()) {
        // Unsubscribes until the next LoadServerData, so a second drop before a new login does not
        // load the scene again.
        hub->onTcpDisconnected.Remove({this, &MyPlayer::OnDisconnected});
    }
    const Hooks& h = hooks();
    // The match is left before the scene changes. If either hook is empty this step is skipped,
    // and the scene is still loaded.
    if (h.isOnlineMatch && h.isOnlineMatch() && h.leaveOnDisconnected) {
        h.leaveOnDisconnected();
    }
    if (h.loadScene) {
        h.loadScene("Login");
    } else {
        Util::Log("加载场景 Login");
    }
}

std::string MyPlayer::GetItemName(int id) {
    return ScriptLocalization::Get("Item/" + std::to_string(id));
}

int MyPlayer::maxPasswordCard() const {
    // Without a profile level() is 0, so the table is then asked for level 0.
    return PasswordCardCsv::GetMaxPasswordCardNubmer(level());
}

int MyPlayer::levelUpEXP() const {
    return PlayerEXPCsv::GetLevelUpEXP(level());
}

bool MyPlayer::isMaxLevel() const {
    return PlayerEXPCsv::IsGreaterMaxLevel(level());
}

void MyPlayer::HandleResLogin(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResLogin>(msg, "MyPlayer.HandleResLogin");
    // A refused login stops before instance() is called: it makes no record and leaves an existing
    // one as it was.
    if (!res || res->errorNo != Msgs::ResLogin::ErrorNo::成功) {
        return;
    }
    if (!res->playerData) {
        Util::LogError("MyPlayer.HandleResLogin: 登录成功的回复没有玩家数据");
        return;
    }
    const CSRef<MyPlayer>& record = instance();
    record->LoadServerData(res->playerAccount.value_or(""), res->playerName.value_or(""), res->playerData);
    record->isGuideCombatFinish = res->isGuideCombatFinish;
    record->bindPhoneNumber = res->bindPhoneNumber.value_or("");
    // Fired last, so that listeners already read the new account, profile, guide flag and phone
    // number.
    onLoggedIn().Fire();
}

void MyPlayer::HandleCmdSyncBaseAttrib(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdSyncBaseAttrib>(msg, "MyPlayer.HandleCmdSyncBaseAttrib");
    // Reads the slot itself, so a sync that arrives before any record exists is dropped instead of
    // making one.
    const CSRef<MyPlayer>& record = Instance();
    if (!cmd || !record) {
        return;
    }
    PlayerData* profile = record->mPlayerData.get();
    if (profile == nullptr) {
        Util::LogError("MyPlayer.HandleCmdSyncBaseAttrib: 还没有玩家数据，同步被丢弃");
        return;
    }
    // The message carries totals, not differences: with 50 diamonds held and 30 in the message,
    // the profile ends at 30. Values set locally in these eight fields are overwritten as well.
    profile->mGameCurrency = cmd->gameCurrency;
    profile->mLevel = cmd->level;
    profile->mExp = cmd->exp;
    profile->mLadderLevel = cmd->ladderLevel;
    profile->mHistoryMaxLevel = cmd->historyMaxLevel;
    profile->mPasswordCard = cmd->passwordCard;
    profile->mDiamond = cmd->diamond;
    profile->mDoublePasswordCard = cmd->doublePasswordCard;
}

void MyPlayer::HandleCmdIsRenamed(const std::shared_ptr<Msg>& msg) {
    if (const auto cmd = HandlerMessage<Msgs::CmdIsRenamed>(msg, "MyPlayer.HandleCmdIsRenamed")) {
        // Uses instance(), so the flag is kept even when it arrives before the login reply;
        // HandleResLogin does not reset it.
        instance()->isRenamed = cmd->isRenamed;
    }
}

void MyPlayer::HandleCmdOpenGiftBox(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdOpenGiftBox>(msg, "MyPlayer.HandleCmdOpenGiftBox");
    if (!cmd) {
        return;
    }
    if (!cmd->subItems) {
        Util::LogError("MyPlayer.HandleCmdOpenGiftBox: 没有物品列表");
        return;
    }
    std::vector<BoxRewardEntry> entries;
    for (const auto& item : *cmd->subItems) {
        if (!item) {
            Util::LogError("MyPlayer.HandleCmdOpenGiftBox: 空的物品项");
            // Leaves before anything is shown: one empty item discards the whole box, including
            // the entries already gathered.
            return;
        }
        // The order is fixed by BoxRewardEntry: item 7 with 3 held and 2 added becomes {7, 3, 2}.
        // The new total of 5 is not passed on.
        entries.push_back({item->itemId, item->oldNumber, item->addNumber});
    }
    ShowOpenBox(cmd->giftBoxId, entries);
}

void MyPlayer::HandleCmdOpenMagicBoxResult(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdOpenMagicBoxResult>(msg, "MyPlayer.HandleCmdOpenMagicBoxResult");
    if (!cmd) {
        return;
    }
    if (!cmd->items) {
        Util::LogError("MyPlayer.HandleCmdOpenMagicBoxResult: 没有物品列表");
        return;
    }
    std::vector<BoxRewardEntry> entries;
    for (const auto& item : *cmd->items) {
        if (!item) {
            Util::LogError("MyPlayer.HandleCmdOpenMagicBoxResult: 空的物品项");
            return;
        }
        entries.push_back({item->itemId, item->oldNumber, item->addNumber});
    }
    // Goes through the same hook as a gift box, which receives only the id and the entries and is
    // not told which kind was opened. An empty item list still opens the window, with no entries.
    ShowOpenBox(cmd->magicBoxId, entries);
}
