#pragma once

// StandaloneCombatInput: the keyboard and mouse source of combat input. W A S D move (A over D, W over
// S when both of a pair are held), the left mouse button fires while held, R reloads and Space picks a
// weapon up in the frame in which the key is released.

#include "client/CombatInput.h"
#include "engine/Vector2.h"

class StandaloneCombatInput : public CombatInput {
public:
    ~StandaloneCombatInput() override;

    engine::Vector2 移动方向() const override;
    bool 射击() const override;
    bool 换弹匣() const override;
    bool 拾取武器() const override;

    // Mouse aiming (no caller uses them): the mouse's screen position minus `center`, normalised; and
    // the ground point under the mouse as seen by the match camera, or zero when nothing is hit.
    engine::Vector2 MouseDirection(engine::Vector2 center) const;
    engine::Vector2 MousePickUp() const;
};
