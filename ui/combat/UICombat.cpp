/*
 * Sets up the shared root of the combat display and answers the readiness questions its panels
 * ask. Awake publishes the instance, reads the canvas camera and chooses the input source. The
 * free functions read the player and match singletons afresh on each call, so panels can poll them
 * while a match is still being set up.
 */
#include "ui/combat/UICombat.h"

#include "client/CombatInput.h"
#include "client/MyGamePlayer.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/StandaloneCombatInput.h"
#include "ui/combat/TouchCombatInput.h"

namespace {
engine::Handle<UICombat> sInstance;
} // namespace

UICombat::~UICombat() = default;

engine::Handle<UICombat> UICombat::instance() {
    return sInstance;
}

void UICombat::Awake() {
    sInstance = engine::HandleCast<UICombat>(engine::Handle<engine::Object>(shared_from_this()));
    if (const auto canvas = GetGameObject()->GetComponent<engine::ui::Canvas>()) {
        m渲染摄像机 = canvas->GetWorldCamera();
    }
    if (触摸输入) {
        触摸输入->GetGameObject()->SetActive(true);
        // From here on CombatInput::instance() users, such as the hero picker and the weapon shop,
        // write their choices to the touch source.
        CombatInput::SetInstance(engine::Handle<CombatInput>(触摸输入));
    }
    if (独立输入) {
        独立输入->GetGameObject()->SetActive(false);
    }
}

void UICombat::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(独立输入);
    visit(触摸输入);
    visit(m渲染摄像机);
}

engine::Handle<engine::ui::RectTransform> UICombat::rectTransform() const {
    const auto object = GetGameObject();
    return object ? object->GetComponent<engine::ui::RectTransform>()
                  : engine::Handle<engine::ui::RectTransform>();
}

// Without a local player LocalCampId() is None, so every real camp gets the enemy colour.
engine::Color UICombat::CampColor(CampId campId) const {
    return campId == LocalCampId() ? 我方颜色 : 敌方颜色;
}

bool CombatReady() {
    const auto player = MyGamePlayer::instance();
    const auto holder = MyGameMode::instance();
    return player && player->gamePlayer() && holder && holder->gameMode();
}

bool LocalHeroReady() {
    const auto player = MyGamePlayer::instance();
    if (!player) {
        return false;
    }
    // The hero can be missing although the player exists, so this is a separate question from
    // CombatReady().
    const auto cplayer = player->combatPlayer();
    return cplayer && cplayer->hero();
}

CampId LocalCampId() {
    const auto player = MyGamePlayer::instance();
    return player && player->gamePlayer() ? player->gamePlayer()->campId() : CampId::None;
}
