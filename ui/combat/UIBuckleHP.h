#pragma once

// UIBuckleHP: the trailing bar behind a health bar. When the bound unit loses health it jumps to the
// ratio before the hit, waits `扣血等待时间` and then shrinks at `扣血速度` per second to the current
// ratio; hits closer together than `连续扣血等待时间` do not restart it (the timings are the combat
// screen's, UICombat). A rise of health starts nothing.
//
// The bars are pooled: binding to another unit stops a running shrink and starts from the new unit's
// ratio, so a pooled bar never shows the previous unit's loss.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"
#include "math/Fix64.h"

#include <memory>

class PerformCombatUnit;

namespace engine::ui {
class Slider;
} // namespace engine::ui

class UIBuckleHP final : public engine::Component {
public:
    ~UIBuckleHP() override;

    engine::Handle<engine::ui::Slider> 扣血条;
    std::shared_ptr<engine::Coroutine> mBuckleCoro;
    engine::Handle<PerformCombatUnit> mPerformCombatUnit;
    Fix64 mLastHPValue = Fix64::One;
    float mBuckleTime = 0.0f;

    void SetPerformCombatUnit(const engine::Handle<PerformCombatUnit>& performCombatUnit);
    void SetToCache();
    void OnCurrentHPChanged(const Fix64& hp);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    // The bound unit's health ratio; false when the presentation or its unit is gone.
    bool CurrentRatio(Fix64& ratio) const;
    engine::Routine Buckle(Fix64 from);
};
