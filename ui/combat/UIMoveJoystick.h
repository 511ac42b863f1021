#pragma once

// UIMoveJoystick: the on-screen movement stick, on a rectangle covering the touch area. A touch puts
// the stick's base under the finger (kept inside the range area), unless the "FixedJoystick" setting
// holds the base where it is; dragging gives the direction from the base to the finger, a unit vector
// with no dead zone, while the cap follows the finger up to `移动范围`. Lifting the finger centres
// everything and the direction becomes zero.
//
// Points are compared in the interface's own units: the touch is clamped into the range area in that
// area's local space and then carried into this rectangle's space, so the base lands in the same place
// at any window size.

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <optional>

class UIMoveJoystick : public engine::Component,
                       public engine::ui::PointerDownHandler,
                       public engine::ui::PointerUpHandler,
                       public engine::ui::DragHandler {
public:
    ~UIMoveJoystick() override;

    // Set by the scene.
    engine::Handle<engine::ui::RectTransform> 中心;         // the base; its anchored position is the centre
    engine::Handle<engine::ui::RectTransform> 摇杆帽;       // the cap, a child of the base
    engine::Handle<engine::ui::RectTransform> 摇杆移动范围; // where a touch may place the base
    engine::Handle<engine::Camera> 摄像机;                  // converts screen points; the canvas's when unset
    float 移动范围 = 0.0f;                                  // the cap's largest distance from the centre

    engine::Vector2 方向;         // a unit vector or zero
    engine::Vector3 初始中心位置; // the base's anchored position at start

    void OnPointerDown(const engine::ui::PointerEventData& event) override;
    void OnPointerUp(const engine::ui::PointerEventData& event) override;
    void OnDrag(const engine::ui::PointerEventData& event) override;

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    // A screen point in this rectangle's local space; nothing when it cannot be converted.
    std::optional<engine::Vector2> ToLocal(engine::Vector2 screen) const;
    // A screen point clamped into the range area, in this rectangle's local space.
    std::optional<engine::Vector2> ClampedToRange(engine::Vector2 screen) const;
    void UpdateAxis(engine::Vector2 local);
};
