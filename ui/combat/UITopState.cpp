/*
 * Shows a name and a health bar above each bound unit and recycles these widgets through a pool.
 * CreateUITopState takes a widget, activates it and passes the unit to its name and health parts,
 * which subscribe to events and start coroutines that wait for the match and the local hero before
 * choosing colours. LateUpdate then moves the widget with the unit, and returns it to the pool
 * once the unit is gone. Activation has to come before binding, because the parts start their
 * coroutines only on active objects.
 */
#include "ui/combat/UITopState.h"

#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatUnit.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleEffect.h"
#include "engine/Transform.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/OrbUtil.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIBuckleHP.h"
#include "ui/combat/UICombat.h"
#include "ui/combat/UISlider.h"

namespace {

engine::Handle<UITopState> sInstance;

enum class Relation { Me, Ally, Enemy };

// The own-hero test comes first because the local hero also belongs to the local camp and would
// otherwise count as an ally. Callers wait for LocalHeroReady before asking.
Relation RelationOf(const CSRef<CombatUnit>& unit) {
    if (MyGamePlayer::IsMe(unit)) {
        return Relation::Me;
    }
    return unit->campId() == LocalCampId() ? Relation::Ally : Relation::Enemy;
}

} // namespace

// --- name -------------------------------------------------------------------------------------------

UITopName::~UITopName() = default;

void UITopName::Awake() {
    if (名字燃烧 && 名字燃烧位置) {
        const auto flame = engine::GameObject::Instantiate(名字燃烧, 名字燃烧位置);
        名字燃烧粒子 = flame->GetComponentInChildren<engine::ParticleEffect>(true);
        const int layer = engine::Engine::Current().GetLayers().NameToLayer(kFlameLayer);
        // A negative index means the layer is not defined; the flame then keeps the layer it was
        // made with.
        if (layer >= 0) {
            OrbUtil::SetLayer(*flame, layer);
        }
        flame->SetActive(false);
    }
}

void UITopName::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(名字);
    visit(名字燃烧位置);
    visit(名字燃烧);
    visit(mPerformCombatUnit);
    visit(名字燃烧粒子);
}

// Reads the flame's own switch, so the answer does not depend on whether the widget around it is
// active.
bool UITopName::flameShown() const {
    return 名字燃烧粒子 && 名字燃烧粒子->GetGameObject()->IsActiveSelf();
}

// Drops the previous unit's subscription and flame before anything else, since the widget may be a
// reused one. The name stays white until WaitForMatch knows the relation.
void UITopName::SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCU) {
    Unlisten();
    mPerformCombatUnit = performCU;
    if (名字燃烧粒子) {
        名字燃烧粒子->GetGameObject()->SetActive(false);
    }
    if (!performCU || !performCU->combatUnit()) {
        return;
    }
    if (名字) {
        名字->SetPlainText(performCU->combatUnit()->name());
        名字->SetColor(engine::Color::White());
        if (名字燃烧粒子) {
            // The flame grows with the text: at the default ratio 0.01 a name 100 wide gives 100 *
            // 0.01 + 0.1 = 1.1.
            名字燃烧粒子->SetRadius(名字->GetPreferredWidth() * 名字与长度的比 + kFlameRadiusPad);
        }
    }
    // A wait left over from an earlier binding would subscribe a second time, so it is stopped
    // before a new one starts.
    if (mWaitCoro) {
        StopCoroutine(mWaitCoro);
    }
    if (GetGameObject()->IsActiveInHierarchy()) {
        mWaitCoro = StartCoroutine(WaitForMatch());
    }
}

void UITopName::SetToCache() {
    Unlisten();
}

// Removes the handler from the mode it was added to, which may no longer be the current one. The
// weak reference does not keep a finished match alive, and calling this while not subscribed does
// nothing.
void UITopName::Unlisten() {
    if (const auto mode = mListenedMode.lock()) {
        mode->onContinuousKillChanged.Remove({this, &UITopName::OnContinuousKillChanged});
    }
    mListenedMode.reset();
}

// Waits in two stages. The subscription is made as soon as a mode exists, so streak changes are
// heard even while the local hero is still missing; the colour needs that hero and comes second.
engine::Routine UITopName::WaitForMatch() {
    while (!MyGameMode::instance() || !MyGameMode::instance()->gameMode()) {
        co_yield nullptr;
    }
    const auto mode = MyGameMode::instance()->gameMode();
    mode->onContinuousKillChanged.Add({this, &UITopName::OnContinuousKillChanged});
    mListenedMode = mode;
    while (!LocalHeroReady()) {
        co_yield nullptr;
    }
    const auto combat = UICombat::instance();
    if (名字 && mPerformCombatUnit && mPerformCombatUnit->combatUnit()) {
        switch (RelationOf(mPerformCombatUnit->combatUnit())) {
        case Relation::Me:
            名字->SetColor(engine::Color::White());
            break;
        case Relation::Ally:
            名字->SetColor(combat ? combat->我方颜色 : UICombat::kAllyColor);
            break;
        case Relation::Enemy:
            名字->SetColor(combat ? combat->敌方颜色 : UICombat::kEnemyColor);
            break;
        }
    }
}

// The event reports streaks of other players too, so the unit is traced through its hero and
// combat player to a game player, and the two are compared by identity. Units that are not heroes
// are ignored.
void UITopName::OnContinuousKillChanged(const CSRef<GamePlayer>& gplayer, const int& count) {
    if (!mPerformCombatUnit || !mPerformCombatUnit->combatUnit() || !gplayer) {
        return;
    }
    const Hero* hero = mPerformCombatUnit->combatUnit()->AsHero();
    if (hero == nullptr) {
        return;
    }
    const auto cplayer = hero->combatPlayer();
    if (!cplayer || cplayer->gamePlayer().get() != static_cast<IGamePlayer*>(gplayer.get())) {
        return;
    }
    if (名字燃烧粒子) {
        // A count of 4 leaves the flame off and 5 lights it; a later report of a lower count puts
        // it out again.
        名字燃烧粒子->GetGameObject()->SetActive(count > kFlameKills);
    }
}

// --- health bar -------------------------------------------------------------------------------------

UITopHP::~UITopHP() = default;

void UITopHP::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(HP);
    visit(扣HP);
    visit(mPerformCombatUnit);
}

// Takes the field by reference so that it can be emptied as well, leaving no handle to a stopped
// coroutine.
void UITopHP::StopRoutine(std::shared_ptr<engine::Coroutine>& routine) {
    if (routine) {
        StopCoroutine(routine);
        routine.reset();
    }
}

void UITopHP::SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCombatUnit) {
    // A widget from the pool starts as a new one: whatever it showed for its last unit is gone.
    StopRoutine(mSetHPCoro);
    StopRoutine(mHPShowCoro);
    StopRoutine(mHPHideCoro);
    mHPCouldShowHide = false;
    mLastHPValue = Fix64::Zero;
    if (HP) {
        OrbUtil::SetWindowAlpha(*HP->GetGameObject(), 1.0f);
    }
    mPerformCombatUnit = performCombatUnit;
    if (!performCombatUnit || !performCombatUnit->combatUnit()) {
        return;
    }
    const auto& unit = performCombatUnit->combatUnit();
    unit->onCurrentHPChanged.Add({this, &UITopHP::OnCurrentHPChanged});
    unit->onMaxHPChanged.Add({this, &UITopHP::OnMaxHPChanged});
    // The maximum goes in before the current value. As the last value was just reset to zero, the
    // second call makes the bar of a living unit rise from empty, and with mHPCouldShowHide still
    // false it does not start a show-and-hide.
    OnMaxHPChanged();
    OnCurrentHPChanged(unit->currentHP());
    if (扣HP) {
        扣HP->SetPerformCombatUnit(performCombatUnit);
    }
    if (GetGameObject()->IsActiveInHierarchy()) {
        StartCoroutine(WaitForRelation());
    }
}

// The counterpart of the two subscriptions made at binding; it needs mPerformCombatUnit to still
// point at the same unit.
void UITopHP::SetToCache() {
    if (mPerformCombatUnit && mPerformCombatUnit->combatUnit()) {
        const auto& unit = mPerformCombatUnit->combatUnit();
        unit->onCurrentHPChanged.Remove({this, &UITopHP::OnCurrentHPChanged});
        unit->onMaxHPChanged.Remove({this, &UITopHP::OnMaxHPChanged});
    }
    if (扣HP) {
        扣HP->SetToCache();
    }
}

void UITopHP::OnMaxHPChanged() {
    if (mPerformCombatUnit && mPerformCombatUnit->combatUnit() && HP) {
        HP->SetMaxValue(static_cast<float>(mPerformCombatUnit->combatUnit()->maxHP()));
    }
}

void UITopHP::ShowHealth(Fix64 health) {
    if (!HP || !mPerformCombatUnit || !mPerformCombatUnit->combatUnit()) {
        return;
    }
    const Fix64 maxHP = mPerformCombatUnit->combatUnit()->maxHP();
    // A maximum of zero would divide by zero, so the bar is left as it is. Otherwise the slider
    // gets a fraction: 750 of 1000 becomes 0.75.
    if (maxHP > Fix64::Zero) {
        HP->SetValue(static_cast<float>(health / maxHP));
    }
}

// Reads the health from the unit and ignores the argument. A gain is animated, while a loss or an
// unchanged value is shown at once.
void UITopHP::OnCurrentHPChanged(const Fix64&) {
    if (!mPerformCombatUnit || !mPerformCombatUnit->combatUnit()) {
        return;
    }
    const Fix64 current = mPerformCombatUnit->combatUnit()->currentHP();
    // A rise still running would overwrite the new value on its next frame.
    StopRoutine(mSetHPCoro);
    if (mLastHPValue < current && GetGameObject()->IsActiveInHierarchy()) {
        mSetHPCoro = StartCoroutine(SetHP(mLastHPValue, current));
    } else {
        ShowHealth(current);
    }
    // Stores the target, not what the bar shows at the moment. If a rise from 400 to 600 is
    // interrupted at 500 by a change to 700, the next rise starts at 600.
    mLastHPValue = current;
    if (mHPCouldShowHide && GetGameObject()->IsActiveInHierarchy()) {
        // Both the wait and a fade in progress are stopped, so each change gives the bar its full
        // showing time again.
        StopRoutine(mHPShowCoro);
        StopRoutine(mHPHideCoro);
        mHPShowCoro = StartCoroutine(ShowThenHide());
    }
}

engine::Routine UITopHP::SetHP(Fix64 from, Fix64 to) {
    float st = 0.0f;
    ShowHealth(from);
    while (true) {
        co_yield nullptr;
        st += engine::Engine::Current().GetTime().GetDeltaTime();
        if (st < kRiseSeconds) {
            ShowHealth(from + (to - from) * Fix64::FromFloat(st / kRiseSeconds));
        } else {
            ShowHealth(to);
            break;
        }
    }
    mSetHPCoro.reset();
}

engine::Routine UITopHP::ShowThenHide() {
    if (HP) {
        OrbUtil::SetWindowAlpha(*HP->GetGameObject(), 1.0f);
    }
    co_yield engine::WaitForSeconds(kShowSeconds);
    if (HP) {
        // The fade is a coroutine of its own, kept in its own field so that OnCurrentHPChanged can
        // stop it along with this one.
        mHPHideCoro = StartCoroutine(OrbUtil::FadeOutWindow(HP->GetGameObject(), kFadeSeconds, nullptr));
        co_yield mHPHideCoro;
    }
    mHPHideCoro.reset();
    mHPShowCoro.reset();
}

// Styles the bar once the local hero is known. The unit is tested again after the wait because it
// may have been unbound meanwhile. Without UICombat the picture stays and fallback colours are
// used.
engine::Routine UITopHP::WaitForRelation() {
    while (!LocalHeroReady()) {
        co_yield nullptr;
    }
    if (!HP || !mPerformCombatUnit || !mPerformCombatUnit->combatUnit()) {
        co_return;
    }
    const auto combat = UICombat::instance();
    switch (RelationOf(mPerformCombatUnit->combatUnit())) {
    case Relation::Me:
        if (combat) {
            HP->SetSprite(combat->我的颜色图);
        }
        HP->SetFillColor(CombatScreen::kMyBarColor);
        break;
    case Relation::Ally:
        if (combat) {
            HP->SetSprite(combat->我方颜色图);
        }
        HP->SetFillColor(combat ? combat->我方颜色 : UICombat::kAllyColor);
        break;
    case Relation::Enemy:
        if (combat) {
            HP->SetSprite(combat->敌方颜色图);
        }
        HP->SetFillColor(combat ? combat->敌方颜色 : UICombat::kEnemyColor);
        // From here on a health change starts ShowThenHide. The bar is hidden through its opacity,
        // the same value that the showing and fading work on.
        mHPCouldShowHide = true;
        OrbUtil::SetWindowAlpha(*HP->GetGameObject(), 0.0f);
        break;
    }
}

float UITopHP::barAlpha() const {
    if (!HP) {
        return 0.0f;
    }
    const auto graphic = HP->GetGameObject()->GetComponentInChildren<engine::ui::Graphic>(true);
    return graphic ? graphic->GetAlpha() : 0.0f;
}

void UITopHP::Show() {
    if (HP) {
        HP->GetGameObject()->SetActive(true);
    }
    if (扣HP) {
        扣HP->GetGameObject()->SetActive(true);
    }
}

void UITopHP::Hide() {
    if (HP) {
        HP->GetGameObject()->SetActive(false);
    }
    if (扣HP) {
        扣HP->GetGameObject()->SetActive(false);
    }
}

// --- one widget -------------------------------------------------------------------------------------

UITopStateItem::~UITopStateItem() = default;

void UITopStateItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(名字);
    visit(HP);
    visit(mPerformCombatUnit);
}

void UITopStateItem::SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCU) {
    mPerformCombatUnit = performCU;
    if (名字) {
        名字->SetPerformCombatUnit(performCU);
    }
    if (HP) {
        HP->SetPerformCombatUnit(performCU);
    }
}

// Only detaches the two parts. Deactivating and queueing the widget is the work of
// UITopState::SetCache, which calls this first.
void UITopStateItem::SetCache() {
    if (HP) {
        HP->SetToCache();
    }
    if (名字) {
        名字->SetToCache();
    }
}

// An unbound widget goes back to the pool before anything else is looked at. While the local
// player, camera or canvas is missing, the widget keeps its last position.
void UITopStateItem::LateUpdate() {
    if (!mPerformCombatUnit || !mPerformCombatUnit->combatUnit()) {
        if (const auto pool = UITopState::instance()) {
            pool->SetCache(
                engine::HandleCast<UITopStateItem>(engine::Handle<engine::Object>(shared_from_this())));
        }
        return;
    }
    const auto player = MyGamePlayer::instance();
    if (!player || !player->gamePlayer()) {
        return;
    }
    const auto perform = PerformCombat::instance();
    const auto combat = UICombat::instance();
    if (!perform || !perform->combatCamera() || !combat || !combat->rectTransform()) {
        return;
    }
    engine::Vector3 anchor = mPerformCombatUnit->GetTransform().GetPosition();
    // Lifts the anchor in the scene, before projection: a unit 1.8 high at y = 0 gets its widget
    // at y = 2.1.
    anchor.y += static_cast<float>(mPerformCombatUnit->combatUnit()->height()) + kAboveHeight;
    const engine::Vector3 screen = perform->combatCamera()->WorldToScreenPoint(anchor);
    engine::Vector2 local;
    if (combat->rectTransform()->ScreenPointToLocalPoint({screen.x, screen.y}, combat->renderCamera().Get(),
                                                         local)) {
        if (const auto rect = GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
            rect->SetAnchoredPosition(local);
        }
    }
}

// --- the pool ---------------------------------------------------------------------------------------

UITopState::~UITopState() = default;

engine::Handle<UITopState> UITopState::instance() {
    return sInstance;
}

void UITopState::Awake() {
    sInstance = engine::HandleCast<UITopState>(engine::Handle<engine::Object>(shared_from_this()));
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
    for (int i = 0; i < kInitialCount; ++i) {
        CreateCache();
    }
}

void UITopState::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(模板);
    for (auto& item : 缓存) {
        visit(item);
    }
}

// Adds one inactive copy, or nothing without a template. An active unbound copy would queue itself
// a second time from its LateUpdate.
void UITopState::CreateCache() {
    if (!模板) {
        return;
    }
    const auto copy = engine::GameObject::Instantiate(模板->GetGameObject(), GetGameObject());
    copy->SetActive(false);
    缓存.push_back(copy->GetComponent<UITopStateItem>());
}

// Grows the pool by one when it is empty. The result is an empty handle only if no copy could be
// made, so callers test it.
engine::Handle<UITopStateItem> UITopState::GetCache() {
    if (缓存.empty()) {
        CreateCache();
    }
    if (缓存.empty()) {
        return {};
    }
    auto item = 缓存.front();
    缓存.pop_front();
    item->GetGameObject()->SetActive(true);
    return item;
}

// The widget is detached from its unit before it is switched off and queued at the back, so the
// one returned last is reused last.
void UITopState::SetCache(const engine::Handle<UITopStateItem>& t) {
    if (!t) {
        return;
    }
    t->SetCache();
    t->GetGameObject()->SetActive(false);
    缓存.push_back(t);
}

engine::Handle<UITopStateItem>
UITopState::CreateUITopState(const engine::Handle<PerformCombatUnit>& performCU) {
    auto item = GetCache();
    if (item) {
        item->SetPerformCombatUnit(performCU);
    }
    return item;
}
