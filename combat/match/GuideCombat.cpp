#include "combat/match/GuideCombat.h"

#include "foundation/Resource.h"
#include "foundation/Util.h"
#include "foundation/XmlResource.h"

namespace {

CSRef<GuideCombat>& TemplateSlot() {
    static CSRef<GuideCombat> sGuideCombatTemplate;
    return sGuideCombatTemplate;
}

} // namespace

GuideCombat::GuideCombat(std::uint32_t runtimeUniqueID, bool isRealDrive)
    : GameMode(runtimeUniqueID, isRealDrive) {}

void GuideCombat::InitResources() {
    TemplateSlot() =
        XmlResource::LoadXmlResource<GuideCombat>(Resource::LoadAsBinary("GuideCombat/GuideCombat.xml"));
}

CSRef<GuideCombat> GuideCombat::GetGuideCombatTemplate() {
    return TemplateSlot();
}

CSRef<GuideCombat> GuideCombat::CreateGuideCombat(std::uint32_t runtimeUniqueID, bool isRealDrive) {
    const CSRef<GuideCombat>& t = TemplateSlot();
    if (!t) {
        Util::LogError("没有GuideCombatTemplate");
        return {};
    }
    return CSDynamicCast<GuideCombat>(t->Instantiate(runtimeUniqueID, isRealDrive));
}

void GuideCombat::FinishGuide() {
    SetGameOver(CampId::CampA, CampId::CampB);
}

CSRef<GameMode> GuideCombat::Instantiate(std::uint32_t id, bool isRealDrive) {
    CSRef<GuideCombat> m = CSNew<GuideCombat>(id, isRealDrive);
    CloneTo(*m);
    return m;
}

void GuideCombat::_AddGamePlayer(const CSRef<GamePlayer>& player) {
    GameMode::_AddGamePlayer(player);
    // A refused join has no record.
    if (const CSRef<PlayerRTData> record = GetPlayerRTData(player)) {
        record->isSelectInitialWeapon = true;
    }
}

HeroDatas GuideCombat::GetRobotHeroDatas() const {
    HeroDatas d;
    d.Set(HeroType::KillerX, 1);
    return d;
}
