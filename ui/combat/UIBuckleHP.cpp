/*
 * Drives the delayed damage bar that trails a unit's health. Binding a unit sets the bar to its
 * ratio and subscribes to its health changes; a drop starts a routine that holds the old ratio for
 * a moment, then shrinks to the current one. SetToCache unsubscribes, so it belongs before the bar
 * is bound to another unit.
 */
#include "ui/combat/UIBuckleHP.h"

#include "client/PerformCombatUnit.h"
#include "combat/CombatUnit.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Widgets.h"
#include "ui/combat/UICombat.h"

namespace {

float Now() {
    return engine::Engine::Current().GetTime().GetTime();
}

struct Timing {
    float wait = 0.5f;
    float gap = 0.05f;
    float speed = 0.5f;
};

// The defaults serve while there is no combat screen. The values are read at each use, so a
// changed speed also affects a shrink under way.
Timing CurrentTiming() {
    Timing timing;
    if (const auto combat = UICombat::instance()) {
        timing.wait = combat->扣血等待时间;
        timing.gap = combat->连续扣血等待时间;
        timing.speed = combat->扣血速度;
    }
    return timing;
}

} // namespace

UIBuckleHP::~UIBuckleHP() = default;

void UIBuckleHP::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(扣血条);
    visit(mPerformCombatUnit);
}

// Answers false, leaving `ratio` untouched, without a unit or when the maximum is not positive,
// which would make the division meaningless.
bool UIBuckleHP::CurrentRatio(Fix64& ratio) const {
    if (!mPerformCombatUnit || !mPerformCombatUnit->combatUnit()) {
        return false;
    }
    const auto& unit = mPerformCombatUnit->combatUnit();
    if (unit->maxHP() <= Fix64::Zero) {
        return false;
    }
    ratio = unit->currentHP() / unit->maxHP();
    return true;
}

void UIBuckleHP::SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCombatUnit) {
    // A pooled bar starts afresh: no shrink of the last unit runs on, and it shows the new unit's ratio.
    if (mBuckleCoro) {
        StopCoroutine(mBuckleCoro);
        mBuckleCoro.reset();
    }
    mPerformCombatUnit = performCombatUnit;
    if (!mPerformCombatUnit || !mPerformCombatUnit->combatUnit()) {
        return;
    }
    Fix64 ratio;
    if (CurrentRatio(ratio)) {
        // The starting ratio is the base for the first comparison, so binding a unit does not
        // itself count as damage.
        mLastHPValue = ratio;
        if (扣血条) {
            扣血条->SetValue(static_cast<float>(ratio));
        }
    }
    mPerformCombatUnit->combatUnit()->onCurrentHPChanged.Add({this, &UIBuckleHP::OnCurrentHPChanged});
}

void UIBuckleHP::SetToCache() {
    if (mPerformCombatUnit && mPerformCombatUnit->combatUnit()) {
        mPerformCombatUnit->combatUnit()->onCurrentHPChanged.Remove({this, &UIBuckleHP::OnCurrentHPChanged});
    }
}

void UIBuckleHP::OnCurrentHPChanged(const Fix64&) {
    Fix64 ratio;
    if (!CurrentRatio(ratio)) {
        return;
    }
    const float now = Now();
    // Hits in quick succession share one shrink: with a gap of 0.05, a hit 0.03 seconds after the
    // last start does not restart it. The running routine still reaches the newer ratio, because
    // it reads the health each frame.
    if (ratio < mLastHPValue && now - mBuckleTime > CurrentTiming().gap) {
        mBuckleTime = now;
        if (mBuckleCoro) {
            StopCoroutine(mBuckleCoro);
            mBuckleCoro.reset();
        }
        // The routine is started only while the bar's object is active in the scene.
        if (GetGameObject()->IsActiveInHierarchy()) {
            mBuckleCoro = StartCoroutine(Buckle(mLastHPValue));
        }
    }
    // Updated on heals and skipped hits too, so the next shrink starts from the latest ratio.
    mLastHPValue = ratio;
}

engine::Routine UIBuckleHP::Buckle(Fix64 from) {
    if (扣血条) {
        扣血条->SetValue(static_cast<float>(from));
    }
    co_yield engine::WaitForSeconds(CurrentTiming().wait);
    while (true) {
        Fix64 ratio;
        if (!扣血条 || !CurrentRatio(ratio)) {
            break;
        }
        const float target = static_cast<float>(ratio);
        if (扣血条->GetValue() > target) {
            扣血条->SetValue(扣血条->GetValue() -
                             CurrentTiming().speed * engine::Engine::Current().GetTime().GetDeltaTime());
            co_yield nullptr;
        } else {
            // Corrects the overshoot of the last step, and lifts the bar at once if a heal has
            // passed it.
            扣血条->SetValue(target);
            break;
        }
    }
    // An empty handle means no shrink is running, so the next hit or binding has nothing to stop.
    mBuckleCoro.reset();
}
