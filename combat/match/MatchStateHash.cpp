#include "combat/match/MatchStateHash.h"

#include "combat/Combat.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"

namespace {

// FNV-1a over 64-bit words, byte by byte (little-endian), so the digest does not depend on the host.
class Digest {
public:
    void Add(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            mValue ^= (word >> (8 * i)) & 0xFFu;
            mValue *= 0x100000001B3ull;
        }
    }
    void Add(std::int64_t word) { Add(static_cast<std::uint64_t>(word)); }
    void Add(int word) { Add(static_cast<std::int64_t>(word)); }
    void Add(const Fix64& value) { Add(value.RawValue()); }
    void Add(const Fix64Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t value() const { return mValue; }

private:
    std::uint64_t mValue = 0xCBF29CE484222325ull;
};

} // namespace

std::uint64_t MatchStateHash(const GameMode& gameMode) {
    Digest d;
    d.Add(gameMode.currentFrameIndex());
    const CSRef<Combat> combat = gameMode.combat();
    if (!combat) {
        return d.value();
    }
    d.Add(combat->time());
    d.Add(combat->hasResult() ? 1 : 0);
    if (combat->isInit()) {
        Fix64Random& random = combat->random();
        d.Add(random.StateIndex());
        for (const std::uint32_t word : random.StateWords()) {
            d.Add(static_cast<std::uint64_t>(word));
        }
    }
    for (const auto& [player, record] : gameMode.playerRTData()) {
        d.Add(static_cast<int>(player ? player->campId() : CampId::None));
        d.Add(record->money);
        d.Add(record->killCount);
        d.Add(record->totalDamage);
    }
    for (const CSRef<CombatUnit>& unit : combat->combatUnits()) {
        if (!unit) {
            continue;
        }
        d.Add(unit->position());
        d.Add(unit->currentHP());
        const Hero* hero = dynamic_cast<const Hero*>(unit.get());
        if (hero == nullptr) {
            continue;
        }
        d.Add(static_cast<int>(hero->heroType()));
        const CSRef<IWeapon> weapon = hero->shootWeapon();
        d.Add(weapon ? static_cast<int>(weapon->weaponType()) : -1);
        const auto* shooting = dynamic_cast<const ShootWeapon*>(weapon.get());
        d.Add(shooting != nullptr ? shooting->currentAmmoNumber() : -1);
    }
    return d.value();
}
