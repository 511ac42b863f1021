// The offline team match: the road of an online match with the server's part played in the client. A
// locally made entry reply starts the controller, the holder runs the in-process lockstep server over
// the fake link, this script enters the player and fills the match with robots through that server, and
// a locally made result (without rewards) ends it.
#include "client/GVGResultRecord.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "combat/Combat.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "foundation/DelaySeconds.h"
#include "foundation/Util.h"
#include "gamedata/HeroType.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/WeaponType.h"
#include "math/CSRandom.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"
#include "platform/DateTime.h"
#include "services/MyPlayer.h"
#include "services/PlayerPackageData.h"

#include <fmt/format.h>

#include <cstdint>

namespace {

// The offline record: the outcome, the place and the two counts as online, the player's current level
// and experience; no cards, no experience gained, no statistics.
std::shared_ptr<Msgs::GVGResult> OfflineResult(const GVG& gvg, const CSRef<GamePlayer>& me) {
    const auto full = BuildGVGResult(gvg, me, MyPlayer::instance()->playerName());
    if (!full) {
        return nullptr;
    }
    auto result = std::make_shared<Msgs::GVGResult>();
    result->playerName = full->playerName;
    result->isWin = full->isWin;
    result->isLose = full->isLose;
    result->winOrLosePDMag = full->winOrLosePDMag;
    result->rank = full->rank;
    result->killCount = full->killCount;
    result->maxContinuousKillCount = full->maxContinuousKillCount;
    result->isMVP = full->isMVP;
    result->lastLevel = MyPlayer::instance()->level();
    result->lastEXP = MyPlayer::instance()->exp();
    return result;
}

// The owned units' kinds (their item's name) with their levels; a unit whose item is unknown is left out
// with `warning`.
template <typename Kind, typename Data, typename Parse>
SlotMap<Kind, std::uint8_t> OwnedLevels(const std::vector<std::shared_ptr<Data>>& owned, Parse parse,
                                        const char* warning) {
    SlotMap<Kind, std::uint8_t> levels;
    for (const auto& data : owned) {
        if (!data || data->isLock()) {
            continue;
        }
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(data->itemId);
        if (item == nullptr) {
            Util::LogWarning(fmt::format(fmt::runtime(warning), data->itemId));
            continue;
        }
        const std::optional<Kind> kind = parse(item->name);
        if (!kind) {
            Util::LogWarning(fmt::format("物品名字不是种类名字: {0}", item->name));
            continue;
        }
        levels.Set(*kind, static_cast<std::uint8_t>(data->level()));
    }
    return levels;
}

} // namespace

std::shared_ptr<CSThreadCoroutine::Proxy> MyGVG::OfflineGame() {
    return CSThreadCoroutine::StartCoroutine(OfflineProcess(), CSThreadCoroutine::neverDestroy());
}

CSRoutine MyGVG::OfflineProcess() {
    const std::int64_t ticks = platform::DateTime::UtcNow().Ticks();
    CSRandom random(static_cast<std::uint64_t>(ticks));
    const std::vector<std::string>& maps = GVG::gvgList();
    if (maps.empty()) {
        Util::LogError("没有GVGTemplate, 无法开始离线比赛");
        co_return;
    }
    auto enter = std::make_shared<Msgs::ResGVGEnter>(
        PlayerId(1), 1u, "", 0,
        maps[static_cast<std::size_t>(random.Range(0, static_cast<int>(maps.size())))],
        static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks & 0xFFFFFFFF)));
    MsgHandle::Fire(enter);

    while (!MyGamePlayer::instance()) {
        co_yield nullptr;
    }
    const CSRef<GVG> offline = GVG::CreateGVGByName(*enter->gvgname, 1, false);
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    if (!offline || !holder) {
        Util::LogError("离线比赛: 没有比赛");
        co_return;
    }
    offline->Init(enter->randomSeed);
    holder->OfflineMode(PlayerId(1), offline);
    const CSRef<FrameSyncService> service = holder->offlineFrameSyncService();
    const CSRef<MyPlayer> player = MyPlayer::instance();
    service->SubmitCombatCommand(std::make_shared<CCEnter>(
        player->playerAccount(), player->playerName(), CampId::CampA,
        OwnedLevels<HeroType>(PlayerPackageData::heroDatas(), &HeroTypeFromName, "无法找到英雄的CSV, {0}"),
        OwnedLevels<WeaponType>(PlayerPackageData::weaponDatas(), &WeaponTypeFromName,
                                "无法找到武器的CSV, {0}")));
    co_yield std::make_shared<DelaySeconds>(kOfflineEnterSettleSeconds);

    for (int i = 0; i < GVG::common().玩家数量上限 - 1; ++i) {
        if (service) {
            service->SubmitCombatCommand(
                std::make_shared<CCAddRobot>(HeroRobotDifficulty::简单, CampId::None));
        }
        co_yield std::make_shared<DelaySeconds>(kOfflineRobotIntervalSeconds);
    }

    const CSRef<MyGVG> controller = instance();
    const CSWeakRef<GVG> gvg(controller ? controller->gvg().get() : nullptr);
    for (;;) {
        if (!gvg) {
            co_return;
        }
        if (gvg->combat() && gvg->combat()->hasResult()) {
            break;
        }
        co_yield nullptr;
    }
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    if (auto result = OfflineResult(*gvg.get(), me ? me->gamePlayer() : CSRef<GamePlayer>())) {
        FireLocalResult(std::move(result));
    }
}
