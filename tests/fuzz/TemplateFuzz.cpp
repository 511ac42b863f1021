// The real templates from untrusted bytes: the first byte picks the file (a hero, weapons, a health
// pack, the team-match rules, the map list, the map, the tutorial, or a bare scene), the rest is its
// text. A broken template is logged and left out; a match made from what loaded still starts and
// runs a tick. Every input ends with the packaged templates loaded again.

#include "FuzzContent.h"
#include "MatchStartup.h"
#include "combat/HPBag.h"
#include "combat/Hero.h"
#include "combat/Scene.h"
#include "combat/Weapon.h"
#include "combat/match/Frame.h"
#include "combat/match/GVG.h"
#include "combat/match/GuideCombat.h"
#include "platform/XmlReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {

void PlayOneTick(const CSRef<GameMode>& match) {
    if (!match) {
        return;
    }
    match->Init(1);
    match->DriveFrame(std::make_shared<Frame>());
    match->Destroy();
}

void Teams() {
    GVG::InitResources();
    for (const std::string& name : GVG::gvgList()) {
        PlayOneTick(GVG::CreateGVGByName(name, 1, true));
    }
}

void Tutorial() {
    GuideCombat::InitResources();
    PlayOneTick(GuideCombat::CreateGuideCombat(1, true));
}

struct Kind {
    const char* file;
    void (*load)();
};

const std::array<Kind, 8> kKinds{{
    {"Heros/KillerX.xml",
     [] {
         Hero::InitResources();
     }},
    {"Weapons/SniperGun.xml",
     [] {
         Weapon::InitResources();
     }},
    {"Weapons/Crossbow.xml",
     [] {
         Weapon::InitResources();
     }},
    {"HPBags/SmallHPBag.xml",
     [] {
         HPBag::InitResources();
     }},
    {"GVG/GVGCommon.xml", &Teams},
    {"GVG/GVGList.txt", &Teams},
    {"GVG/GVGMap01.xml", &Teams},
    {"GuideCombat/GuideCombat.xml", &Tutorial},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InitCombat();
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] == 0xFF) {
        // A bare scene element with the real factories.
        try {
            platform::XmlReader reader(
                std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
            const CSRef<Scene> scene = CSNew<Scene>();
            scene->ReadXml(reader);
            scene->Destroy();
        } catch (const std::exception&) {
        }
        return 0;
    }
    const Kind& kind = kKinds[data[0] % kKinds.size()];
    fuzz::Replace(kind.file, rest);
    kind.load();
    fuzz::Replace("", {});
    kind.load();
    return 0;
}
