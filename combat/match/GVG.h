#pragma once

// GVG: the team match, CampA against CampB on one map for a fixed time.
//
// Every hero that dies respawns after the common delay at a birth point of its camp; each camp's kills
// of enemy heroes are counted; when the time runs out the camp with more kills wins, equal counts are
// a draw. Respawns earn money. The rules every map shares come from "GVG/GVGCommon.xml"; the maps are
// listed in "GVG/GVGList.txt" and each "GVG/{map}.xml" is a template that matches are cloned from.

#include "combat/match/GameMode.h"
#include "foundation/CSRoutine.h"

#include <map>
#include <string>
#include <vector>

class GVG final : public GameMode {
public:
    // The rules shared by every map.
    class GVGCommon final : public CSObject, public IXmlSerializable {
    public:
        void ReadXml(platform::XmlReader& reader) override;
        void WriteXml(platform::XmlWriter&) const override {}
        // What makes the rules unusable, naming the element ("一局时间" of 0 or below, a negative
        // "复活时间"); empty when they are sound.
        std::string Fault() const;

        int 玩家数量上限 = 0;
        Fix64 一局时间;
        Fix64 新玩家无法进入的时间;
        Fix64 复活时间;
        int 最大金钱 = 0;
        int 击杀增加的钱 = 0;
        int 复活增加的钱 = 0;
        Fix64 胜利密码卡倍率;
        int MVP密码卡 = 0;
        std::vector<int> 名次密码卡;
        Fix64 击杀密码卡倍率;
        Fix64 连杀密码卡倍率;
        int 胜利增加经验值 = 0;
        int 失败平局增加经验值 = 0;
    };

    // A template (the XML loader's form).
    GVG() = default;
    GVG(std::uint32_t runtimeUniqueID, bool isRealDrive);

    // Loads the common rules, the map list and one template per listed map. Rules that do not read or
    // make no sense (Fault) are refused with an error naming the file: the rules stay unloaded.
    static void InitResources();
    // A match of the map; the error "没有GVGTemplate" and null for a map without a template.
    static CSRef<GVG> CreateGVGByName(const std::string& gvgname, std::uint32_t runtimeUniqueID,
                                      bool isRealDrive);
    static CSRef<GVG> GetGVGTemplateByName(const std::string& gvgname);
    // The common rules; default values (zeros) while they are not loaded.
    static const GVGCommon& common();
    static const std::vector<std::string>& gvgList();
    // Replaces the common rules (tests and tools).
    static void SetCommon(CSRef<GVGCommon> value);

    void Destroy() override;
    CSRef<GameMode> Instantiate(std::uint32_t id, bool isRealDrive) override;
    void CloneTo(GameMode& target) const override;
    // Also starts the time-out routine.
    void Init(int randomSeed) override;

    int GetKillAddMoney() const override { return common().击杀增加的钱; }
    int GetMaxMoney() const override { return common().最大金钱; }
    int GetMaxPlayerCount() const override { return common().玩家数量上限; }
    void SerializeGameData(Stream&) const override {}
    void DeserializeGameData(Stream&) override {}

    // True while the match time is below the late-join limit.
    bool CouldAddPlayer() const;

    Fix64 remainTime() const { return mRemainTime; }
    int campAKillCount() const { return mCampAKillCount; }
    int campBKillCount() const { return mCampBKillCount; }

private:
    CSRoutine CheckTimeOut();
    void OnGVGUnitDead(const CSRef<CombatUnit>& deadCU);
    void OnCombatUnitRevive(const CSRef<CombatUnit>& cu);

    Fix64 mRemainTime;
    int mCampAKillCount = 0;
    int mCampBKillCount = 0;
    bool mListening = false;
};
