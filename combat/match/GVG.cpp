#include "combat/match/GVG.h"

#include "combat/Combat.h"
#include "combat/CombatCamp.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/match/GamePlayer.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"
#include "foundation/XmlResource.h"
#include "platform/XmlReader.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace {

CSRef<GVG::GVGCommon>& CommonSlot() {
    static CSRef<GVG::GVGCommon> common;
    return common;
}

std::vector<std::string>& ListSlot() {
    static std::vector<std::string> list;
    return list;
}

std::map<std::string, CSRef<GVG>>& Templates() {
    static std::map<std::string, CSRef<GVG>> templates;
    return templates;
}

int ParseInt(std::string_view text) {
    return std::stoi(std::string(text));
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

void GVG::GVGCommon::ReadXml(platform::XmlReader& reader) {
    玩家数量上限 = reader.ReadElementValue("玩家数量上限", ParseInt);
    一局时间 = reader.ReadElementValue("一局时间", Fix64::Parse);
    新玩家无法进入的时间 = reader.ReadElementValue("新玩家无法进入的时间", Fix64::Parse);
    复活时间 = reader.ReadElementValue("复活时间", Fix64::Parse);
    最大金钱 = reader.ReadElementValue("最大金钱", ParseInt);
    击杀增加的钱 = reader.ReadElementValue("击杀增加的钱", ParseInt);
    复活增加的钱 = reader.ReadElementValue("复活增加的钱", ParseInt);
    胜利密码卡倍率 = reader.ReadElementValue("胜利密码卡倍率", Fix64::Parse);
    MVP密码卡 = reader.ReadElementValue("MVP密码卡", ParseInt);
    名次密码卡.clear();
    if (reader.IsStartElement("名次密码卡")) {
        reader.ReadStartElement("名次密码卡");
        while (reader.IsStartElement()) {
            const std::string name(reader.Name());
            名次密码卡.push_back(reader.ReadElementValue(name, ParseInt));
        }
        reader.ReadEndElement();
    }
    击杀密码卡倍率 = reader.ReadElementValue("击杀密码卡倍率", Fix64::Parse);
    连杀密码卡倍率 = reader.ReadElementValue("连杀密码卡倍率", Fix64::Parse);
    胜利增加经验值 = reader.ReadElementValue("胜利增加经验值", ParseInt);
    失败平局增加经验值 = reader.ReadElementValue("失败平局增加经验值", ParseInt);
}

std::string GVG::GVGCommon::Fault() const {
    if (一局时间 <= Fix64::Zero) {
        return "一局时间 is " + 一局时间.ToString() + ": a match must last longer than 0 s";
    }
    if (复活时间 < Fix64::Zero) {
        return "复活时间 is " + 复活时间.ToString() + ": a respawn cannot come before the death";
    }
    return {};
}

GVG::GVG(std::uint32_t runtimeUniqueID, bool isRealDrive)
    : GameMode(runtimeUniqueID, isRealDrive) {
    combat()->onCombatUnitDead.Add({this, &GVG::OnGVGUnitDead});
    combat()->onCombatUnitRevive.Add({this, &GVG::OnCombatUnitRevive});
    mListening = true;
}

const GVG::GVGCommon& GVG::common() {
    static const GVGCommon empty;
    return CommonSlot() ? *CommonSlot() : empty;
}

const std::vector<std::string>& GVG::gvgList() {
    return ListSlot();
}

void GVG::SetCommon(CSRef<GVGCommon> value) {
    CommonSlot() = std::move(value);
}

void GVG::InitResources() {
    constexpr std::string_view kCommonFile = "GVG/GVGCommon.xml";
    CommonSlot() = XmlResource::LoadXmlResource<GVGCommon>(Resource::LoadAsBinary(kCommonFile));
    if (CommonSlot()) {
        if (const std::string fault = CommonSlot()->Fault(); !fault.empty()) {
            Util::LogError(std::string(kCommonFile) + ": " + fault + "; the team-match rules are refused");
            CommonSlot()->Destroy();
            CommonSlot() = nullptr;
        } else {
            CommonSlot()->SetDontDestroy();
        }
    }
    ListSlot().clear();
    if (const auto lines = Resource::LoadAsStringLines("GVG/GVGList.txt")) {
        for (const std::string& line : *lines) {
            if (std::string name = Trim(line); !name.empty()) {
                ListSlot().push_back(std::move(name));
            }
        }
    }
    Templates().clear();
    for (const std::string& name : ListSlot()) {
        if (Templates().contains(name)) {
            Util::LogError("GVGList 重复的地图 " + name);
            return;
        }
        CSRef<GVG> t = XmlResource::LoadXmlResource<GVG>(Resource::LoadAsBinary("GVG/" + name + ".xml"));
        Templates().emplace(name, std::move(t));
    }
}

CSRef<GVG> GVG::GetGVGTemplateByName(const std::string& gvgname) {
    const auto it = Templates().find(gvgname);
    return it == Templates().end() ? CSRef<GVG>() : it->second;
}

CSRef<GVG> GVG::CreateGVGByName(const std::string& gvgname, std::uint32_t runtimeUniqueID, bool isRealDrive) {
    const CSRef<GVG> t = GetGVGTemplateByName(gvgname);
    if (!t) {
        Util::LogError("没有GVGTemplate");
        return {};
    }
    return CSDynamicCast<GVG>(t->Instantiate(runtimeUniqueID, isRealDrive));
}

void GVG::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (mListening) {
        combat()->onCombatUnitDead.Remove({this, &GVG::OnGVGUnitDead});
        combat()->onCombatUnitRevive.Remove({this, &GVG::OnCombatUnitRevive});
        mListening = false;
    }
    GameMode::Destroy();
}

CSRef<GameMode> GVG::Instantiate(std::uint32_t id, bool isRealDrive) {
    CSRef<GVG> m = CSNew<GVG>(id, isRealDrive);
    CloneTo(*m);
    return m;
}

void GVG::CloneTo(GameMode& target) const {
    GameMode::CloneTo(target);
    if (auto* gvg = dynamic_cast<GVG*>(&target)) {
        gvg->mRemainTime = common().一局时间;
    }
}

void GVG::Init(int randomSeed) {
    GameMode::Init(randomSeed);
    // Every frame of the match is recorded: the room for them is taken now (up to about 18 minutes
    // of frames; a longer match grows its list as it goes).
    constexpr int kMostReservedFrames = 1 << 16;
    constexpr int kSpareFrames = 64;
    if (mRemainTime > Fix64::Zero) {
        const Fix64 ticks = mRemainTime / Combat::deltaTime;
        const int frames =
            ticks < Fix64(kMostReservedFrames) ? ticks.AsInt() + kSpareFrames : kMostReservedFrames;
        ReserveFrames(frames);
    }
    combat()->coroutine().StartCoroutine(CheckTimeOut(), CSWeakRef<CSObject>(this));
}

bool GVG::CouldAddPlayer() const {
    return currentTime() < common().新玩家无法进入的时间;
}

CSRoutine GVG::CheckTimeOut() {
    if (mRemainTime > Fix64::Zero) {
        co_yield nullptr;
    }
    while (true) {
        mRemainTime = mRemainTime - Combat::deltaTime;
        if (mRemainTime > Fix64::Zero) {
            co_yield nullptr;
            continue;
        }
        break;
    }
    mRemainTime = Fix64::Zero;
    if (combat()->hasResult()) {
        co_return;
    }
    if (mCampAKillCount > mCampBKillCount) {
        SetGameOver(CampId::CampA, CampId::CampB);
    } else if (mCampBKillCount > mCampAKillCount) {
        SetGameOver(CampId::CampB, CampId::CampA);
    } else {
        SetGameOver(CampId::None, CampId::None);
    }
}

void GVG::OnGVGUnitDead(const CSRef<CombatUnit>& deadCU) {
    const CSRef<Hero> hero = CSDynamicCast<Hero>(deadCU);
    if (combat()->hasResult() || !hero ||
        (hero->campId() != CampId::CampA && hero->campId() != CampId::CampB)) {
        return;
    }
    Fix64Vector3 pos;
    Fix64Quaternion rot;
    SelectPointOfBirth(hero->campId(), pos, rot);
    hero->Revive(common().复活时间, pos, rot);
    const CSRef<CombatUnit> attacker = hero->lastAttacker();
    const CampId hostile = CombatCamp::GetCampABHostility(hero->campId());
    if (attacker && attacker->campId() == hostile) {
        ++(hostile == CampId::CampA ? mCampAKillCount : mCampBKillCount);
    }
}

void GVG::OnCombatUnitRevive(const CSRef<CombatUnit>& cu) {
    const CSRef<Hero> hero = CSDynamicCast<Hero>(cu);
    if (combat()->hasResult() || !hero ||
        (hero->campId() != CampId::CampA && hero->campId() != CampId::CampB)) {
        return;
    }
    const CSRef<CombatPlayer> cp = hero->combatPlayer();
    const CSRef<GamePlayer> player = cp ? CSDynamicCast<GamePlayer>(cp->gamePlayer()) : CSRef<GamePlayer>();
    if (const CSRef<PlayerRTData> record = GetPlayerRTData(player)) {
        AddMoney(*record, common().复活增加的钱);
    }
}
